#pragma once
// LineBuilder: turns a polyline into a camera-facing ribbon, two vertices per point offset sideways
// in camera space, with width and colour blended from the start of the line to its end.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// One ribbon vertex: camera-space position, colour, texture coordinate (24 bytes).
struct LineVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};

struct LineParameters
{
    // Scratch filled by the caller for a build; never serialized.
    LineVertex* outVertices = nullptr;
    MinMaxAABB* outBounds = nullptr;
    const ColorRGBA32* colorGradient = nullptr;  // unused by line renderers

    ColorRGBA32 startColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 endColor = ColorRGBA32(255, 255, 255, 255);
    Matrix4x4f cameraMatrix = Matrix4x4f::identity;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Writes 2 * count vertices to parameters.outVertices; grows parameters.outBounds (when given) by
// every input point. swapRedBlue writes colours in blue-green-red-alpha order.
void BuildLine(const LineParameters& parameters, const Vector3f* points, int count, bool swapRedBlue);
