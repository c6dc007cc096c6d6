/*
 * Transforms interleaved vertices into a tightly packed stream, moving one output cursor that the
 * store and copy helpers return advanced. TransformVerticesStrided looks at which attribute
 * pointers are given and where they sit; when the layout fits, it picks an instantiation of
 * TransformStrided from one of three tables, and otherwise it calls
 * TransformVerticesStridedScalar. Both paths emit the attributes in the same order, so the choice
 * does not change the output's layout. TransformStrided has an SSE2 form and a Matrix4x4f form, of
 * which a build compiles one.
 */
#include "Runtime/Math/TransformVertices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
typedef unsigned char Byte;

// Goes through memcpy so that p may have any alignment; a stride need not keep the floats on
// 4-byte boundaries.
Vector3f LoadVector3(const Byte* p)
{
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

Byte* StoreVector3(Byte* out, const Vector3f& v)
{
    std::memcpy(out, &v, sizeof(v));
    return out + sizeof(v);
}

Byte* CopyBytes(Byte* out, const Byte* in, size_t size)
{
    std::memcpy(out, in, size);
    return out + size;
}

// Chosen at compile time as a template argument. There is no value for a tangent without a normal,
// which is why MatchesVectorLayout sends that combination to the plain path.
enum NormalMode
{
    kPositionOnly,
    kWithNormal,
    kWithNormalAndTangent
};

#if defined(__SSE2__)

// M p as a point: ((c0 x + c1 y) + c2 z) + c3, the same order as Matrix4x4f::MultiplyPoint3.
inline __m128 TransformPoint(const __m128* columns, const Byte* p)
{
    // Only three floats are read. A four-lane load would take in the bytes after the attribute
    // and, at the last vertex, could run past the end of the buffer.
    float v[3];
    std::memcpy(v, p, sizeof(v));
    __m128 r = _mm_mul_ps(columns[0], _mm_set1_ps(v[0]));
    r = _mm_add_ps(r, _mm_mul_ps(columns[1], _mm_set1_ps(v[1])));
    r = _mm_add_ps(r, _mm_mul_ps(columns[2], _mm_set1_ps(v[2])));
    return _mm_add_ps(r, columns[3]);
}

// The upper-left 3x3 times v, the same order as Matrix4x4f::MultiplyVector3.
inline __m128 TransformDirection(const __m128* columns, const Byte* p)
{
    // columns[3] is left out, so a translation does not affect directions. The result is not
    // renormalised: a matrix that scales by 2 turns a unit normal into one of length 2.
    float v[3];
    std::memcpy(v, p, sizeof(v));
    __m128 r = _mm_mul_ps(columns[0], _mm_set1_ps(v[0]));
    r = _mm_add_ps(r, _mm_mul_ps(columns[1], _mm_set1_ps(v[1])));
    return _mm_add_ps(r, _mm_mul_ps(columns[2], _mm_set1_ps(v[2])));
}

// Writes exactly 12 bytes: x and y as one 8-byte half, then z, which _mm_movehl_ps brings down to
// the lowest lane. Storing all four lanes would write 4 bytes beyond the vector. Neither store
// needs an aligned address.
inline Byte* StoreXYZ(Byte* out, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(reinterpret_cast<float*>(out + 8), _mm_movehl_ps(v, v));
    return out + 12;
}

// Both template arguments are constants, so the mode and copy tests are settled for each
// instantiation at compile time. The normal must lie at position + 12. The pointers extra and
// tangents are read only when kCopyBytes and kMode ask for them, and may be null otherwise.
template<NormalMode kMode, int kCopyBytes>
void TransformStrided(const void* positions, const void* positionsEnd, const void* extra, const float* m,
                      void* output, int stride, const void* tangents)
{
    const __m128 columns[4] = {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
    const Byte* position = static_cast<const Byte*>(positions);
    const Byte* end = static_cast<const Byte*>(positionsEnd);
    const Byte* copied = static_cast<const Byte*>(extra);
    const Byte* tangent = static_cast<const Byte*>(tangents);
    Byte* out = static_cast<Byte*>(output);
    // The end address is the only stop condition, so stride must be positive: with 0 the loop
    // would never advance once entered.
    while (position < end)
    {
        out = StoreXYZ(out, TransformPoint(columns, position));
        if (kMode != kPositionOnly)
            out = StoreXYZ(out, TransformDirection(columns, position + 12));
        if (kCopyBytes > 0)
        {
            // The copied run sits between the normal and the tangent, as in the scalar form. The
            // source pointer advances by the full stride, not by kCopyBytes, because the input is
            // interleaved.
            out = CopyBytes(out, copied, kCopyBytes);
            copied += stride;
        }
        if (kMode == kWithNormalAndTangent)
        {
            out = StoreXYZ(out, TransformDirection(columns, tangent));
            // The tangent's fourth float is copied as bytes, so the matrix does not touch it.
            out = CopyBytes(out, tangent + 12, 4);
            tangent += stride;
        }
        position += stride;
    }
}

#else

// Keeps the contract and output order of the SSE2 form for targets without SSE2; a change to the
// layout in one form must be made in the other.
template<NormalMode kMode, int kCopyBytes>
void TransformStrided(const void* positions, const void* positionsEnd, const void* extra, const float* m,
                      void* output, int stride, const void* tangents)
{
    const Matrix4x4f matrix(m);
    const Byte* position = static_cast<const Byte*>(positions);
    const Byte* end = static_cast<const Byte*>(positionsEnd);
    const Byte* copied = static_cast<const Byte*>(extra);
    const Byte* tangent = static_cast<const Byte*>(tangents);
    Byte* out = static_cast<Byte*>(output);
    while (position < end)
    {
        out = StoreVector3(out, matrix.MultiplyPoint3(LoadVector3(position)));
        if (kMode != kPositionOnly)
            out = StoreVector3(out, matrix.MultiplyVector3(LoadVector3(position + 12)));
        if (kCopyBytes > 0)
        {
            out = CopyBytes(out, copied, kCopyBytes);
            copied += stride;
        }
        if (kMode == kWithNormalAndTangent)
        {
            out = StoreVector3(out, matrix.MultiplyVector3(LoadVector3(tangent)));
            out = CopyBytes(out, tangent + 12, 4);
            tangent += stride;
        }
        position += stride;
    }
}

#endif

// Bytes copied by variant k: 4 colour bytes when k is odd, 8 per texture-coordinate set.
constexpr int CopiedBytes(int k)
{
    // For k = 5 this is 1 * 4 + 2 * 8 = 20 bytes; for k = 2 it is 0 + 8 = 8.
    return (k & 1) * 4 + (k / 2) * 8;
}
} // namespace

// Each expansion defines the three entry points of one variant. The two without tangents pass
// nullptr, which TransformStrided does not dereference in those modes.
#define VEMTA_DEFINE_TRANSFORM_VERTICES(K)                                                                      \
    void s_TransformVertices_Strided_XYZ_##K##_NEON(const void* positions, const void* positionsEnd,            \
                                                    const void* extra, const float* m, void* output, int stride) \
    {                                                                                                           \
        TransformStrided<kPositionOnly, CopiedBytes(K)>(positions, positionsEnd, extra, m, output, stride,      \
                                                        nullptr);                                               \
    }                                                                                                           \
    void s_TransformVertices_Strided_XYZN_##K##_NEON(const void* positions, const void* positionsEnd,           \
                                                     const void* extra, const float* m, void* output,           \
                                                     int stride)                                                \
    {                                                                                                           \
        TransformStrided<kWithNormal, CopiedBytes(K)>(positions, positionsEnd, extra, m, output, stride,        \
                                                      nullptr);                                                 \
    }                                                                                                           \
    void s_TransformVertices_Strided_XYZNT_##K##_NEON(const void* positions, const void* positionsEnd,          \
                                                      const void* extra, const float* m, void* output,          \
                                                      int stride, const void* tangents)                         \
    {                                                                                                           \
        TransformStrided<kWithNormalAndTangent, CopiedBytes(K)>(positions, positionsEnd, extra, m, output,      \
                                                                stride, tangents);                              \
    }
VEMTA_DEFINE_TRANSFORM_VERTICES(0)
VEMTA_DEFINE_TRANSFORM_VERTICES(1)
VEMTA_DEFINE_TRANSFORM_VERTICES(2)
VEMTA_DEFINE_TRANSFORM_VERTICES(3)
VEMTA_DEFINE_TRANSFORM_VERTICES(4)
VEMTA_DEFINE_TRANSFORM_VERTICES(5)
#undef VEMTA_DEFINE_TRANSFORM_VERTICES

void TransformVerticesStridedScalar(const void* positions, const void* normals, const void* colors,
                                    const void* texCoords0, const void* texCoords1, const void* tangents,
                                    void* output, const Matrix4x4f& m, int vertexCount, int stride)
{
    const Byte* position = static_cast<const Byte*>(positions);
    const Byte* normal = static_cast<const Byte*>(normals);
    const Byte* color = static_cast<const Byte*>(colors);
    const Byte* uv0 = static_cast<const Byte*>(texCoords0);
    const Byte* uv1 = static_cast<const Byte*>(texCoords1);
    const Byte* tangent = static_cast<const Byte*>(tangents);
    Byte* out = static_cast<Byte*>(output);
    // Counts vertices instead of comparing addresses, so a stride of 0 or less also ends after
    // vertexCount rounds. With every attribute given, a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60
    // bytes of output.
    for (int i = 0; i < vertexCount; ++i)
    {
        out = StoreVector3(out, m.MultiplyPoint3(LoadVector3(position)));
        position += stride;
        // The pointer doubles as the presence flag, so it advances only inside its own test.
        // Adding the stride to a null pointer would make the attribute seem present from the
        // second vertex on.
        if (normal)
        {
            out = StoreVector3(out, m.MultiplyVector3(LoadVector3(normal)));
            normal += stride;
        }
        if (color)
        {
            out = CopyBytes(out, color, 4);
            color += stride;
        }
        if (uv0)
        {
            out = CopyBytes(out, uv0, 8);
            uv0 += stride;
        }
        if (uv1)
        {
            out = CopyBytes(out, uv1, 8);
            uv1 += stride;
        }
        if (tangent)
        {
            out = StoreVector3(out, m.MultiplyVector3(LoadVector3(tangent)));
            out = CopyBytes(out, tangent + 12, 4);
            tangent += stride;
        }
    }
}

namespace
{
typedef void (*StridedRoutine)(const void*, const void*, const void*, const float*, void*, int);
typedef void (*StridedTangentRoutine)(const void*, const void*, const void*, const float*, void*, int, const void*);

// Entry k must hold variant k, since TransformVerticesStrided indexes the tables with the value it
// computes from the attributes present.
const StridedRoutine kPositionRoutines[6] = {
    s_TransformVertices_Strided_XYZ_0_NEON, s_TransformVertices_Strided_XYZ_1_NEON,
    s_TransformVertices_Strided_XYZ_2_NEON, s_TransformVertices_Strided_XYZ_3_NEON,
    s_TransformVertices_Strided_XYZ_4_NEON, s_TransformVertices_Strided_XYZ_5_NEON};
const StridedRoutine kNormalRoutines[6] = {
    s_TransformVertices_Strided_XYZN_0_NEON, s_TransformVertices_Strided_XYZN_1_NEON,
    s_TransformVertices_Strided_XYZN_2_NEON, s_TransformVertices_Strided_XYZN_3_NEON,
    s_TransformVertices_Strided_XYZN_4_NEON, s_TransformVertices_Strided_XYZN_5_NEON};
const StridedTangentRoutine kTangentRoutines[6] = {
    s_TransformVertices_Strided_XYZNT_0_NEON, s_TransformVertices_Strided_XYZNT_1_NEON,
    s_TransformVertices_Strided_XYZNT_2_NEON, s_TransformVertices_Strided_XYZNT_3_NEON,
    s_TransformVertices_Strided_XYZNT_4_NEON, s_TransformVertices_Strided_XYZNT_5_NEON};

// The vector routines read the normal from the 12 bytes after the position and the copied
// attributes as one run (colour, uv0, uv1); any other layout must take the plain path.
bool MatchesVectorLayout(const Byte* position, const Byte* normal, const Byte* color, const Byte* uv0, const Byte* uv1,
                         const Byte* tangent)
{
    if (tangent && !normal)
        return false;
    // Colour with uv1 alone takes the plain path even when the two are adjacent, because the tests
    // below compare uv1 only with uv0 and would let a gap through.
    if (color && uv1 && !uv0)
        return false;
    if (normal && normal != position + 12)
        return false;
    if (color && uv0 && uv0 != color + 4)
        return false;
    if (uv0 && uv1 && uv1 != uv0 + 8)
        return false;
    return true;
}
} // namespace

void TransformVerticesStrided(const void* positions, const void* normals, const void* colors,
                              const void* texCoords0, const void* texCoords1, const void* tangents,
                              void* output, const Matrix4x4f& m, int vertexCount, int stride)
{
    if (vertexCount <= 0)
        return;

    const Byte* position = static_cast<const Byte*>(positions);
    const Byte* normal = static_cast<const Byte*>(normals);
    const Byte* color = static_cast<const Byte*>(colors);
    const Byte* uv0 = static_cast<const Byte*>(texCoords0);
    const Byte* uv1 = static_cast<const Byte*>(texCoords1);
    const Byte* tangent = static_cast<const Byte*>(tangents);

    if (stride <= 0 || !MatchesVectorLayout(position, normal, color, uv0, uv1, tangent))
    {
        TransformVerticesStridedScalar(positions, normals, colors, texCoords0, texCoords1, tangents, output, m,
                                       vertexCount, stride);
        return;
    }

    // Gives 0 to 5, the index into the tables. Colour with both sets is 1 + 2 + 2 = 5. uv1 alone
    // is 2, the same as uv0 alone, because only the number of sets matters once extra points at
    // the first one present.
    const int variant = (color ? 1 : 0) + (uv0 ? 2 : 0) + (uv1 ? 2 : 0);
    // The first attribute present starts the run. With none, extra is null and variant 0 copies
    // nothing.
    const void* extra = color ? colors : (uv0 ? texCoords0 : texCoords1);
    // Widened before the multiplication: 100,000,000 vertices of 32 bytes span 3,200,000,000
    // bytes, more than a 32-bit int holds.
    const void* end = position + static_cast<ptrdiff_t>(vertexCount) * stride;
    if (normal && tangent)
        kTangentRoutines[variant](positions, end, extra, m.GetPtr(), output, stride, tangents);
    else if (normal)
        kNormalRoutines[variant](positions, end, extra, m.GetPtr(), output, stride);
    else
        kPositionRoutines[variant](positions, end, extra, m.GetPtr(), output, stride);
}
