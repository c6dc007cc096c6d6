#pragma once
// Transforms an interleaved vertex stream into a packed one (dynamic batching): positions as
// points, normals and tangents through the upper-left 3x3, colours and texture coordinates copied.

#include "Runtime/Math/Matrix4x4.h"

// Every input points at the first vertex's attribute or is null when absent (positions are
// always present); all inputs advance by stride bytes. For each vertex the output gets, packed:
// position (12 bytes), normal (12), colour (4), uv0 (8), uv1 (8), tangent (16), each when given.
// A count of 0 or less writes nothing.
void TransformVerticesStrided(const void* positions, const void* normals, const void* colors,
                              const void* texCoords0, const void* texCoords1, const void* tangents,
                              void* output, const Matrix4x4f& m, int vertexCount, int stride);
// The plain-code form that defines the result.
void TransformVerticesStridedScalar(const void* positions, const void* normals, const void* colors,
                                    const void* texCoords0, const void* texCoords1, const void* tangents,
                                    void* output, const Matrix4x4f& m, int vertexCount, int stride);

// Vector-unit routines for vertex layouts in which the normal follows the position and the
// copied attributes are one run at `extra`: variant k copies 4 colour bytes when k is odd plus
// 8 bytes per texture-coordinate set (k = 2, 3: one; 4, 5: two). They transform the vertices
// from positions up to positionsEnd (none when they are equal); m is 16 column-major floats.
#define VEMTA_DECLARE_TRANSFORM_VERTICES(K)                                                                   \
    void s_TransformVertices_Strided_XYZ_##K##_NEON(const void* positions, const void* positionsEnd,          \
                                                    const void* extra, const float* m, void* output,          \
                                                    int stride);                                              \
    void s_TransformVertices_Strided_XYZN_##K##_NEON(const void* positions, const void* positionsEnd,         \
                                                     const void* extra, const float* m, void* output,         \
                                                     int stride);                                             \
    void s_TransformVertices_Strided_XYZNT_##K##_NEON(const void* positions, const void* positionsEnd,        \
                                                      const void* extra, const float* m, void* output,        \
                                                      int stride, const void* tangents);
VEMTA_DECLARE_TRANSFORM_VERTICES(0)
VEMTA_DECLARE_TRANSFORM_VERTICES(1)
VEMTA_DECLARE_TRANSFORM_VERTICES(2)
VEMTA_DECLARE_TRANSFORM_VERTICES(3)
VEMTA_DECLARE_TRANSFORM_VERTICES(4)
VEMTA_DECLARE_TRANSFORM_VERTICES(5)
#undef VEMTA_DECLARE_TRANSFORM_VERTICES
