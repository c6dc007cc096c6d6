/*
 * Moves each vertex by a weighted blend of bone matrices: a loop step reads one influence record,
 * sums its matrices, transforms position, normal and tangent, and copies the remaining words.
 * SkinPlain and SkinVector do the same work in scalar and SSE2 form, with SkinLayout giving both
 * the same offsets. VEMTA_SKIN_VECTOR picks the loop that the named functions instantiate; without
 * SSE2 the vector and plain columns of the table run the same code. Bone count and layout are
 * template parameters, so the tests on them inside the loops are compile-time constants.
 * FindSkinVerticesRoutine maps those four values back to a table row.
 */
#include "Runtime/Math/SkinVertices.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
typedef unsigned char Byte;

// One record of the influence stream, whose bytes must match the layout the callers supply: 4, 16
// or 32 bytes for one, two or four bones. The general template has no definition, so another bone
// count fails to compile.
template <int kBones>
struct Influence;

template <>
struct Influence<1>
{
    std::int32_t index[1];
    // One-bone records store no weight; the constant 1 lets SkinPlain use the same code for each
    // bone count.
    static float Weight(const Influence&, int) { return 1.0f; }
};

template <>
struct Influence<2>
{
    // Weights must stay first, because SkinVector reads them from the start of the record as a
    // float array.
    float weight[2];
    std::int32_t index[2];
    static float Weight(const Influence& i, int k) { return i.weight[k]; }
};

template <>
struct Influence<4>
{
    // Weights are used as given, without being normalised: a sum of 0.5 would halve the blended
    // matrix, translation included.
    float weight[4];
    std::int32_t index[4];
    static float Weight(const Influence& i, int k) { return i.weight[k]; }
};

// Byte offsets of a packed vertex. With normals, tangents and two words: normal at 12, words at
// 24, tangent at 32, size 48. With neither and four words: words at 12, size 28.
template <bool kNormals, bool kTangents, int kWords>
struct SkinLayout
{
    enum
    {
        kNormalOffset = 12,
        kCopyOffset = kNormals ? 24 : 12,
        kTangentOffset = kCopyOffset + 4 * kWords,
        kSize = kTangentOffset + (kTangents ? 16 : 0)
    };
};

// The plain loop: blends the twelve elements it uses, weights in influence order.
template <int kBones, bool kNormals, bool kTangents, int kWords>
void SkinPlain(const float* matrices, const void* source, const void* sourceEnd, const void* influences,
               void* destination)
{
    typedef SkinLayout<kNormals, kTangents, kWords> L;
    const Byte* src = static_cast<const Byte*>(source);
    const Byte* end = static_cast<const Byte*>(sourceEnd);
    const Influence<kBones>* inf = static_cast<const Influence<kBones>*>(influences);
    Byte* dst = static_cast<Byte*>(destination);
    // The test looks at the start of a vertex alone, so the range must hold whole vertices. The
    // influence pointer moves one record per vertex and has no end of its own, so there must be as
    // many records as vertices.
    for (; src < end; src += L::kSize, dst += L::kSize, ++inf)
    {
        Influence<kBones> in;
        std::memcpy(&in, inf, sizeof(in));
        // Rows 0..2 of the four columns: the only elements a point or direction reads.
        static const int kUsed[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
        // Packed as three rows per column: element (row r, column c) is m[3 * c + r], and the
        // translation is m[9] to m[11].
        float m[12];
        {
            // Each matrix takes 16 floats, so bone 2 starts at float 32. The index is not
            // range-checked.
            const float* s = matrices + 16 * in.index[0];
            const float w = Influence<kBones>::Weight(in, 0);
            for (int e = 0; e < 12; ++e)
                m[e] = kBones == 1 ? s[kUsed[e]] : s[kUsed[e]] * w;
        }
        // The first bone has already filled m, so the sum continues from the second; with one bone
        // this loop does not run.
        for (int k = 1; k < kBones; ++k)
        {
            const float* s = matrices + 16 * in.index[k];
            const float w = Influence<kBones>::Weight(in, k);
            for (int e = 0; e < 12; ++e)
                m[e] += s[kUsed[e]] * w;
        }
        float p[3];
        // Vertex fields go through memcpy because the buffer is raw bytes, with no promise of
        // float alignment.
        std::memcpy(p, src, 12);
        float out[3];
        // The position counts as having w = 1, so the translation is added in full.
        for (int r = 0; r < 3; ++r)
            out[r] = m[r] * p[0] + m[3 + r] * p[1] + m[6 + r] * p[2] + m[9 + r];
        std::memcpy(dst, out, 12);
        if (kNormals)
        {
            float n[3];
            std::memcpy(n, src + L::kNormalOffset, 12);
            // A direction leaves out the translation. The result is not renormalised, so any scale
            // in the blended matrix shows in the normal's length.
            for (int r = 0; r < 3; ++r)
                out[r] = m[r] * n[0] + m[3 + r] * n[1] + m[6 + r] * n[2];
            std::memcpy(dst + L::kNormalOffset, out, 12);
        }
        // Copied as bytes, so the words can hold colours, packed values or floats without any
        // conversion.
        std::memcpy(dst + L::kCopyOffset, src + L::kCopyOffset, 4 * kWords);
        if (kTangents)
        {
            float tg[3];
            std::memcpy(tg, src + L::kTangentOffset, 12);
            for (int r = 0; r < 3; ++r)
                out[r] = m[r] * tg[0] + m[3 + r] * tg[1] + m[6 + r] * tg[2];
            std::memcpy(dst + L::kTangentOffset, out, 12);
            // The tangent's fourth float is not part of the direction, so it bypasses the matrix.
            std::memcpy(dst + L::kTangentOffset + 12, src + L::kTangentOffset + 12, 4);
        }
    }
}

#if defined(__SSE2__)

// The shuffle mask must be a compile-time constant, hence a switch instead of a computed mask.
// Lanes 0 to 2 are the ones used; any other value would give lane 2.
inline __m128 Splat(__m128 v, int lane)
{
    switch (lane)
    {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    }
}

inline __m128 Weight(const float* weights, int k)
{
    return _mm_set1_ps(weights[k]);
}

// The vector loop: the blended matrix lives in four registers (all sixteen elements blended). A
// vertex's fields are read with 16-byte loads and written with 16-byte stores in field order: a
// load or store reaching past a field's third float stays inside the vertex (every vertex of these
// layouts has at least two words after its position or normal), and a store's fourth lane is
// overwritten by the next field; the last field of a vertex is written exactly.
template <int kBones, bool kNormals, bool kTangents, int kWords>
void SkinVector(const float* matrices, const void* source, const void* sourceEnd, const void* influences,
                void* destination)
{
    typedef SkinLayout<kNormals, kTangents, kWords> L;
    const Byte* src = static_cast<const Byte*>(source);
    const Byte* end = static_cast<const Byte*>(sourceEnd);
    const Influence<kBones>* inf = static_cast<const Influence<kBones>*>(influences);
    Byte* dst = static_cast<Byte*>(destination);
    // _mm_set_epi32 takes the highest lane first, so this mask has all bits set in lanes 0 to 2
    // and none in lane 3.
    const __m128 lanes012 = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    for (; src < end; src += L::kSize, dst += L::kSize, ++inf)
    {
        const float* s = matrices + 16 * inf->index[0];
        // One register per matrix column, c3 being the translation. The loads are unaligned, so
        // the matrix array needs no 16-byte alignment.
        __m128 c0 = _mm_loadu_ps(s), c1 = _mm_loadu_ps(s + 4), c2 = _mm_loadu_ps(s + 8), c3 = _mm_loadu_ps(s + 12);
        // Skipped for one bone, whose record begins with the index: reading it as a weight would
        // scale the matrix by the index's bit pattern.
        if (kBones > 1)
        {
            const float* weights = reinterpret_cast<const float*>(inf);
            const __m128 w = Weight(weights, 0);
            c0 = _mm_mul_ps(c0, w);
            c1 = _mm_mul_ps(c1, w);
            c2 = _mm_mul_ps(c2, w);
            c3 = _mm_mul_ps(c3, w);
            for (int k = 1; k < kBones; ++k)
            {
                s = matrices + 16 * inf->index[k];
                const __m128 wk = Weight(weights, k);
                c0 = _mm_add_ps(c0, _mm_mul_ps(_mm_loadu_ps(s), wk));
                c1 = _mm_add_ps(c1, _mm_mul_ps(_mm_loadu_ps(s + 4), wk));
                c2 = _mm_add_ps(c2, _mm_mul_ps(_mm_loadu_ps(s + 8), wk));
                c3 = _mm_add_ps(c3, _mm_mul_ps(_mm_loadu_ps(s + 12), wk));
            }
        }
        const __m128 p = _mm_loadu_ps(reinterpret_cast<const float*>(src));
        // Terms are added in the same order as in SkinPlain, because float addition rounds
        // differently when the order changes.
        const __m128 r = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat(p, 0)), _mm_mul_ps(c1, Splat(p, 1))), _mm_mul_ps(c2, Splat(p, 2))),
            c3);
        // These starting values just keep the variables initialised in layouts without normals or
        // tangents, where they are not stored.
        __m128 n = r, t = r, tangentSource = r;
        if (kNormals)
        {
            const __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(src + L::kNormalOffset));
            n = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat(v, 0)), _mm_mul_ps(c1, Splat(v, 1))), _mm_mul_ps(c2, Splat(v, 2)));
        }
        if (kTangents)
        {
            // Kept apart from the transformed tangent because its fourth lane is needed again
            // below.
            tangentSource = _mm_loadu_ps(reinterpret_cast<const float*>(src + L::kTangentOffset));
            const __m128 v = tangentSource;
            t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, Splat(v, 0)), _mm_mul_ps(c1, Splat(v, 1))), _mm_mul_ps(c2, Splat(v, 2)));
            // The fourth float (handedness) is the source's, bit for bit.
            t = _mm_or_ps(_mm_and_ps(lanes012, t), _mm_andnot_ps(lanes012, tangentSource));
        }
        // With this load each source field is in a register before the first store. A store that
        // spills into the next field therefore cannot change a value still to be read, even if
        // source and destination are the same buffer.
        __m128i copied[1];
        // Two words are loaded as exactly 8 bytes: in a 32-byte vertex with normals they start at
        // 24, and a 16-byte load would run to byte 40, past the vertex.
        if (kWords == 2)
            copied[0] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + L::kCopyOffset));
        else
            copied[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + L::kCopyOffset));
        // Stores must go in ascending order. This one covers bytes 0 to 15 and a normal covers 12
        // to 27, so the field at 12, and then the words at 24, must be written afterwards to
        // replace the stray fourth lanes.
        _mm_storeu_ps(reinterpret_cast<float*>(dst), r);
        if (kNormals)
            _mm_storeu_ps(reinterpret_cast<float*>(dst + L::kNormalOffset), n);
        if (kWords == 2)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + L::kCopyOffset), copied[0]);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + L::kCopyOffset), copied[0]);
        if (kTangents)
            _mm_storeu_ps(reinterpret_cast<float*>(dst + L::kTangentOffset), t);
    }
}

#define VEMTA_SKIN_VECTOR SkinVector
#else
// Without SSE2 the named functions fall back to the scalar loop, so callers need no platform test.
#define VEMTA_SKIN_VECTOR SkinPlain
#endif

}  // namespace

// Defines one function with the SkinVerticesFunction signature. It stands outside the unnamed
// namespace, so it has the external linkage that the header's declarations need.
#define VEMTA_DEFINE_SKIN_VERTICES(NAME, BONES, NORMALS, TANGENTS, WORDS)                                      \
    void NAME(const float* skinMatrices, const void* source, const void* sourceEnd, const void* influences,     \
              void* destination)                                                                              \
    {                                                                                                         \
        VEMTA_SKIN_VECTOR<BONES, NORMALS, TANGENTS, WORDS>(skinMatrices, source, sourceEnd, influences,       \
                                                           destination);                                      \
    }
// The arguments here must equal those of the same name in the table below. The table takes the
// vertex size and plain twin from its own arguments but the vector function from the name, so a
// mismatch would pair a routine with the wrong layout.
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices_NEON, 1, true, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices_Copy4Ints_NEON, 1, true, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices_NoNormals_NEON, 1, false, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices_NoNormals_Copy4Ints_NEON, 1, false, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_NEON, 2, true, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_Copy4Ints_NEON, 2, true, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_NoNormals_NEON, 2, false, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_NoNormals_Copy4Ints_NEON, 2, false, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_Tangents_NEON, 2, true, true, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices2Bones_Tangents_Copy4Ints_NEON, 2, true, true, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_NEON, 4, true, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_Copy4Ints_NEON, 4, true, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_NoNormals_NEON, 4, false, false, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_NoNormals_Copy4Ints_NEON, 4, false, false, 4)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_Tangents_NEON, 4, true, true, 2)
VEMTA_DEFINE_SKIN_VERTICES(s_SkinVertices4Bones_Tangents_Copy4Ints_NEON, 4, true, true, 4)
#undef VEMTA_DEFINE_SKIN_VERTICES

#define VEMTA_SKIN_ROW(NAME, BONES, NORMALS, TANGENTS, WORDS)                                                   \
    {#NAME, BONES, NORMALS, TANGENTS, WORDS, SkinLayout<NORMALS, TANGENTS, WORDS>::kSize, &NAME,              \
     &SkinPlain<BONES, NORMALS, TANGENTS, WORDS>}
const SkinVerticesRoutine kSkinVerticesRoutines[kSkinVerticesRoutineCount] = {
    VEMTA_SKIN_ROW(s_SkinVertices_NEON, 1, true, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices_Copy4Ints_NEON, 1, true, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices_NoNormals_NEON, 1, false, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices_NoNormals_Copy4Ints_NEON, 1, false, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_NEON, 2, true, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_Copy4Ints_NEON, 2, true, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_NoNormals_NEON, 2, false, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_NoNormals_Copy4Ints_NEON, 2, false, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_Tangents_NEON, 2, true, true, 2),
    VEMTA_SKIN_ROW(s_SkinVertices2Bones_Tangents_Copy4Ints_NEON, 2, true, true, 4),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_NEON, 4, true, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_Copy4Ints_NEON, 4, true, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_NoNormals_NEON, 4, false, false, 2),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_NoNormals_Copy4Ints_NEON, 4, false, false, 4),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_Tangents_NEON, 4, true, true, 2),
    VEMTA_SKIN_ROW(s_SkinVertices4Bones_Tangents_Copy4Ints_NEON, 4, true, true, 4),
};
#undef VEMTA_SKIN_ROW

// Linear search for an exact match on all four values. Each combination occurs once in the table,
// so row order does not affect the answer: 2 bones, normals, no tangents and 4 words gives
// s_SkinVertices2Bones_Copy4Ints_NEON. The returned pointer refers to the static table and must
// not be freed.
const SkinVerticesRoutine* FindSkinVerticesRoutine(int bones, bool normals, bool tangents, int copiedWords)
{
    for (const SkinVerticesRoutine& routine : kSkinVerticesRoutines)
        if (routine.bones == bones && routine.normals == normals && routine.tangents == tangents &&
            routine.copiedWords == copiedWords)
            return &routine;
    // Also reached for three bones and for tangents without normals; callers must test for null
    // before using the row.
    return nullptr;
}
