/*
 * Runs the vector and plain function of each entry in kSkinVerticesRoutines on identical random
 * input and compares the results, then checks the matrix-array products against the scalar 4x4
 * product. SkinFixture sizes its bones, vertices and influences from the routine's description,
 * and guard values behind the outputs reveal writes past the last element. Computed floats may
 * differ within a tolerance, but copied words and the tangent's w must keep the source bits.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/SkinVertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
typedef unsigned char Byte;
// Output buffers are filled with this before a run, so a guard byte that still holds it counts as
// unwritten.
const Byte kGuard = 0xCD;
const int kGuardBytes = 64;
const int kBoneCount = 5;

// Random input for one routine and vertex count. Run is const and leaves the input as it was, so
// both functions of a routine read the same data.
struct SkinFixture
{
    std::vector<float> matrices;
    std::vector<Byte> source;
    std::vector<Byte> influences;

    SkinFixture(const SkinVerticesRoutine& routine, int count, unsigned seed)
    {
        std::mt19937 engine(seed);
        std::uniform_real_distribution<float> value(-2.0f, 2.0f);
        std::uniform_int_distribution<int> bone(0, kBoneCount - 1);
        matrices.resize(16 * kBoneCount);
        for (float& m : matrices)
            m = value(engine);
        source.resize(size_t(routine.vertexSize * count));
        for (size_t i = 0; i < source.size(); i += 4)
        {
            // Copied words get bit patterns no float arithmetic would keep (NaN payloads included).
            const std::uint32_t bits = std::uint32_t(engine()) | 0x7F800001u;
            const float f = value(engine);
            // Copied words start after the position (12 bytes), or after position and normal (24
            // bytes). With normals and two copied words, bytes 24 to 31 of each vertex get the NaN
            // patterns.
            const bool isCopied = (i % routine.vertexSize) >= unsigned(routine.normals ? 24 : 12) &&
                                  (i % routine.vertexSize) < unsigned((routine.normals ? 24 : 12) + 4 * routine.copiedWords);
            std::memcpy(&source[i], isCopied ? static_cast<const void*>(&bits) : &f, 4);
        }
        // One bone needs only a 4-byte index. Two or four bones need a float weight and an index
        // each: 2 * 8 = 16 or 4 * 8 = 32 bytes.
        const int influenceSize = routine.bones == 1 ? 4 : routine.bones == 2 ? 16 : 32;
        influences.resize(size_t(influenceSize * count));
        for (int v = 0; v < count; ++v)
        {
            Byte* in = &influences[size_t(v * influenceSize)];
            if (routine.bones == 1)
            {
                const std::int32_t index = bone(engine);
                std::memcpy(in, &index, 4);
                continue;
            }
            // All weights come first, then all indices; with four bones the weights fill bytes 0
            // to 15 and the indices 16 to 31. The weights are not scaled to sum to 1, which is
            // fine here because the two functions only have to agree with each other.
            for (int k = 0; k < routine.bones; ++k)
            {
                const float w = std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
                const std::int32_t index = bone(engine);
                std::memcpy(in + 4 * k, &w, 4);
                std::memcpy(in + 4 * routine.bones + 4 * k, &index, 4);
            }
        }
    }

    std::vector<Byte> Run(SkinVerticesFunction function, int vertexSize, int count) const
    {
        std::vector<Byte> out(size_t(vertexSize * count + kGuardBytes), kGuard);
        // The functions take no count: the end pointer, one past the last source vertex, decides
        // how many vertices are processed.
        function(matrices.data(), source.data(), source.data() + vertexSize * count, influences.data(), out.data());
        return out;
    }
};

// The tolerance is absolute up to magnitude 1 and relative above it, so values near 100 may differ
// by about 0.001. A NaN on either side makes the comparison false.
bool Within(float a, float b)
{
    return std::fabs(a - b) <= 1e-5f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
}
}  // namespace

TEST(SkinVertices, EveryRoutineMatchesItsPlainTwinAndWritesExactlyItsVertices)
{
    const int kSizes[] = {20, 28, 32, 40, 48, 56};
    for (const SkinVerticesRoutine& routine : kSkinVerticesRoutines)
    {
        SCOPED_TRACE(routine.name);
        EXPECT_NE(std::find(std::begin(kSizes), std::end(kSizes), routine.vertexSize), std::end(kSizes));
        const int copyOffset = routine.normals ? 24 : 12;
        const int tangentOffset = copyOffset + 4 * routine.copiedWords;
        // Counts up to 17 exercise every possible remainder for loops that work in groups of 2, 4,
        // 8 or 16 vertices.
        for (int count = 1; count <= 17; ++count)
        {
            SCOPED_TRACE(count);
            const SkinFixture fixture(routine, count, unsigned(count * 31 + routine.vertexSize));
            const std::vector<Byte> vector = fixture.Run(routine.vector, routine.vertexSize, count);
            const std::vector<Byte> plain = fixture.Run(routine.plain, routine.vertexSize, count);
            for (int v = 0; v < count; ++v)
            {
                const Byte* a = &vector[size_t(v * routine.vertexSize)];
                const Byte* b = &plain[size_t(v * routine.vertexSize)];
                const Byte* s = &fixture.source[size_t(v * routine.vertexSize)];
                for (int offset = 0; offset < routine.vertexSize; offset += 4)
                {
                    // In a 56-byte vertex with four copied words, bytes 24 to 39 are copied, the
                    // tangent starts at 40 and its w sits at 52. The tangent's x, y and z are
                    // transformed, so they go through the tolerance instead.
                    const bool bitExact = (offset >= copyOffset && offset < tangentOffset) ||
                                          (routine.tangents && offset == tangentOffset + 12);
                    if (bitExact)
                    {
                        // The bytes are compared because these words can be NaN, and a NaN never
                        // equals itself as a float.
                        ASSERT_EQ(0, std::memcmp(a + offset, s + offset, 4)) << "vertex " << v << " offset " << offset;
                        ASSERT_EQ(0, std::memcmp(b + offset, s + offset, 4)) << "vertex " << v << " offset " << offset;
                        continue;
                    }
                    float fa, fb;
                    std::memcpy(&fa, a + offset, 4);
                    std::memcpy(&fb, b + offset, 4);
                    ASSERT_TRUE(Within(fa, fb)) << fa << " vs " << fb << " vertex " << v << " offset " << offset;
                }
            }
            for (int g = 0; g < kGuardBytes; ++g)
            {
                ASSERT_EQ(kGuard, vector[size_t(routine.vertexSize * count + g)]);
                ASSERT_EQ(kGuard, plain[size_t(routine.vertexSize * count + g)]);
            }
        }
        // An empty range writes nothing.
        const SkinFixture fixture(routine, 1, 7);
        std::vector<Byte> out(size_t(kGuardBytes), kGuard);
        // Passing the source start as the end as well makes the range empty, although the fixture
        // does hold one vertex.
        routine.vector(fixture.matrices.data(), fixture.source.data(), fixture.source.data(),
                       fixture.influences.data(), out.data());
        EXPECT_EQ(std::vector<Byte>(size_t(kGuardBytes), kGuard), out);
    }
}

TEST(SkinVertices, OneBoneWithTangentsAndOtherWordCountsHaveNoRoutine)
{
    EXPECT_EQ(nullptr, FindSkinVerticesRoutine(1, true, true, 2));
    EXPECT_EQ(nullptr, FindSkinVerticesRoutine(2, true, false, 3));
    EXPECT_EQ(nullptr, FindSkinVerticesRoutine(3, true, false, 2));
    // The assertion stops the test here on null, since the next line dereferences the result.
    ASSERT_NE(nullptr, FindSkinVerticesRoutine(4, true, true, 4));
    // Position 12, normal 12, four copied words 16 and tangent 16 add up to 56.
    EXPECT_EQ(56, FindSkinVerticesRoutine(4, true, true, 4)->vertexSize);
}

TEST(SkinVertices, MirroringBoneKeepsTheTangentSign)
{
    // Position, normal, uv0, tangent with w = -1 through a bone that mirrors x.
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-1.0f, 1.0f, 1.0f));
    const float vertex[12] = {1, 2, 3, 0, 0, 1, 0.25f, 0.75f, 1, 0, 0, -1};
    // Follows the two-bone layout, weights before indices. The second bone has weight 0 but still
    // needs a valid index, so it points at the only matrix there is.
    struct { float w[2]; std::int32_t i[2]; } influence = {{1.0f, 0.0f}, {0, 0}};
    float out[12];
    s_SkinVertices2Bones_Tangents_NEON(mirror.m_Data, vertex, vertex + 12, &influence, out);
    // Position and tangent x change sign through the mirror, while w stays -1: it is copied, not
    // recomputed from the matrix's handedness.
    const float expected[12] = {-1, 2, 3, 0, 0, 1, 0.25f, 0.75f, -1, 0, 0, -1};
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(expected[i], out[i]) << i;
}

TEST(MatrixArrays, ProductsAndBaseProductsMatchSingleProducts)
{
    std::mt19937 engine(5);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int kCount = 9;
    std::vector<float> base(16), a(16 * kCount), b(16 * kCount);
    for (float* array : {base.data(), a.data(), b.data()})
        for (int i = 0; i < (array == base.data() ? 16 : 16 * kCount); ++i)
            array[i] = value(engine);
    // The 16 extra floats behind each result act as a guard and must still be 7 after the calls.
    std::vector<float> plain(16 * kCount + 16, 7.0f), withBase(16 * kCount + 16, 7.0f);
    MultiplyMatrixArray4x4_NEON(a.data(), b.data(), plain.data(), kCount);
    MultiplyMatrixArrayWithBase4x4_NEON(base.data(), a.data(), b.data(), withBase.data(), kCount);
    for (int i = 0; i < kCount; ++i)
    {
        float product[16], expected[16];
        MultiplyMatrices4x4Scalar(&a[16 * i], &b[16 * i], product);
        for (int e = 0; e < 16; ++e)
            EXPECT_FLOAT_EQ(product[e], plain[size_t(16 * i + e)]);
        // base x (a x b), not (base x a) x b.
        MultiplyMatrices4x4Scalar(base.data(), product, expected);
        // Float rounding makes the two groupings differ slightly, so the expected value is built
        // in the order base x product. EXPECT_FLOAT_EQ still allows 4 units in the last place.
        for (int e = 0; e < 16; ++e)
            EXPECT_FLOAT_EQ(expected[e], withBase[size_t(16 * i + e)]);
    }
    for (int e = 0; e < 16; ++e)
    {
        EXPECT_EQ(7.0f, plain[size_t(16 * kCount + e)]);
        EXPECT_EQ(7.0f, withBase[size_t(16 * kCount + e)]);
    }
    // With a count of zero, neither function may touch even the first output matrix.
    std::vector<float> untouched(16, 7.0f);
    MultiplyMatrixArray4x4_NEON(a.data(), b.data(), untouched.data(), 0);
    MultiplyMatrixArrayWithBase4x4_NEON(base.data(), a.data(), b.data(), untouched.data(), 0);
    EXPECT_EQ(std::vector<float>(16, 7.0f), untouched);
}
