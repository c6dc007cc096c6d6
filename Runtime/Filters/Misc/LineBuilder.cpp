/*
 * Walks the points once, moving each into camera space and pushing two vertices apart at right
 * angles to the segment that starts there. Position, width and colour are computed per point, so
 * the caller must provide room for 2 * count vertices. With fewer than two points or no output
 * buffer, nothing is written.
 */
#include "Runtime/Filters/Misc/LineBuilder.h"

#include <algorithm>
#include <cmath>

namespace
{
ColorRGBAf Blend(const ColorRGBA32& a, const ColorRGBA32& b, float t)
{
    const ColorRGBAf x = ColorRGBAf::FromBytes(a.r, a.g, a.b, a.a), y = ColorRGBAf::FromBytes(b.r, b.g, b.b, b.a);
    const float s = 1.0f - t;
    return ColorRGBAf(s * x.r + t * y.r, s * x.g + t * y.g, s * x.b + t * y.b, s * x.a + t * y.a);
}
}  // namespace

void BuildLine(const LineParameters& parameters, const Vector3f* points, int count, bool swapRedBlue)
{
    if (count < 2 || !parameters.outVertices)
        return;
    const Matrix4x4f& toCamera = parameters.cameraMatrix;
    LineVertex* out = parameters.outVertices;

    Vector3f current = toCamera.MultiplyPoint3(points[0]);
    Vector3f next = toCamera.MultiplyPoint3(points[1]);
    Vector3f direction = current - next;
    for (int i = 0; i < count; ++i)
    {
        // The last point starts no segment, so it keeps the direction of the one before it.
        if (i + 1 < count)
        {
            next = toCamera.MultiplyPoint3(points[i + 1]);
            direction = current - next;
        }
        // The early return guarantees count - 1 is at least 1. With three points and widths 1 to
        // 3, the middle point has t = 0.5 and half width 1.
        const float t = float(i) / float(count - 1);
        const float halfWidth = (t * parameters.endWidth + (1.0f - t) * parameters.startWidth) * 0.5f;
        // Sideways on screen: perpendicular to the line as the eye sees it; a line pointing at the
        // eye has no sideways direction and collapses.
        const Vector3f side = Cross(current, direction);
        const float length = std::sqrt(side.x * side.x + side.y * side.y);
        const float ox = length > 0.0f ? side.x / length * halfWidth : 0.0f;
        const float oy = length > 0.0f ? side.y / length * halfWidth : 0.0f;

        ColorRGBA32 color = ConvertColorToRGBA32(Blend(parameters.startColor, parameters.endColor, t));
        if (swapRedBlue)
            std::swap(color.r, color.b);
        out[2 * i] = LineVertex{current.x - ox, current.y - oy, current.z, color, t, 1.0f};
        out[2 * i + 1] = LineVertex{current.x + ox, current.y + oy, current.z, color, t, 0.0f};
        // Bounds take the point as passed in, before the camera transform.
        if (parameters.outBounds)
            parameters.outBounds->Encapsulate(points[i]);
        current = next;
    }
}
