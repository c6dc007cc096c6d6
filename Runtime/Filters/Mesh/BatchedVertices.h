#pragma once
// The vertex writer of dynamic batching: a run of vertices of a mesh's interleaved device copy,
// transformed to world space, packed with only the channels a pass wants.

#include <cstdint>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Matrix4x4.h"

// Writes vertices firstVertex .. firstVertex + vertexCount - 1 of the interleaved stream (as a
// vertex buffer describes its copy: one stride for every channel) to out: positions transformed
// as points, normals and tangent directions as vectors (not renormalized), colours and texture
// coordinates copied, only the channels of mask, in channel order. The stream must hold every
// channel of mask, and mask must hold positions. Returns the end of what was written.
std::uint8_t* WriteBatchedVertices(std::uint8_t* out, const VertexBufferData& stream, unsigned firstVertex,
                                   unsigned vertexCount, const Matrix4x4f& matrix, std::uint32_t mask);
