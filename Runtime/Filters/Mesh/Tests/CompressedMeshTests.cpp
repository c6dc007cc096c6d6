/*
 * Checks that mesh channels survive being packed into bit vectors, within the error their bit
 * widths allow, and that damaged vectors are refused. Well-formed cases go from MeshChannels
 * through Compress and Decompress. Damaged ones are put together from single vectors by
 * PackedParts, or from raw bytes, and read as a whole mesh before unpacking. The last test replays
 * stored fuzz inputs through RunCompressedMeshInput.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Filters/Mesh/Tests/CompressedMeshFuzzInput.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TransferValueSupport.h"
#include "Tests/Support/KeptFuzzInputs.h"

namespace
{
// Bone indices run from 10 to 13 in every slot, used or not, so an index that was packed can be
// told from the 0 of a slot left unfilled.
PackedSkinInfluence Influence(float w0, float w1, float w2, float w3)
{
    PackedSkinInfluence influence;
    const float weights[4] = {w0, w1, w2, w3};
    for (int i = 0; i < 4; ++i)
    {
        influence.weight[i] = weights[i];
        influence.boneIndex[i] = 10 + i;
    }
    return influence;
}

std::vector<std::uint32_t> Ints(const PackedBitVectorInt& vector)
{
    std::vector<std::uint32_t> out(vector.GetNumItems());
    // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
    // function.
    EXPECT_TRUE(vector.UnpackInts(out.data()));
    return out;
}

template <class Index>
std::vector<std::uint8_t> IndexBytes(const std::vector<Index>& indices)
{
    std::vector<std::uint8_t> bytes(indices.size() * sizeof(Index));
    std::memcpy(bytes.data(), indices.data(), bytes.size());
    return bytes;
}

// A triangle pair with every packed channel.
MeshChannels Quad()
{
    MeshChannels mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, -1}};
    mesh.uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Normals and the xyz of tangents have unit length, since unpacking rebuilds z from x and y.
    // The signs of z and w vary to cover positive, zero and negative.
    mesh.normals = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0.6f, -0.8f}, {0, 0, -1}};
    mesh.tangents = {{1, 0, 0, 1}, {0.8f, 0, -0.6f, -1}, {1, 0, 0, 0}, {0, 0.6f, 0.8f, 1}};
    mesh.skin = {Influence(1, 0, 0, 0), Influence(0.5f, 0.5f, 0, 0), Influence(0.5f, 0.25f, 0.25f, 0),
                 Influence(0.25f, 0.25f, 0.25f, 0.25f)};
    mesh.indexBuffer = IndexBytes(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3});
    return mesh;
}

// Bytes of a compressed mesh made of the given vectors, in transfer order.
struct PackedParts
{
    // The vectors are public so that a test can give them counts that contradict each other.
    PackedBitVectorFloat vertices, uv, bindPoses, normals, tangents;
    PackedBitVectorInt weights, normalSigns, tangentSigns, boneIndices, triangles;

    // Joins the ten written vectors and reads them as one mesh. The list must follow the mesh's
    // transfer order, because the bytes carry no field names to match on.
    CompressedMesh Read()
    {
        Bytes bytes;
        for (const Bytes& part : {WriteValue(vertices), WriteValue(uv), WriteValue(bindPoses), WriteValue(normals),
                                  WriteValue(tangents), WriteValue(weights), WriteValue(normalSigns),
                                  WriteValue(tangentSigns), WriteValue(boneIndices), WriteValue(triangles)})
            bytes.insert(bytes.end(), part.begin(), part.end());
        CompressedMesh mesh;
        EXPECT_TRUE(ReadValue(mesh, bytes));
        return mesh;
    }
};

TEST(CompressedMeshes, ChannelsComeBackQuantisedAndIndicesExactly)
{
    const MeshChannels source = Quad();
    CompressedMesh packed;
    CompressedMesh::Compress(packed, source, 1);
    EXPECT_EQ(20, packed.GetVertices().GetBitSize());
    EXPECT_EQ(16, packed.GetUV().GetBitSize());  // range 1 widens by nothing
    EXPECT_EQ(8, packed.GetNormals().GetBitSize());
    EXPECT_EQ((std::vector<std::uint32_t>{1, 1, 0, 0}), Ints(packed.GetNormalSigns()));
    // Two signs per tangent, z then w, with 1 only for values above zero. The second tangent has z
    // -0.6 and w -1, giving 0, 0; the last has 0.8 and 1, giving 1, 1.
    EXPECT_EQ((std::vector<std::uint32_t>{0, 1, 0, 0, 0, 0, 1, 1}), Ints(packed.GetTangentSigns()));
    // One weight 1; 0.5 + 0.5 corrected to 31; 15, 7, 7 with the fourth bone implied; 7, 7, 7 and
    // the fourth.
    EXPECT_EQ((std::vector<std::uint32_t>{31, 15, 16, 15, 7, 7, 7, 7, 7}), Ints(packed.GetWeights()));
    // A vertex whose weights reach 31 early stores just the bones it used: one for the first, two
    // for the second. Three weights below 31 in total bring a fourth bone, even for the third
    // vertex, whose fourth source weight was 0.
    EXPECT_EQ((std::vector<std::uint32_t>{10, 10, 11, 10, 11, 12, 13, 10, 11, 12, 13}),
              Ints(packed.GetBoneIndices()));

    MeshChannels read;
    read.uv1 = {{7, 7}};  // left as it was: only one UV set is packed
    ASSERT_TRUE(CompressedMesh::Decompress(packed, read));
    EXPECT_EQ(source.indexBuffer, read.indexBuffer);
    ASSERT_EQ(4u, read.vertices.size());
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // Positions share one range over x, y and z, here from -1 to 2. The tolerance of 6 / (2^20
        // - 1) is two quantisation steps of that range of 3.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(source.vertices[i][c], read.vertices[i][c], 6.0f / ((1 << 20) - 1));
        EXPECT_NEAR(source.uv0[i].x, read.uv0[i].x, 1.0f / 65535);
        EXPECT_NEAR(source.uv0[i].y, read.uv0[i].y, 1.0f / 65535);
        // z is rebuilt from unit length with the stored sign.
        for (int c = 0; c < 3; ++c)
        {
            // The tolerance is wide because a small error in x grows in a rebuilt z near zero: x
            // at 254/255 instead of 1 already gives a z of about 0.09.
            EXPECT_NEAR(source.normals[i][c], read.normals[i][c], 0.1f);
            EXPECT_NEAR(source.tangents[i][c], read.tangents[i][c], 0.1f);
        }
        EXPECT_FLOAT_EQ(std::sqrt(1 - read.normals[i].x * read.normals[i].x - read.normals[i].y * read.normals[i].y),
                        std::fabs(read.normals[i].z));
    }
    EXPECT_EQ((std::vector<Vector2f>{{7, 7}}), read.uv1);
    EXPECT_TRUE(read.normals[3].z < 0);
    EXPECT_EQ(-1.0f, read.tangents[2].w);  // w = 0 is not positive
    EXPECT_EQ(1.0f, read.tangents[3].w);

    // The fourth weight is what the others leave of 31. The third vertex stores 15, 7 and 7, which
    // make 29, so its fourth bone comes back with 2/31 although its source weight was 0.
    const struct
    {
        float weight[4];
        int bone[4];
    } skins[] = {{{1, 0, 0, 0}, {10, 0, 0, 0}},
                 {{15 / 31.0f, 16 / 31.0f, 0, 0}, {10, 11, 0, 0}},
                 {{15 / 31.0f, 7 / 31.0f, 7 / 31.0f, 2 / 31.0f}, {10, 11, 12, 13}},
                 {{7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}, {10, 11, 12, 13}}};
    ASSERT_EQ(4u, read.skin.size());
    for (size_t v = 0; v < 4; ++v)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_FLOAT_EQ(skins[v].weight[j], read.skin[v].weight[j]) << v << " " << j;
            EXPECT_EQ(skins[v].bone[j], read.skin[v].boneIndex[j]) << v << " " << j;
        }
    }
}

TEST(CompressedMeshes, IndexWidthsUVSetsAndLevels)
{
    // 32-bit indices stay 32-bit; a trailing partial index is dropped.
    MeshChannels wide;
    wide.use16BitIndices = false;
    wide.vertices = {{0, 0, 0}, {0, 0, 0}};
    // 70000 lies between 2^16 and 2^17, so every index takes 17 bits.
    wide.indexBuffer = IndexBytes(std::vector<std::uint32_t>{70000, 1, 0});
    wide.indexBuffer.push_back(9);
    CompressedMesh packed;
    CompressedMesh::Compress(packed, wide, 2);
    EXPECT_EQ(17, packed.GetTriangles().GetBitSize());
    MeshChannels read;
    // The reader has to set the width before unpacking, because none of the ten packed vectors
    // records it.
    read.use16BitIndices = false;
    ASSERT_TRUE(CompressedMesh::Decompress(packed, read));
    EXPECT_EQ(IndexBytes(std::vector<std::uint32_t>{70000, 1, 0}), read.indexBuffer);

    // The UV width grows with the range: 3.0 takes 18 bits, 0.5 takes 15; two sets share a range
    // and come back as two sets.
    const struct
    {
        std::vector<Vector2f> uv0, uv1;
        int level;
        int bits;
    } uvCases[] = {{{{0, 0}, {3, 1}}, {}, 1, 18},
                   {{{0, 0}, {0.5f, 0.25f}}, {}, 3, 15},
                   {{{0, 0}, {1, 1}}, {{0, 0}, {2, 2}}, 2, 17},
                   {{{0, 0}, {3, 1}}, {}, 0, 2}};
    // Levels 1 to 3 start from 16 bits and add ceil(log2(range)): range 3 adds 2, range 0.5 takes
    // 1 away and range 2 adds 1. Level 0 starts from 0 bits, so range 3 leaves just 2.
    for (const auto& c : uvCases)
    {
        MeshChannels mesh;
        mesh.vertices = {{0, 0, 0}, {1, 1, 1}};
        mesh.uv0 = c.uv0;
        mesh.uv1 = c.uv1;
        CompressedMesh::Compress(packed, mesh, c.level);
        EXPECT_EQ(c.bits, packed.GetUV().GetBitSize()) << c.level;
        MeshChannels back;
        ASSERT_TRUE(CompressedMesh::Decompress(packed, back));
        EXPECT_EQ(mesh.uv1.size(), back.uv1.size());
        ASSERT_EQ(2u, back.uv0.size());
        // Values at the top of the range come back almost exactly. In the third case 1 lies inside
        // a range of 2, where truncation can lose up to one step, which is this tolerance.
        EXPECT_NEAR(c.uv0[1].x, back.uv0[1].x, 2.0f / ((1 << c.bits) - 1));
    }

    // Outside levels 1 to 3 positions keep no bits: they all come back as the smallest value.
    MeshChannels mesh;
    mesh.vertices = {{1, 2, 3}, {4, 5, 6}};
    CompressedMesh::Compress(packed, mesh, 4);
    // Positions are not widened by their range as UVs are: the range of 5 here would otherwise
    // have added 3 bits.
    EXPECT_EQ(0, packed.GetVertices().GetBitSize());
    ASSERT_TRUE(CompressedMesh::Decompress(packed, read));
    EXPECT_EQ((std::vector<Vector3f>{{1, 1, 1}, {1, 1, 1}}), read.vertices);
}

// Dropping the set does not count as a failure: the UV vector is empty, Decompress still succeeds
// and the log alone tells of the loss.
TEST(CompressedMeshes, UV1WithoutUV0IsDroppedWithAnError)
{
    MeshChannels mesh;
    mesh.vertices = {{0, 0, 0}};
    mesh.uv1 = {{0.5f, 0.5f}};
    CompressedMesh packed;
    ScopedLogCapture log;
    CompressedMesh::Compress(packed, mesh, 1);
    EXPECT_TRUE(log.HasError("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                             "UVs will be dropped."));
    EXPECT_EQ(0u, packed.GetUV().GetNumItems());
    MeshChannels read;
    ASSERT_TRUE(CompressedMesh::Decompress(packed, read));
    EXPECT_TRUE(read.uv0.empty());
    EXPECT_TRUE(read.uv1.empty());
}

// Comparing the bytes of a second write covers all ten vectors without looking into them. The type
// tree then pins the field names and their order, on which stored meshes depend.
TEST(CompressedMeshes, WritesAndReadsTheTenVectorsInTransferOrder)
{
    CompressedMesh packed;
    CompressedMesh::Compress(packed, Quad(), 1);
    Bytes bytes = WriteValue(packed);
    CompressedMesh read;
    ASSERT_TRUE(ReadValue(read, bytes));
    EXPECT_EQ(bytes, WriteValue(read));

    TypeTree tree;
    ValueTypeTree(packed, tree);
    EXPECT_EQ("CompressedMesh", tree.m_Type);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name);
    EXPECT_EQ((std::vector<std::string>{"m_Vertices", "m_UV", "m_BindPoses", "m_Normals", "m_Tangents", "m_Weights",
                                        "m_NormalSigns", "m_TangentSigns", "m_BoneIndices", "m_Triangles"}),
              fields);

    // Bind poses are never packed, but packed ones are read: 16 floats each.
    PackedParts parts;
    std::vector<float> pose(16);
    // Ones at elements 0, 5, 10 and 15, zeros elsewhere. With a range of 1, a single bit per float
    // keeps these values exactly.
    for (int i = 0; i < 16; ++i)
        pose[i] = static_cast<float>(i % 5 == 0);
    parts.bindPoses.PackFloats(pose.data(), 16, 1, false);
    MeshChannels channels;
    ASSERT_TRUE(CompressedMesh::Decompress(parts.Read(), channels));
    ASSERT_EQ(1u, channels.bindPoses.size());
    EXPECT_EQ(Matrix4x4f().GetPtr()[5], channels.bindPoses[0].GetPtr()[5]);
    EXPECT_EQ(0.0f, channels.bindPoses[0].GetPtr()[1]);
}

// Packed channels whose counts disagree with the vertex count, or vectors that do not hold their
// items, leave their channel empty; the rest of the mesh still comes back.
TEST(CompressedMeshes, InconsistentChannelsAreLeftEmpty)
{
    const float three[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // three vertices
    const std::uint32_t ones[] = {1, 1, 1};
    const struct
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. Each damages
        // one channel of a mesh that has valid positions and indices.
        void (*damage)(PackedParts&);
    } cases[] = {
        {"normals of two vertices", [](PackedParts& p) {
             // Normals are stored as x, y pairs, so four floats describe two vertices where the
             // mesh has three.
             const float xy[] = {0, 0, 0, 0};
             p.normals.PackFloats(xy, 4, 8, false);
         }},
        {"normal signs missing", [](PackedParts& p) {
             // Six floats fit three vertices, but the sign vector stays empty and z cannot be
             // rebuilt.
             const float xy[] = {0, 0, 0, 0, 0, 0};
             p.normals.PackFloats(xy, 6, 8, false);
         }},
        {"tangent signs of one per tangent", [](PackedParts& p) {
             // Three tangents need six signs, for z and w each; only three are given.
             const float xy[] = {0, 0, 0, 0, 0, 0};
             const std::uint32_t signs[] = {1, 1, 1};
             p.tangents.PackFloats(xy, 6, 8, false);
             p.tangentSigns.PackInts(signs, 3);
         }},
        {"weights of more vertices than there are", [](PackedParts& p) {
             // A weight of 31 completes its vertex, so the four weights describe four vertices.
             const std::uint32_t weights[] = {31, 31, 31, 31};
             const std::uint32_t bones[] = {0, 0, 0, 0};
             p.weights.PackInts(weights, 4);
             p.boneIndices.PackInts(bones, 4);
         }},
        {"fewer bone indices than weights", [](PackedParts& p) {
             const std::uint32_t weights[] = {15, 7, 7};
             const std::uint32_t bones[] = {0, 0, 0};  // the implied fourth bone is missing
             p.weights.PackInts(weights, 3);
             p.boneIndices.PackInts(bones, 3);
         }},
        {"UVs of two vertices", [](PackedParts& p) {
             // Three vertices need six floats for one UV set or twelve for two; four fit neither.
             const float uv[] = {0, 0, 1, 1};
             p.uv.PackFloats(uv, 4, 16, false);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedParts parts;
        parts.vertices.PackFloats(three, 9, 20, false);
        parts.triangles.PackInts(ones, 3);
        c.damage(parts);
        MeshChannels read;
        // False reports that some channel was refused, not that nothing was unpacked. Positions
        // and indices still come back, the three indices as six bytes at 16 bits each.
        EXPECT_FALSE(CompressedMesh::Decompress(parts.Read(), read));
        EXPECT_EQ(3u, read.vertices.size());
        EXPECT_EQ(6u, read.indexBuffer.size());
        EXPECT_TRUE(read.normals.empty());
        EXPECT_TRUE(read.tangents.empty());
        EXPECT_TRUE(read.skin.empty());
        EXPECT_TRUE(read.uv0.empty());
    }

    // Vectors whose data is shorter than their items, and zero-bit vectors announcing more items
    // than any mesh has, are not unpacked at all.
    for (const Bytes& vertices :
         {ByteList().Int(9).Float(1).Float(0).Int(2).Byte(1).Byte(2).Pad().Byte(20).Pad().bytes,
          ByteList().Int(0x7fffffff).Float(0).Float(0).Int(0).Byte(0).Pad().bytes,
          ByteList().Int((1 << 20) + 3).Float(0).Float(0).Int(0).Byte(0).Pad().bytes})
    {
        // The first case announces nine items of 20 bits, which need 23 bytes, but holds two.
        // Items of zero bits need no bytes at all, so a check of the data size alone would accept
        // the huge counts of the other two; the item count itself has to be limited.
        Bytes bytes = vertices;
        // Nine empty vectors complete the mesh, so the positions are the only damaged part.
        PackedParts empty;
        for (const Bytes& part : {WriteValue(empty.uv), WriteValue(empty.bindPoses), WriteValue(empty.normals),
                                  WriteValue(empty.tangents), WriteValue(empty.weights), WriteValue(empty.normalSigns),
                                  WriteValue(empty.tangentSigns), WriteValue(empty.boneIndices),
                                  WriteValue(empty.triangles)})
            bytes.insert(bytes.end(), part.begin(), part.end());
        CompressedMesh damaged;
        // Reading accepts the damaged vectors; it is Decompress that must refuse them.
        ASSERT_TRUE(ReadValue(damaged, bytes));
        MeshChannels read;
        EXPECT_FALSE(CompressedMesh::Decompress(damaged, read));
        EXPECT_TRUE(read.vertices.empty());
    }
}

// Fixtures/CompressedMeshInputs holds every input the packed-mesh fuzz target ever stopped on;
// each must be read, unpacked (or refused) and packed again without harm.
TEST(CompressedMeshInputs, KeptInputsUnpackAndPackWithoutHarm)
{
    const std::vector<KeptFuzzInput> inputs =
        ReadKeptFuzzInputs("Runtime/Filters/Mesh/Tests/Fixtures/CompressedMeshInputs");
    // A missing or empty folder would otherwise let the test pass without running a single input.
    ASSERT_FALSE(inputs.empty());
    for (const KeptFuzzInput& input : inputs)
    {
        SCOPED_TRACE(input.path);
        ScopedLogCapture log;
        // True means only that the bytes were read as a mesh, so an input that no longer gets as
        // far as unpacking is noticed. Beyond that, an input passes by running to the end.
        EXPECT_TRUE(RunCompressedMeshInput(input.data(), input.size()));
    }
}
}  // namespace
