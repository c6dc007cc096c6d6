// Meshes: editing limits and their messages, strips, sub-mesh ranges, skin weights, the stored
// form, and what is repaired when a mesh read from a file is woken.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tests/Support/SourceTree.h"

namespace
{
// Gives each test a fresh empty mesh and frees every mesh the test made, including those it read
// from a file and added to the list.
class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come first, because NewMesh creates its object through the class registry.
        RegisterMeshTestClassesOnce();
        m_Mesh = NewMesh();
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Made)
            Object::DestroyAndDelete(mesh);
    }
    Mesh* NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        // Wakes the mesh as one made in memory; tests that want the checks for loaded data call
        // Awake(1) themselves later.
        mesh->Awake(4);
        m_Made.push_back(mesh);
        return mesh;
    }
    // A quad of four vertices, uv and normals, and its two triangles in sub-mesh 0.
    void MakeQuad(Mesh& mesh)
    {
        const Vector3f v[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const Vector2f uv[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        const std::int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        // Vertices go first: the uv length is compared with their count and the triangle indices
        // are checked against it. A failed ASSERT here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(mesh.SetVertices(v, 4));
        ASSERT_TRUE(mesh.SetUV(uv, 4));
        ASSERT_TRUE(mesh.SetTriangles(triangles, 6, 0, false));
    }

    // Also listed in m_Made, which is where it is freed.
    Mesh* m_Mesh;
    std::vector<Mesh*> m_Made;
};

TEST_F(MeshTest, VertexCountsUpTo65535AreAcceptedAndLargerOnesRefusedWithTheMessage)
{
    struct Case
    {
        unsigned count;
        bool accepted;
    };
    // The two cases sit on either side of the limit. A refused call must leave the new mesh with
    // no vertices, and an accepted one must not log the message.
    for (const Case& c : {Case{65535, true}, Case{65536, false}})
    {
        Mesh* mesh = NewMesh();
        const std::vector<Vector3f> vertices(c.count, Vector3f(1, 2, 3));
        ScopedLogCapture log;
        EXPECT_EQ(mesh->SetVertices(vertices.data(), c.count), c.accepted) << c.count;
        EXPECT_EQ(mesh->GetVertexCount(), c.accepted ? c.count : 0u);
        EXPECT_EQ(log.HasError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."),
                  !c.accepted);
    }
}

TEST_F(MeshTest, ChannelsOfTheWrongLengthAndBadIndicesAreRefusedWithTheirMessages)
{
    MakeQuad(*m_Mesh);
    const Vector2f shortUV[3] = {};
    // Serves two cases: all four entries are not a multiple of 3, while the first three are valid
    // indices aimed at sub-mesh 1, which does not exist.
    const std::int32_t four[4] = {0, 1, 2, 3};
    // Index 4 is one past the last of the quad's four vertices.
    const std::int32_t outside[3] = {0, 1, 4};
    // Two vertices are too few, as the quad's triangles use indices up to 3.
    const Vector3f fewer[2] = {};
    // Lambdas that capture nothing convert to plain function pointers, so the edits fit in a
    // table. Each one casts data back to the type its case supplies.
    struct Case
    {
        bool (*edit)(Mesh&, const void*);
        const void* data;
        const char* message;
    };
    const Case cases[] = {
        {[](Mesh& m, const void* d) { return m.SetUV(static_cast<const Vector2f*>(d), 3); }, shortUV,
         "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."},
        {[](Mesh& m, const void* d) { return m.SetTriangles(static_cast<const std::int32_t*>(d), 4, 0, false); }, four,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {[](Mesh& m, const void* d) { return m.SetTriangles(static_cast<const std::int32_t*>(d), 3, 0, false); },
         outside, "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {[](Mesh& m, const void* d) { return m.SetTriangles(static_cast<const std::int32_t*>(d), 3, 1, false); }, four,
         "Failed setting triangles. Submesh index is out of bounds."},
        {[](Mesh& m, const void* d) { return m.SetVertices(static_cast<const Vector3f*>(d), 2); }, fewer,
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array."},
    };
    // The cases share one mesh, which works because a refused edit changes nothing; the checks
    // after the loop confirm that.
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(c.edit(*m_Mesh, c.data)) << c.message;
        EXPECT_TRUE(log.HasError(c.message)) << c.message;
    }
    std::vector<std::uint32_t> triangles;
    m_Mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(m_Mesh->GetVertexCount(), 4u);
}

TEST_F(MeshTest, StripsReadBackAsTrianglesWithOddWindowsFlippedAndDegenerateOnesDropped)
{
    MakeQuad(*m_Mesh);
    struct Case
    {
        std::vector<std::int32_t> strip;
        std::vector<std::uint32_t> triangles;
    };
    // In the first strip the windows are (0 1 2) and (1 2 3), and the second is odd, so it reads
    // back as (2 1 3). In the last strip the windows (0 1 1) and (1 1 2) are dropped, yet still
    // count for parity: (1 2 3) is window 2, so it is not flipped.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2}, {0, 1, 2}},
        {{0, 1, 1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_Mesh->SetTriangles(c.strip.data(), unsigned(c.strip.size()), 0, true));
        std::vector<std::uint32_t> triangles;
        m_Mesh->GetTriangles(triangles);
        EXPECT_EQ(triangles, c.triangles);
        // Counts only the triangles that survive, so the three strips give 2, 1 and 1.
        EXPECT_EQ(m_Mesh->GetSubMesh(0).triangleCount, c.triangles.size() / 3);
        EXPECT_EQ(m_Mesh->GetSubMesh(0).isTriStrip, 2u);
    }
}

TEST_F(MeshTest, GrowingOneSubMeshMovesTheNextOneAndKeepsItsIndices)
{
    MakeQuad(*m_Mesh);
    m_Mesh->SetSubMeshCount(2);
    const std::int32_t second[3] = {1, 2, 3};
    ASSERT_TRUE(m_Mesh->SetTriangles(second, 3, 1, false));
    // The quad's six indices take two bytes each, so the second sub-mesh starts at byte 12. Nine
    // indices in the first push it to 18 below.
    EXPECT_EQ(m_Mesh->GetSubMesh(1).firstByte, 12u);
    const std::int32_t longer[9] = {0, 1, 2, 0, 2, 3, 0, 1, 3};
    ASSERT_TRUE(m_Mesh->SetTriangles(longer, 9, 0, false));
    EXPECT_EQ(m_Mesh->GetSubMesh(1).firstByte, 18u);
    std::vector<std::uint32_t> triangles;
    m_Mesh->GetSubMeshTriangles(triangles, 1);
    EXPECT_EQ(triangles, (std::vector<std::uint32_t>{1, 2, 3}));
    // The vertex range runs from the lowest to the highest index used: 1 to 3 is three vertices
    // starting at 1.
    EXPECT_EQ(m_Mesh->GetSubMesh(1).firstVertex, 1u);
    EXPECT_EQ(m_Mesh->GetSubMesh(1).vertexCount, 3u);
}

TEST_F(MeshTest, TwoBoneWeightsAreRescaledAndAZeroSumGivesTheFirstBoneEverything)
{
    const Vector3f v[2] = {};
    ASSERT_TRUE(m_Mesh->SetVertices(v, 2));
    // The added entries start out zeroed, so the second vertex has no weight at all until
    // GetSkinInfluence supplies one.
    m_Mesh->m_Skin.resize(2);
    m_Mesh->m_Skin[0].weight[0] = 0.6f;
    m_Mesh->m_Skin[0].weight[1] = 0.2f;
    m_Mesh->m_Skin[1].boneIndex[0] = 3;
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(m_Mesh->GetSkinInfluence(2));
    // The sum is 0.8, so 0.6 becomes 0.75 and 0.2 becomes 0.25.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[1].weight[0], 1.0f);
    EXPECT_EQ(two[1].weight[1], 0.0f);
    // The repaired weight goes to the bone the vertex already named, not to bone 0.
    EXPECT_EQ(two[1].boneIndex[0], 3);
}

TEST_F(MeshTest, TheStoredFormRoundTripsByteForByteWithAnIndexBufferThatNeedsRealigning)
{
    MakeQuad(*m_Mesh);
    const std::int32_t one[3] = {0, 2, 1};
    ASSERT_TRUE(m_Mesh->SetTriangles(one, 3, 0, false));  // 6 bytes: the stream realigns after them
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 1, 0)};
    ASSERT_TRUE(m_Mesh->SetColors(colors, 4));
    std::vector<std::uint8_t> first, second;
    ASSERT_TRUE(WriteObjectToVector(*m_Mesh, first));
    Mesh* copy = NewMesh();
    ASSERT_TRUE(ReadObjectFromVector(*copy, first));
    ASSERT_TRUE(WriteObjectToVector(*copy, second));
    // Comparing the bytes of both writes covers all the stored fields at once, without listing
    // them.
    EXPECT_EQ(first, second);
    EXPECT_EQ(copy->m_Colors[2], ColorRGBA32(0, 0, 255, 255));
    // The padding that realigns the stream must not end up in the index buffer: three indices are
    // 6 bytes.
    EXPECT_EQ(copy->GetIndexBuffer().size(), 6u);
}

// Packed at each level, the stored form reads back into the same indices and colours, positions
// within one 20-bit step of their common range, and writes back byte for byte.
TEST_F(MeshTest, ThePackedStoredFormReadsBackWithinOneStepAndWritesBackIdentically)
{
    MakeQuad(*m_Mesh);
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0.6f, 0, -0.8f),
                                 Vector3f(0, 0.6f, 0.8f)};
    ASSERT_TRUE(m_Mesh->SetNormals(normals, 4));
    const ColorRGBAf colors[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(1, 1, 1, 0)};
    ASSERT_TRUE(m_Mesh->SetColors(colors, 4));
    const Vector3f stretched(0.3f, 7.25f, -2.5f);  // a position off the 0..1 grid
    // Written straight into the array, which keeps the other channels and the triangles as they
    // are.
    m_Mesh->m_Vertices[2] = stretched;

    // Written before any compression level is set, as the size that each packed form has to beat.
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(WriteObjectToVector(*m_Mesh, plain));
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        m_Mesh->SetMeshCompression(level);
        std::vector<std::uint8_t> first, second;
        ASSERT_TRUE(WriteObjectToVector(*m_Mesh, first));
        EXPECT_LT(first.size(), plain.size());
        Mesh* copy = NewMesh();
        ScopedLogCapture log;
        ASSERT_TRUE(ReadObjectFromVector(*copy, first));
        // Reading intact packed data must log nothing, not even a warning.
        EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
        EXPECT_EQ(copy->GetIndexBuffer(), m_Mesh->GetIndexBuffer());
        EXPECT_EQ(copy->m_Colors, m_Mesh->m_Colors);
        ASSERT_EQ(copy->GetVertexCount(), 4u);
        ASSERT_EQ(copy->m_UV.size(), 4u);
        ASSERT_EQ(copy->m_Normals.size(), 4u);
        // One range over every component: from -2.5 to 7.25.
        const float step = 9.75f / ((1 << 20) - 1);
        // A step is about 9.3e-6. The uv and normal limits below are looser; for unit normals, a
        // dot product within 0.001 of 1 allows a turn of about 2.6 degrees.
        for (unsigned i = 0; i < 4; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(copy->m_Vertices[i][axis], m_Mesh->m_Vertices[i][axis], step) << i;
            EXPECT_NEAR(copy->m_UV[i].x, m_Mesh->m_UV[i].x, 1e-4f) << i;
            EXPECT_NEAR(Dot(copy->m_Normals[i], m_Mesh->m_Normals[i]), 1.0f, 1e-3f) << i;
        }
        // The level is never set on the copy, so identical bytes also show that it was read back
        // with the mesh.
        ASSERT_TRUE(WriteObjectToVector(*copy, second));
        EXPECT_EQ(first, second);
    }
}

// A packed quad from the writer beside the same body with damaged packed positions.
TEST_F(MeshTest, DamagedPackedDataIsLoggedNamingTheMeshAndItsFile)
{
    std::string description;
    ASSERT_TRUE(ReadFileToString(description, SourceTreePath("Runtime/Filters/Mesh/Tests/Fixtures/DamagedPackedMesh.json")));
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(BuildSerializedFileFromDescription(description, bytes, error)) << error;
    TempFolder folder("vemta-packed-mesh");
    const std::string path = folder.Path() + "/packed.assets";
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), path));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromFile(path, ResourceImageSet(), 16384, 2, 0));

    struct Case
    {
        int pathID;
        unsigned vertexCount;
        bool logged;
    };
    // Object 1 is intact and keeps its four vertices; object 2 is damaged and must end up empty
    // rather than half filled.
    const Case cases[] = {{1, 4, false}, {2, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pathID);
        // Opened before the read, so a message from either reading or waking is caught.
        ScopedLogCapture log;
        Object* object = nullptr;
        bool changed = false;
        // The instance ID is derived from the path ID, so the two objects get different ones:
        // 0x3000002 and 0x3000004.
        file.ReadObject(c.pathID, 0x3000000 + 2 * c.pathID, Object::kCreateObjectDefault, true, &changed, &object);
        ASSERT_NE(object, nullptr);
        Mesh& mesh = static_cast<Mesh&>(*object);
        // Adds the mesh to the list that TearDown destroys, since it did not come from NewMesh.
        m_Made.push_back(&mesh);
        mesh.Awake(1);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertexCount);
        EXPECT_EQ(log.Contains("Mesh 'PackedQuad' in '" + path + "' has damaged compressed data"), c.logged)
            << log.ConsoleText();
    }
}

// What a file says is not trusted: each repair is logged naming the mesh.
TEST_F(MeshTest, WakingALoadedMeshRepairsBadRangesChannelsAndIndicesWithErrorsNamingIt)
{
    // The spoil function damages the finished quad directly, past the setters that would refuse
    // such data. The last field is the index count sub-mesh 0 must have after the repair.
    struct Case
    {
        const char* what;
        void (*spoil)(Mesh&);
        const char* message;
        unsigned drawnIndices;
    };
    // The quad has 6 indices and 4 vertices, so a count of 40 and an index of 9 are both out of
    // range, and the whole sub-mesh is emptied. A short uv channel or a stray byte after the
    // indices leaves the triangles usable, so all 6 remain.
    const Case cases[] = {
        {"sub-mesh past the buffer", [](Mesh& m) { m.GetSubMeshes()[0].indexCount = 40; }, "outside its index buffer",
         0},
        {"index past the vertices", [](Mesh& m) { m.GetIndexBuffer()[2] = 9; }, "referencing vertices it lacks", 0},
        {"short uv channel", [](Mesh& m) { m.m_UV.pop_back(); }, "not as long as its positions", 6},
        {"odd index bytes", [](Mesh& m) { m.GetIndexBuffer().push_back(0); }, "not a whole number of indices", 6},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = NewMesh();
        mesh->SetName("Spoilt");
        MakeQuad(*mesh);
        c.spoil(*mesh);
        ScopedLogCapture log;
        mesh->Awake(1);
        EXPECT_TRUE(log.Contains("Mesh 'Spoilt'")) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.ConsoleText();
        EXPECT_EQ(mesh->GetSubMesh(0).indexCount, c.drawnIndices) << c.what;
        // The repair may drop the channel but must not leave it at a length other than the vertex
        // count.
        EXPECT_TRUE(mesh->m_UV.empty() || mesh->m_UV.size() == mesh->GetVertexCount()) << c.what;
    }
}

// Editing moves the bytes after a sub-mesh and renumbers the later records, so a loaded mesh whose
// records are swapped, leave a gap or overlap is repacked in list order on waking; each sub-mesh
// keeps its own triangles, and later edits stay inside the buffer.
TEST_F(MeshTest, WakingALoadedMeshRepacksSubMeshesThatDoNotFollowEachOther)
{
    // firstBytes replaces the start of each record, and expected lists the triangle that each
    // sub-mesh then names and must still have after repacking.
    struct Case
    {
        const char* what;
        std::uint32_t firstBytes[2];
        std::vector<std::uint32_t> expected[2];
    };
    // The buffer holds two triangles, (0 2 1) at byte 0 and (0 3 2) at byte 6.
    const Case cases[] = {
        {"swapped", {6, 0}, {{0, 3, 2}, {0, 2, 1}}},
        {"overlapping", {0, 0}, {{0, 2, 1}, {0, 2, 1}}},
        {"gap before the first", {6, 6}, {{0, 3, 2}, {0, 3, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = NewMesh();
        mesh->SetName("Shuffled");
        MakeQuad(*mesh);
        mesh->SetSubMeshCount(2);
        const std::int32_t second[3] = {0, 3, 2};
        const std::int32_t first[3] = {0, 2, 1};
        // Shrinks sub-mesh 0 from six indices to three, so that sub-mesh 1 is then stored from
        // byte 6.
        ASSERT_TRUE(mesh->SetTriangles(first, 3, 0, false));
        ASSERT_TRUE(mesh->SetTriangles(second, 3, 1, false));
        // Only the starts change and the bytes stay put. In the swapped case sub-mesh 0 now names
        // (0 3 2) at byte 6; in the other two both records share one triangle, and each must get
        // its own copy.
        mesh->GetSubMeshes()[0].firstByte = c.firstBytes[0];
        mesh->GetSubMeshes()[1].firstByte = c.firstBytes[1];

        ScopedLogCapture log;
        mesh->Awake(1);
        EXPECT_TRUE(log.HasError("Mesh 'Shuffled' has sub-meshes that do not follow each other in its index buffer; "
                                 "they are repacked."))
            << log.ConsoleText();
        // Each sub-mesh must begin where the one before it ends, which the edits below depend on.
        EXPECT_TRUE(mesh->SubMeshesAreBackToBack());
        std::vector<std::uint32_t> triangles;
        for (unsigned i = 0; i < 2; ++i)
        {
            mesh->GetSubMeshTriangles(triangles, i);
            EXPECT_EQ(triangles, c.expected[i]) << "sub-mesh " << i;
        }

        // Growing the first sub-mesh a lot, then the second, as a script may.
        const std::vector<std::int32_t> many(900, 1), more(3000, 2);
        // Indices 1 and 2 are valid for four vertices, and each sub-mesh repeats its own value, so
        // any index that strays into the other one is noticed. The first now fills 1800 bytes and
        // the second must follow it.
        ASSERT_TRUE(mesh->SetTriangles(many.data(), unsigned(many.size()), 0, false));
        ASSERT_TRUE(mesh->SetTriangles(more.data(), unsigned(more.size()), 1, false));
        EXPECT_TRUE(mesh->SubMeshesAreBackToBack());
        // 900 and 3000 indices, with none left over from the old contents.
        EXPECT_EQ(mesh->GetIndexCount(), 3900u);
        mesh->GetSubMeshTriangles(triangles, 0);
        EXPECT_EQ(triangles, std::vector<std::uint32_t>(900, 1));
        mesh->GetSubMeshTriangles(triangles, 1);
        EXPECT_EQ(triangles, std::vector<std::uint32_t>(3000, 2));
    }
}
}  // namespace
