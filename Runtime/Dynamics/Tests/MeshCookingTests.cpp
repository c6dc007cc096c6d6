// A mesh's collision data and its cooking into kit meshes: the collision triangles follow the
// triangles set by scripts, a lone triangle is cooked twice, scale and mirroring reach the cooked
// vertices, the shared kit meshes serve until the data changes, meshes flagged for it cook while
// loading, and inconsistent collision data is refused with an error naming the mesh.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cstring>

namespace
{
class MeshCookingTest : public PhysicsTest
{
protected:
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            Object::DestroyAndDelete(mesh);
        PhysicsTest::TearDown();
    }

    Mesh& NewMesh(const char* name)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        mesh->Awake(4);
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    // A unit quad in the xz plane at y = 0 (two triangles), or its first triangle only.
    Mesh& Quad(const char* name, bool oneTriangle = false)
    {
        Mesh& mesh = NewMesh(name);
        const Vector3f v[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 1), Vector3f(0, 0, 1)};
        const std::int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        EXPECT_TRUE(mesh.SetVertices(v, 4));
        EXPECT_TRUE(mesh.SetTriangles(triangles, oneTriangle ? 3 : 6, 0, false));
        return mesh;
    }

    void Forget(Mesh& mesh)
    {
        m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), &mesh));
        Object::DestroyAndDelete(&mesh);
    }

    static std::uint32_t CookedTriangleCount(const MemoryStream& stream)
    {
        std::uint32_t count = 0;
        std::memcpy(&count, stream.GetBuffer() + 24, 4);
        return count;
    }

    PhysicsKit::SDK& SDK() { return *GetPhysicsSDK(); }

    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshCookingTest, CollisionTrianglesFollowTheTrianglesSetOnTheMesh)
{
    Mesh& mesh = NewMesh("Strips");
    const Vector3f v[6] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                           Vector3f(1, 1, 0), Vector3f(0, 2, 0), Vector3f(1, 2, 0)};
    ASSERT_TRUE(mesh.SetVertices(v, 6));
    mesh.SetSubMeshCount(2);
    const std::int32_t list[3] = {0, 1, 2};
    const std::int32_t strip[4] = {2, 3, 4, 5};
    ASSERT_TRUE(mesh.SetTriangles(list, 3, 0, false));
    ASSERT_TRUE(mesh.SetTriangles(strip, 4, 1, true));
    // Every sub-mesh in order, the strip as a list.
    const std::vector<std::uint32_t> expected = {0, 1, 2, 2, 3, 4, 4, 3, 5};
    EXPECT_EQ(expected, mesh.GetCollisionTriangles());
    EXPECT_EQ(6, mesh.GetCollisionVertexCount());

    // The text path sets indices without touching the collision data.
    const std::uint16_t text[3] = {0, 1, 3};
    ASSERT_TRUE(mesh.SetIndices(text, 3, 0, kIndices16Bit));
    EXPECT_EQ(expected, mesh.GetCollisionTriangles());

    const std::int32_t none[1] = {0};
    ASSERT_TRUE(mesh.SetTriangles(none, 0, 0, false));
    ASSERT_TRUE(mesh.SetTriangles(none, 0, 1, false));
    EXPECT_TRUE(mesh.GetCollisionTriangles().empty());
    EXPECT_EQ(0, mesh.GetCollisionVertexCount());
    EXPECT_FALSE(mesh.CreateKitMesh(false, Matrix4x4f::identity, 1));
    EXPECT_EQ(nullptr, mesh.GetSharedTriangleMesh());
}

TEST_F(MeshCookingTest, ALoneTriangleIsCookedTwiceAndScaleAndMirrorReachTheCookedMesh)
{
    Mesh& single = Quad("Single", true);
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(single.CookCollisionMesh(false, Matrix4x4f::identity, 1, stream));
    EXPECT_EQ(2u, CookedTriangleCount(stream));

    Mesh& quad = Quad("Quad");
    Matrix4x4f scale;
    scale.Get(0, 0) = 2.0f;
    scale.Get(2, 2) = -3.0f;
    scale.Get(0, 3) = 100.0f;  // translation is not cooked in
    const KitCollisionMesh plain = quad.CreateKitMesh(false, scale, 1);
    const KitCollisionMesh scaled = quad.CreateKitMesh(false, scale, 4);
    const KitCollisionMesh mirrored = quad.CreateKitMesh(false, scale, 4 | 8);
    ASSERT_TRUE(plain && scaled && mirrored);
    PhysicsKit::Vec3 a[3], b[3], c[3];
    ASSERT_TRUE(plain.triangleMesh->GetTriangle(0, a));
    ASSERT_TRUE(scaled.triangleMesh->GetTriangle(0, b));
    ASSERT_TRUE(mirrored.triangleMesh->GetTriangle(0, c));
    // Triangle 0 is (0, 2, 1): corner 1 is vertex 2 = (1, 0, 1).
    EXPECT_FLOAT_EQ(1.0f, a[1].x);
    EXPECT_FLOAT_EQ(2.0f, b[1].x);
    EXPECT_FLOAT_EQ(-3.0f, b[1].z);
    // Mirrored: the same corners, wound the other way.
    EXPECT_FLOAT_EQ(b[1].x, c[2].x);
    EXPECT_FLOAT_EQ(b[2].z, c[1].z);
    for (const KitCollisionMesh& m : {plain, scaled, mirrored})
        SDK().ReleaseTriangleMesh(*m.triangleMesh);

    const KitCollisionMesh hull = quad.CreateKitMesh(true, Matrix4x4f::identity, 1);
    ASSERT_NE(nullptr, hull.convexMesh);
    EXPECT_EQ(4u, hull.convexMesh->GetVertexCount());
    SDK().ReleaseConvexMesh(*hull.convexMesh);
}

TEST_F(MeshCookingTest, SharedKitMeshesServeUntilTheDataChangesAndGoWithTheMesh)
{
    Mesh& mesh = Quad("Shared");
    PhysicsKit::TriangleMesh* triangles = mesh.GetSharedTriangleMesh();
    PhysicsKit::ConvexMesh* hull = mesh.GetSharedConvexMesh();
    ASSERT_NE(nullptr, triangles);
    ASSERT_NE(nullptr, hull);
    EXPECT_EQ(triangles, mesh.GetSharedTriangleMesh());
    EXPECT_EQ(hull, mesh.GetSharedConvexMesh());
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());
    EXPECT_FALSE(mesh.IsCollisionStale());

    const Vector3f moved[4] = {Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 1, 1), Vector3f(0, 1, 1)};
    ASSERT_TRUE(mesh.SetVertices(moved, 4));
    EXPECT_TRUE(mesh.IsCollisionStale());
    // The shared mesh stays as it was; a collider made now cooks its own from the new data.
    EXPECT_EQ(triangles, mesh.GetSharedTriangleMesh());
    const KitCollisionMesh own = mesh.CreateKitMesh(false, Matrix4x4f::identity, 1);
    ASSERT_TRUE(own);
    PhysicsKit::Vec3 corners[3];
    ASSERT_TRUE(own.triangleMesh->GetTriangle(0, corners));
    EXPECT_FLOAT_EQ(1.0f, corners[0].y);
    SDK().ReleaseTriangleMesh(*own.triangleMesh);

    // A mesh without kit data is never stale.
    Mesh& fresh = Quad("Fresh");
    fresh.Awake(0);
    EXPECT_FALSE(fresh.IsCollisionStale());
    // One with kit data that is woken other than from a file is.
    Mesh& woken = Quad("Woken");
    woken.GetSharedTriangleMesh();
    woken.Awake(0);
    EXPECT_TRUE(woken.IsCollisionStale());

    Forget(mesh);
    Forget(woken);
    EXPECT_EQ(0u, SDK().GetNbTriangleMeshes());
    EXPECT_EQ(0u, SDK().GetNbConvexMeshes());
}

TEST_F(MeshCookingTest, FlaggedMeshesCookWhileLoadingAndAFailedCookLeavesNothingBehind)
{
    Mesh& mesh = Quad("Loaded");
    mesh.SetMeshUsageFlags(4 | 2);
    mesh.ThreadAwake();
    EXPECT_EQ(0u, SDK().GetNbTriangleMeshes());
    mesh.Awake(1 | 2);
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());
    EXPECT_EQ(1u, SDK().GetNbConvexMeshes());
    EXPECT_FALSE(mesh.IsCollisionStale());
    // The request answers the mesh made while loading.
    PhysicsKit::TriangleMesh* shared = mesh.GetSharedTriangleMesh();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());
    EXPECT_EQ(2u, shared->GetTriangleCount());

    Mesh& bad = Quad("Broken");
    bad.SetMeshUsageFlags(4);
    bad.m_CollisionTriangles[4] = 9;
    {
        ScopedLogCapture log;
        bad.ThreadAwake();
        bad.Awake(1 | 2);
        EXPECT_EQ(1u, log.Count());
        EXPECT_TRUE(log.Contains("Mesh 'Broken' cannot be cooked for physics"));
    }
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());
    // Mended, it cooks on request.
    const std::int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(bad.SetTriangles(triangles, 6, 0, false));
    EXPECT_NE(nullptr, bad.GetSharedTriangleMesh());
}

TEST_F(MeshCookingTest, InconsistentCollisionDataIsRefusedNamingTheMesh)
{
    struct Row
    {
        const char* name;
        void (*damage)(Mesh&);
        const char* message;
    };
    const Row rows[] = {
        {"index past the count", [](Mesh& m) { m.m_CollisionTriangles[2] = 4; }, "refers to vertex 4 of 4"},
        {"count past the positions", [](Mesh& m) { m.m_Vertices.resize(3); }, "collision vertex count 4 does not fit its 3 vertices"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Mesh& mesh = Quad("Damaged");
        row.damage(mesh);
        ScopedLogCapture log;
        EXPECT_FALSE(mesh.CreateKitMesh(false, Matrix4x4f::identity, 1));
        EXPECT_FALSE(mesh.CreateKitMesh(true, Matrix4x4f::identity, 4));
        EXPECT_TRUE(log.Contains("Mesh 'Damaged' cannot be cooked for physics"));
        EXPECT_TRUE(log.Contains(row.message));
        Forget(mesh);
    }
}
} // namespace
