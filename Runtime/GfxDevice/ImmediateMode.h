#pragma once
// Vertex collection shared by the devices' immediate mode: 92-byte vertices gathered into a growing array
// and drawn in batches, with the batch boundary chosen so that no primitive is cut.

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ImmediateVertex
{
    float vertex[3];
    float normal[3];
    uint32_t color;  // red in the lowest byte
    float texCoords[8][2];
};
static_assert(sizeof(ImmediateVertex) == 92, "immediate vertex layout");

enum { kImmediateFlushVertexCount = 252, kImmediateQuadTableVertices = 1024 };

class ImmediateModeData
{
public:
    ImmediateModeData();

    void Begin(ImmediatePrimitive primitive);
    // Each channel clamped to 0..1, times 255, truncated.
    void SetColor(float r, float g, float b, float a);
    // True when the array holds 252 or more vertices and ends on a primitive boundary.
    bool NeedsFlushBeforeAdd() const;
    // The vertices a strip continues from after a flush (the last two), copied out; 0 for other primitives.
    int CopyCarryOver(ImmediateVertex out[2]) const;
    void Append(const ImmediateVertex* vertices, int count);
    void AddCurrentVertex() { m_Vertices.push_back(m_Current); }
    void Clear() { m_Vertices.clear(); }

    // Vertices a draw may use: whole triangles, whole quads, whole lines; a strip needs three.
    int GetDrawableVertexCount() const;
    static int GetTriangleCount(ImmediatePrimitive primitive, int drawableVertices);

    ImmediatePrimitive GetPrimitive() const { return m_Primitive; }
    const std::vector<ImmediateVertex>& GetVertices() const { return m_Vertices; }
    ImmediateVertex& Current() { return m_Current; }

private:
    std::vector<ImmediateVertex> m_Vertices;
    ImmediateVertex m_Current;
    ImmediatePrimitive m_Primitive;
};
