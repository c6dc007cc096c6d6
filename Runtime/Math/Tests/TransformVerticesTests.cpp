/*
 * Compares TransformVerticesStrided with TransformVerticesStridedScalar byte for byte over
 * attribute combinations, unusual layouts and empty input, and also calls the individual vector
 * routines directly. A Layout says where each attribute sits in the input, VertexFixture fills a
 * buffer to suit it, and Run passes both to one entry point and returns a guarded output. That
 * output is packed as position, normal, colour, uv0, uv1, tangent, whatever the input order. Since
 * whole buffers are compared, a rounding difference, a flipped sign of zero or a write past the
 * end fails just as a wrong value does.
 */
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/TransformVertices.h"
#include "Runtime/Math/Tests/MathTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
typedef unsigned char Byte;
const Byte kGuard = 0xCD;

// Each attribute is one bit, so counting from 0 to 31 visits every combination; the position has
// no bit because it is always present.
enum Attribute
{
    kNormal = 1,
    kColor = 2,
    kUV0 = 4,
    kUV1 = 8,
    kTangent = 16
};

// Byte offsets of each attribute inside one interleaved vertex; -1 when absent.
struct Layout
{
    int normal = -1, color = -1, uv0 = -1, uv1 = -1, tangent = -1;
    // The default stride fits a vertex that holds nothing but its 12-byte position.
    int stride = 12;
};

// The common packed order: position, normal, colour, uv0, uv1, tangent.
Layout PackedLayout(int attributes, int padding = 0)
{
    Layout layout;
    // Attributes follow the position without gaps. Normal, uv0 and tangent, for example, land at
    // 12, 24 and 32 and give a stride of 48.
    int offset = 12;
    if (attributes & kNormal) { layout.normal = offset; offset += 12; }
    if (attributes & kColor) { layout.color = offset; offset += 4; }
    if (attributes & kUV0) { layout.uv0 = offset; offset += 8; }
    if (attributes & kUV1) { layout.uv1 = offset; offset += 8; }
    if (attributes & kTangent) { layout.tangent = offset; offset += 16; }
    // Padding only widens the step between input vertices; no attribute offset depends on it.
    layout.stride = offset + padding;
    return layout;
}

// Bytes per vertex in the packed output, worked out from which attributes are present and not from
// the stride, so padding and gaps drop out. A layout with normal, colour and uv0 and 4 spare bytes
// has stride 40 but gives 12 + 12 + 4 + 8 = 36.
int OutputVertexSize(const Layout& l)
{
    return 12 + (l.normal >= 0 ? 12 : 0) + (l.color >= 0 ? 4 : 0) + (l.uv0 >= 0 ? 8 : 0) + (l.uv1 >= 0 ? 8 : 0) +
           (l.tangent >= 0 ? 16 : 0);
}

// One random vertex buffer together with the layout that describes it. The count fixes the buffer
// sizes, while Run takes its own vertexCount so that zero and negative counts can be tried on real
// data.
struct VertexFixture
{
    std::vector<Byte> vertices;
    Layout layout;
    int count;

    VertexFixture(const Layout& inLayout, int inCount, unsigned seed) : layout(inLayout), count(inCount)
    {
        // Room for every stream, including streams that start past the first one's end.
        const int lastOffset = std::max({layout.normal, layout.color, layout.uv0, layout.uv1, layout.tangent, 0});
        // An attribute of the last vertex ends at most 16 bytes, the size of a tangent, after its
        // offset plus stride * (count - 1). With normals at 192, stride 12 and 9 vertices, 300
        // bytes are needed and 316 are reserved.
        vertices.resize(size_t(layout.stride) * count + size_t(lastOffset) + 16);
        std::mt19937 engine(seed);
        std::uniform_real_distribution<float> value(-100.0f, 100.0f);
        for (size_t i = 0; i + 4 <= vertices.size(); i += 4)
        {
            float f = value(engine);
            // With stride 12 the zeros at bytes 8, 52 and 96 fall on a z, a y and an x in turn.
            if (i % 44 == 8)
                f = -0.0f; // signed zeros survive both paths alike
            std::memcpy(&vertices[i], &f, 4);
        }
    }

    // An absent attribute becomes a null pointer, which is how the entry points are told that it
    // is missing.
    const void* At(int offset) const { return offset >= 0 ? &vertices[size_t(offset)] : nullptr; }

    // Runs one of the two entry points into a guarded output buffer.
    std::vector<Byte> Run(bool scalar, const Matrix4x4f& m, int vertexCount) const
    {
        // The buffer is sized from the fixture's own count, not vertexCount, and the 64 bytes
        // behind it should keep the guard value.
        std::vector<Byte> output(size_t(OutputVertexSize(layout)) * (count > 0 ? count : 0) + 64, kGuard);
        auto function = scalar ? TransformVerticesStridedScalar : TransformVerticesStrided;
        function(At(0), At(layout.normal), At(layout.color), At(layout.uv0), At(layout.uv1), At(layout.tangent),
                 output.data(), m, vertexCount, layout.stride);
        return output;
    }
};

// Rotation, translation and unequal scales, one of them negative, are combined so that swapped
// axes or a translated normal change the result. The quaternion is normalized first because its
// squared length is only 0.95.
Matrix4x4f SampleMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(3, -4, 5), NormalizeQuaternion(Quaternionf(0.3f, 0.1f, -0.6f, 0.7f)), Vector3f(1.5f, -2, 0.25f));
    return m;
}

// Finds the end of the written part by skipping guard bytes from the back. The count is exact only
// if the last byte written is not itself 0xCD, and untouched bytes further forward do not lower
// it.
size_t WrittenBytes(const std::vector<Byte>& output)
{
    size_t end = output.size();
    while (end > 0 && output[end - 1] == kGuard)
        --end;
    return end;
}

// Copies the bytes out, so p needs no particular alignment.
Vector3f ReadVector3(const Byte* p)
{
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
} // namespace

TEST(TransformVertices, EveryAttributeCombinationMatchesThePlainForm)
{
    const Matrix4x4f m = SampleMatrix();
    for (int attributes = 0; attributes < 32; ++attributes)
    {
        for (int padding : {0, 8})
        {
            // 37 vertices leave a remainder for any group size from 2 to 36, so a loop working in
            // such groups also has to finish a partial one.
            const VertexFixture fixture(PackedLayout(attributes, padding), 37, attributes * 7 + padding);
            const std::vector<Byte> expected = fixture.Run(true, m, fixture.count);
            const std::vector<Byte> actual = fixture.Run(false, m, fixture.count);
            EXPECT_EQ(actual, expected) << "attributes " << attributes << " padding " << padding;
            // Equal buffers have just been checked, so measuring the plain output covers both.
            EXPECT_EQ(WrittenBytes(expected), size_t(OutputVertexSize(fixture.layout)) * fixture.count)
                << "attributes " << attributes;
        }
    }
}

TEST(TransformVertices, PlainFormWritesThePackedVertex)
{
    const Matrix4x4f m = SampleMatrix();

    // Positions and colours: 16 bytes per vertex, the colour bytes unchanged.
    const VertexFixture colored(PackedLayout(kColor), 3, 1);
    // The false argument selects TransformVerticesStrided. Results are checked against the matrix
    // methods themselves, which would expose an error that both entry points share.
    const std::vector<Byte> out = colored.Run(false, m, 3);
    ASSERT_EQ(WrittenBytes(out), 3u * 16u);
    for (int i = 0; i < 3; ++i)
    {
        const Byte* vertex = &colored.vertices[size_t(i) * colored.layout.stride];
        EXPECT_EQ(ReadVector3(&out[i * 16]), m.MultiplyPoint3(ReadVector3(vertex)));
        EXPECT_EQ(std::memcmp(&out[i * 16 + 12], vertex + 12, 4), 0);
    }

    // Normals, uv0 and tangents: 12 + 12 + 8 + 16 = 48 bytes; tangent w copied.
    const VertexFixture full(PackedLayout(kNormal | kUV0 | kTangent), 2, 2);
    const std::vector<Byte> packed = full.Run(false, m, 2);
    ASSERT_EQ(WrittenBytes(packed), 2u * 48u);
    // Looking at the second vertex also checks the step from one vertex to the next, on the input
    // and the output side.
    const Byte* second = &full.vertices[size_t(full.layout.stride)];
    const Byte* outSecond = &packed[48];
    EXPECT_EQ(ReadVector3(outSecond), m.MultiplyPoint3(ReadVector3(second)));
    EXPECT_EQ(ReadVector3(outSecond + 12), m.MultiplyVector3(ReadVector3(second + 12)));
    EXPECT_EQ(std::memcmp(outSecond + 24, second + 24, 8), 0);
    EXPECT_EQ(ReadVector3(outSecond + 32), m.MultiplyVector3(ReadVector3(second + 32)));
    // The tangent starts at 32, so its w is at 32 + 12 = 44.
    EXPECT_EQ(std::memcmp(outSecond + 44, second + 44, 4), 0);
}

TEST(TransformVertices, ColoursAndSecondUVWithoutFirstUV)
{
    // Colour at 12 and uv1 at 16 leave no gap where uv0 would be, so the packed output has the
    // same offsets as the input.
    Layout layout;
    layout.color = 12;
    layout.uv1 = 16;
    layout.stride = 24;
    const VertexFixture fixture(layout, 5, 3);
    const Matrix4x4f m = SampleMatrix();
    const std::vector<Byte> out = fixture.Run(false, m, 5);
    EXPECT_EQ(out, fixture.Run(true, m, 5));
    ASSERT_EQ(WrittenBytes(out), 5u * 24u);
    // The 12 bytes compared are the 4 of the colour and the 8 of uv1 in the second vertex.
    EXPECT_EQ(std::memcmp(&out[24 + 12], &fixture.vertices[24 + 12], 12), 0) << "position, colour, uv1";
}

// The vector routines read the normal right after the position and the copied attributes as one
// run; layouts that differ must still give the plain result.
TEST(TransformVertices, LayoutsTheVectorPathCannotReadTakeThePlainPath)
{
    struct Case { const char* name; Layout layout; };
    Layout normalAfterColor;   // position, colour, normal
    normalAfterColor.color = 12;
    normalAfterColor.normal = 16;
    normalAfterColor.stride = 28;
    Layout separateStreams;    // normals in a stream of their own, same stride
    // Byte 192 lies beyond the 9 * 12 = 108 bytes of positions used below, so the two streams do
    // not overlap.
    separateStreams.normal = 16 * 12;
    separateStreams.stride = 12;
    // The spare bytes 28 to 31 sit between colour and uv0 and must not appear in the output.
    Layout gapBeforeUV0;       // position, normal, colour, 4 spare bytes, uv0
    gapBeforeUV0.normal = 12;
    gapBeforeUV0.color = 24;
    gapBeforeUV0.uv0 = 32;
    gapBeforeUV0.stride = 40;
    Layout swappedUVs;         // position, uv1, uv0
    swappedUVs.uv1 = 12;
    swappedUVs.uv0 = 20;
    swappedUVs.stride = 28;
    Layout tangentWithoutNormal;
    tangentWithoutNormal.tangent = 12;
    tangentWithoutNormal.stride = 28;
    const Case cases[] = {{"normal after colour", normalAfterColor},
                          {"gap before uv0", gapBeforeUV0},
                          {"uv1 before uv0", swappedUVs},
                          {"tangent without normal", tangentWithoutNormal},
                          {"separate normal stream", separateStreams}};

    const Matrix4x4f m = SampleMatrix();
    for (const Case& c : cases)
    {
        // Only the output is compared; which path produced it is not observed.
        const VertexFixture fixture(c.layout, 9, 4);
        const std::vector<Byte> out = fixture.Run(false, m, 9);
        EXPECT_EQ(out, fixture.Run(true, m, 9)) << c.name;
        EXPECT_EQ(WrittenBytes(out), size_t(OutputVertexSize(c.layout)) * 9) << c.name;
    }

    // The normal really comes from its own offset, not from the bytes after the position.
    const VertexFixture fixture(normalAfterColor, 1, 5);
    const std::vector<Byte> out = fixture.Run(false, m, 1);
    // The input has colour at 12 and normal at 16, while the output has the normal at 12 and the
    // colour at 24.
    EXPECT_EQ(ReadVector3(&out[12]), m.MultiplyVector3(ReadVector3(&fixture.vertices[16])));
    EXPECT_EQ(std::memcmp(&out[24], &fixture.vertices[12], 4), 0);
}

TEST(TransformVertices, NoVerticesWriteNothing)
{
    const Matrix4x4f m = SampleMatrix();
    for (int attributes = 0; attributes < 32; ++attributes)
    {
        const VertexFixture fixture(PackedLayout(attributes), 4, 6);
        // The fixture holds four real vertices, so a count wrongly taken as positive would leave
        // visible output. Negative counts must behave like zero.
        for (int count : {0, -1})
        {
            EXPECT_EQ(WrittenBytes(fixture.Run(false, m, count)), 0u) << attributes << " count " << count;
            EXPECT_EQ(WrittenBytes(fixture.Run(true, m, count)), 0u) << attributes << " count " << count;
        }
    }

    // The vector routines themselves transform nothing for an empty range.
    const VertexFixture fixture(PackedLayout(kNormal | kColor | kTangent), 1, 7);
    std::vector<Byte> output(64, kGuard);
    const void* positions = fixture.At(0);
    // The same pointer serves as begin and end. This variant copies no attributes, so its third
    // argument can be null; the calls below pass the colour at 24 and the tangent at 28.
    s_TransformVertices_Strided_XYZ_0_NEON(positions, positions, nullptr, m.GetPtr(), output.data(), fixture.layout.stride);
    s_TransformVertices_Strided_XYZN_1_NEON(positions, positions, fixture.At(24), m.GetPtr(), output.data(), fixture.layout.stride);
    s_TransformVertices_Strided_XYZNT_1_NEON(positions, positions, fixture.At(24), m.GetPtr(), output.data(),
                                             fixture.layout.stride, fixture.At(28));
    EXPECT_EQ(WrittenBytes(output), 0u);
}

TEST(TransformVertices, EachVectorRoutineMatchesThePlainForm)
{
    // The arguments are begin, end, first copied attribute, matrix, output and stride. The tangent
    // routines take the tangent pointer last.
    typedef void (*Routine)(const void*, const void*, const void*, const float*, void*, int);
    typedef void (*TangentRoutine)(const void*, const void*, const void*, const float*, void*, int, const void*);
    const Routine positionOnly[6] = {s_TransformVertices_Strided_XYZ_0_NEON, s_TransformVertices_Strided_XYZ_1_NEON,
                                     s_TransformVertices_Strided_XYZ_2_NEON, s_TransformVertices_Strided_XYZ_3_NEON,
                                     s_TransformVertices_Strided_XYZ_4_NEON, s_TransformVertices_Strided_XYZ_5_NEON};
    const Routine withNormal[6] = {s_TransformVertices_Strided_XYZN_0_NEON, s_TransformVertices_Strided_XYZN_1_NEON,
                                   s_TransformVertices_Strided_XYZN_2_NEON, s_TransformVertices_Strided_XYZN_3_NEON,
                                   s_TransformVertices_Strided_XYZN_4_NEON, s_TransformVertices_Strided_XYZN_5_NEON};
    const TangentRoutine withTangent[6] = {
        s_TransformVertices_Strided_XYZNT_0_NEON, s_TransformVertices_Strided_XYZNT_1_NEON,
        s_TransformVertices_Strided_XYZNT_2_NEON, s_TransformVertices_Strided_XYZNT_3_NEON,
        s_TransformVertices_Strided_XYZNT_4_NEON, s_TransformVertices_Strided_XYZNT_5_NEON};
    // Variant k copies: colour when odd, then one (k = 2, 3) or two (k = 4, 5) uv sets.
    const int copiedAttributes[6] = {0, kColor, kUV0, kColor | kUV0, kUV0 | kUV1, kColor | kUV0 | kUV1};

    const Matrix4x4f m = SampleMatrix();
    for (int mode = 0; mode < 3; ++mode)
    {
        for (int k = 0; k < 6; ++k)
        {
            // Mode 0 has positions only, mode 1 adds normals and mode 2 adds normals and tangents.
            // Mode 2 with k = 5 therefore sets all five bits.
            const int attributes = copiedAttributes[k] | (mode >= 1 ? kNormal : 0) | (mode == 2 ? kTangent : 0);
            const VertexFixture fixture(PackedLayout(attributes), 11, 100 + k);
            const Layout& l = fixture.layout;
            // Copied attributes are read as one run, so the routine needs only the first one's
            // offset. For k = 0 all three are -1 and At returns null.
            const int extraOffset = l.color >= 0 ? l.color : (l.uv0 >= 0 ? l.uv0 : l.uv1);
            const void* begin = fixture.At(0);
            const void* end = &fixture.vertices[size_t(l.stride) * fixture.count];

            // This has to be the same size as the buffer Run returns, guard included, or the
            // vectors below could never be equal.
            std::vector<Byte> output(size_t(OutputVertexSize(l)) * fixture.count + 64, kGuard);
            if (mode == 0)
                positionOnly[k](begin, end, fixture.At(extraOffset), m.GetPtr(), output.data(), l.stride);
            else if (mode == 1)
                withNormal[k](begin, end, fixture.At(extraOffset), m.GetPtr(), output.data(), l.stride);
            else
                withTangent[k](begin, end, fixture.At(extraOffset), m.GetPtr(), output.data(), l.stride, fixture.At(l.tangent));
            EXPECT_EQ(output, fixture.Run(true, m, fixture.count)) << "mode " << mode << " variant " << k;
        }
    }
}
