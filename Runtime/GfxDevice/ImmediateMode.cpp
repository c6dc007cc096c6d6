/*
 * Gathers immediate-mode vertices and tells the device when to flush them and how many of them can
 * be drawn. Begin starts an empty batch, and each added vertex is a copy of the current one, so
 * colour and other attributes persist until changed. For a strip, CopyCarryOver must run before
 * Clear, since it reads the array's last two vertices.
 */
#include "Runtime/GfxDevice/ImmediateMode.h"

#include <cstring>

namespace
{
inline uint32_t ToByte(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint32_t(value * 255.0f);
}
}  // namespace

ImmediateModeData::ImmediateModeData() : m_Primitive(kPrimitiveTriangles)
{
    std::memset(&m_Current, 0, sizeof(m_Current));
    m_Current.color = 0xFFFFFFFFu;
    m_Vertices.reserve(kImmediateFlushVertexCount + 4);
}

void ImmediateModeData::Begin(ImmediatePrimitive primitive)
{
    m_Primitive = primitive;
    m_Vertices.clear();
}

void ImmediateModeData::SetColor(float r, float g, float b, float a)
{
    m_Current.color = ToByte(r) | (ToByte(g) << 8) | (ToByte(b) << 16) | (ToByte(a) << 24);
}

bool ImmediateModeData::NeedsFlushBeforeAdd() const
{
    const size_t count = m_Vertices.size();
    if (count < kImmediateFlushVertexCount)
        return false;
    // 252 divides by both 3 and 4. A triangle batch holding 254 vertices waits until 255; the
    // other primitives wait for a multiple of 4, which also keeps strips even and lines paired.
    return m_Primitive == kPrimitiveTriangles ? count % 3 == 0 : count % 4 == 0;
}

int ImmediateModeData::CopyCarryOver(ImmediateVertex out[2]) const
{
    // A strip cut after an even number of vertices continues with the same winding from its last two.
    if (m_Primitive != kPrimitiveTriangleStripDeprecated || m_Vertices.size() < 2)
        return 0;
    out[0] = m_Vertices[m_Vertices.size() - 2];
    out[1] = m_Vertices[m_Vertices.size() - 1];
    return 2;
}

void ImmediateModeData::Append(const ImmediateVertex* vertices, int count)
{
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + count);
}

int ImmediateModeData::GetDrawableVertexCount() const
{
    const int count = int(m_Vertices.size());
    switch (m_Primitive)
    {
        // 8 vertices give 6 here; the incomplete triangle is left out.
        case kPrimitiveTriangles: return count - count % 3;
        case kPrimitiveTriangleStripDeprecated: return count >= 3 ? count : 0;
        case kPrimitiveQuads: return count - count % 4;
        case kPrimitiveLines: return count - count % 2;
    }
    return 0;
}

int ImmediateModeData::GetTriangleCount(ImmediatePrimitive primitive, int drawableVertices)
{
    switch (primitive)
    {
        case kPrimitiveTriangles: return drawableVertices / 3;
        case kPrimitiveTriangleStripDeprecated: return drawableVertices >= 3 ? drawableVertices - 2 : 0;
        // Four vertices make two triangles, so 8 / 2 = 4. Lines report segments instead.
        case kPrimitiveQuads: return drawableVertices / 2;
        case kPrimitiveLines: return drawableVertices / 2;
    }
    return 0;
}
