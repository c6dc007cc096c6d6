// Mesh colliders in a live scene: unscaled colliders of one mesh share its kit mesh, scaled or
// mirrored ones cook their own copy, the mesh's deletion takes every shape built from it, a
// re-parented collider under a new scale cooks again, and a convex body rests on a mesh floor.

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// Gives mesh colliders small hand-made meshes and checks the result through the kit shape, the
// number of triangle meshes the SDK holds, and rays or falling bodies. NewMesh lists each mesh it
// makes in m_Meshes, and TearDown destroys them only after the game objects are gone, so a test
// that destroys a mesh itself must first take it off that list. Collide is the usual way to set a
// mesh; the last test goes through the script setter instead. The mesh counts are exact, so an
// extra cooked mesh or one not released fails a test.
class MeshColliderTest : public PhysicsTest
{
protected:
    void TearDown() override
    {
        // The base class removes the game objects first, so no collider still uses a mesh when it
        // is destroyed below.
        PhysicsTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            Object::DestroyAndDelete(mesh);
    }

    Mesh& NewMesh(const std::vector<Vector3f>& vertices, const std::vector<std::int32_t>& triangles)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        mesh->Reset();
        mesh->Awake(4);
        EXPECT_TRUE(mesh->SetVertices(vertices.data(), unsigned(vertices.size())));
        EXPECT_TRUE(mesh->SetTriangles(triangles.data(), unsigned(triangles.size()), 0, false));
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    // A 10 x 10 floor at y = 0, facing up.
    Mesh& Floor()
    {
        // The corner order decides which side is up: for (0, 2, 1) the edges (10, 0, 10) and (10,
        // 0, 0) have the cross product (0, 100, 0), which points along +y.
        return NewMesh({Vector3f(-5, 0, -5), Vector3f(5, 0, -5), Vector3f(5, 0, 5), Vector3f(-5, 0, 5)},
                       {0, 2, 1, 0, 3, 2});
    }

    // A unit cube's corners and faces.
    Mesh& Cube()
    {
        std::vector<Vector3f> v;
        // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (0.5,
        // -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            v.push_back(Vector3f((i & 1) - 0.5f, ((i >> 1) & 1) - 0.5f, ((i >> 2) & 1) - 0.5f));
        return NewMesh(v, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                           2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    }

    MeshCollider& Collide(GameObject& go, Mesh& mesh, bool convex = false)
    {
        MeshCollider& collider = Get<MeshCollider>(go);
        // Set before the mesh, so the shape made for the mesh is of the wanted kind from the
        // start.
        collider.SetConvex(convex);
        collider.SetSharedMesh(PPtr<Mesh>(&mesh));
        return collider;
    }

    PhysicsKit::SDK& SDK() { return *GetPhysicsSDK(); }

    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMeshAndReleasingOneLeavesTheOther)
{
    Mesh& floor = Floor();
    GameObject& a = Make("A", Vector3f(0, 0, 0), {"MeshCollider"});
    // Each floor reaches 5 to either side, so at x = 20 this one is well apart from A and a ray
    // there can only meet B.
    GameObject& b = Make("B", Vector3f(20, 0, 0), {"MeshCollider"});
    MeshCollider& first = Collide(a, floor);
    MeshCollider& second = Collide(b, floor);
    ASSERT_NE(nullptr, first.GetShapeIfCreated());
    ASSERT_NE(nullptr, second.GetShapeIfCreated());
    EXPECT_TRUE(first.UsesSharedMesh());
    EXPECT_EQ(first.GetShapeIfCreated()->GetTriangleMesh(), second.GetShapeIfCreated()->GetTriangleMesh());
    EXPECT_EQ(floor.GetSharedTriangleMesh(), first.GetShapeIfCreated()->GetTriangleMesh());
    // Two colliders but one kit mesh, which shows that neither cooked a copy.
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());

    // Setting the same mesh again changes nothing.
    PhysicsKit::Shape* shape = second.GetShapeIfCreated();
    second.SetSharedMesh(PPtr<Mesh>(&floor));
    EXPECT_EQ(shape, second.GetShapeIfCreated());

    a.Deactivate(0);
    EXPECT_EQ(nullptr, first.GetShapeIfCreated());
    RaycastHit hit;
    // Starts 5 above the floor and off the diagonal where its two triangles meet. A hit shows that
    // B still works after A gave up its shape.
    EXPECT_TRUE(Manager().Raycast(Ray(Vector3f(20, 5, 1), Vector3f(0, -1, 0)), 10.0f, hit, -1));
    EXPECT_EQ(&second, hit.collider);
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());

    // A collider that is off only stores the mesh.
    Mesh& cube = Cube();
    // A is still inactive from above, so this must store the reference without building a shape.
    first.SetSharedMesh(PPtr<Mesh>(&cube));
    EXPECT_EQ(nullptr, first.GetShapeIfCreated());
    EXPECT_EQ(cube.GetInstanceID(), first.GetSharedMesh().GetInstanceID());
}

TEST_F(MeshColliderTest, ScaledAndMirroredCollidersCookTheirOwnCopyAndReleaseIt)
{
    Mesh& floor = Floor();
    struct Row
    {
        const char* name;
        Vector3f scale;
        float cornerX;   // x of triangle 0's corner 1 (vertex 2, x = 5 unscaled)
        bool flipped;
    };
    // One negative scale turns the triangles inside out, so the mirrored row expects its corners
    // in swapped order, which keeps the outer side outside.
    const Row rows[] = {
        {"uniform", Vector3f(2, 2, 2), 10.0f, false},
        {"non-uniform", Vector3f(3, 1, 1), 15.0f, false},
        {"mirrored", Vector3f(-1, 1, 1), -5.0f, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        GameObject& parent = Make("Parent", Vector3f(0, 0, 0), {});
        TransformOf(parent).SetLocalScale(row.scale);
        GameObject& go = Make("Scaled", Vector3f(0, 0, 0), {"MeshCollider"});
        TransformOf(go).SetParent(&TransformOf(parent), 0);
        // The mesh is set after re-parenting, so it is cooked once, straight at the parent's
        // scale.
        MeshCollider& collider = Collide(go, floor);
        ASSERT_NE(nullptr, collider.GetShapeIfCreated());
        EXPECT_FALSE(collider.UsesSharedMesh());
        PhysicsKit::Vec3 corners[3];
        ASSERT_TRUE(collider.GetShapeIfCreated()->GetTriangleMesh()->GetTriangle(0, corners));
        // Triangle 0 is (0, 2, 1); flipped it is (0, 1, 2).
        EXPECT_FLOAT_EQ(row.cornerX, row.flipped ? corners[2].x : corners[1].x);
        // The one mesh is this collider's copy: the floor's shared mesh was never asked for, and
        // the copies of earlier rows are gone.
        EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());
        go.Deactivate(0);
        EXPECT_EQ(0u, SDK().GetNbTriangleMeshes());
    }
}

TEST_F(MeshColliderTest, DeletingTheMeshRemovesEveryShapeBuiltFromIt)
{
    Mesh& floor = Floor();
    GameObject& a = Make("A", Vector3f(0, 0, 0), {"MeshCollider"});
    GameObject& b = Make("B", Vector3f(0, 0, 0), {"MeshCollider"});
    GameObject& parent = Make("Parent", Vector3f(0, 0, 0), {});
    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 2));
    // The scaled parent makes B cook its own copy while A uses the shared mesh, so the deletion
    // has to reach both kinds.
    TransformOf(b).SetParent(&TransformOf(parent), 0);
    MeshCollider& shared = Collide(a, floor);
    MeshCollider& own = Collide(b, floor);
    ASSERT_NE(nullptr, shared.GetShapeIfCreated());
    ASSERT_NE(nullptr, own.GetShapeIfCreated());

    // The floor is destroyed here, and left in the list it would be destroyed a second time by
    // TearDown.
    m_Meshes.clear();
    Object::DestroyAndDelete(&floor);
    EXPECT_EQ(nullptr, shared.GetShapeIfCreated());
    EXPECT_EQ(nullptr, own.GetShapeIfCreated());
    EXPECT_EQ(0u, SDK().GetNbTriangleMeshes());
    RaycastHit hit;
    EXPECT_FALSE(Manager().Raycast(Ray(Vector3f(1, 5, 1), Vector3f(0, -1, 0)), 10.0f, hit, -1));
}

TEST_F(MeshColliderTest, ReparentingUnderANewScaleCooksAgainAndTooFewIndicesGiveNoShape)
{
    Mesh& floor = Floor();
    GameObject& go = Make("Moved", Vector3f(0, 0, 0), {"MeshCollider"});
    MeshCollider& collider = Collide(go, floor);
    ASSERT_TRUE(collider.UsesSharedMesh());
    GameObject& parent = Make("Parent", Vector3f(0, 0, 0), {});
    TransformOf(parent).SetLocalScale(Vector3f(2, 2, 2));
    // Nothing sets the mesh again; the change of parent alone must replace the shape.
    TransformOf(go).SetParent(&TransformOf(parent), 0);
    ASSERT_NE(nullptr, collider.GetShapeIfCreated());
    EXPECT_FALSE(collider.UsesSharedMesh());
    RaycastHit hit;
    // The point (8, 8) is outside the floor's own reach of 5 but inside the doubled reach of 10,
    // so the ray hits only if the scale was cooked in.
    EXPECT_TRUE(Manager().Raycast(Ray(Vector3f(8, 5, 8), Vector3f(0, -1, 0)), 10.0f, hit, -1));

    // Back under an unscaled parent it shares the mesh's own again, at its own size.
    GameObject& other = Make("Other", Vector3f(0, 0, 0), {});
    TransformOf(go).SetParent(&TransformOf(other), 0);
    ASSERT_NE(nullptr, collider.GetShapeIfCreated());
    EXPECT_TRUE(collider.UsesSharedMesh());
    EXPECT_FALSE(Manager().Raycast(Ray(Vector3f(8, 5, 8), Vector3f(0, -1, 0)), 10.0f, hit, -1));
    // Only the shared mesh is left; the copy cooked for the doubled scale has been released.
    EXPECT_EQ(1u, SDK().GetNbTriangleMeshes());

    // Two vertices and no triangles give nothing to cook, so setting this mesh also takes away the
    // shape the collider had. The single triangle further down is enough for a shape again.
    Mesh& empty = NewMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, {});
    collider.SetSharedMesh(PPtr<Mesh>(&empty));
    EXPECT_EQ(nullptr, collider.GetShapeIfCreated());
    Mesh& single = NewMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)}, {0, 2, 1});
    collider.SetSharedMesh(PPtr<Mesh>(&single));
    EXPECT_NE(nullptr, collider.GetShapeIfCreated());
}

TEST_F(MeshColliderTest, AConvexBodyRestsOnATriangleMeshFloor)
{
    Mesh& floor = Floor();
    Mesh& cube = Cube();
    GameObject& ground = Make("Ground", Vector3f(0, 0, 0), {"MeshCollider"});
    Collide(ground, floor);
    GameObject& box = Make("Box", Vector3f(0, 2, 0), {"MeshCollider", "Rigidbody"});
    // Passes true for convex, so the cube becomes a hull, while the ground stays a triangle mesh.
    MeshCollider& hull = Collide(box, cube, true);
    ASSERT_NE(nullptr, hull.GetShapeIfCreated());
    EXPECT_EQ(PhysicsKit::kShapeConvex, hull.GetShapeIfCreated()->GetType());
    Step(150);
    // The cube's centre rests half its side above the floor at y = 0.
    EXPECT_NEAR(0.5f, TransformOf(box).GetPosition().y, 0.03f);
}
} // namespace

namespace
{
// Calls MeshCollider.sharedMesh's setter with any wrapper, as a script's own cast could pass it.
bool SetSharedMeshFromScript(MeshCollider& collider, MonoObject* value)
{
    // Each lookup needs the one before it, and if any finds nothing the function returns false, so
    // a missing setter fails the test instead of passing unnoticed.
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "VemtaEngine", "MeshCollider") : nullptr;
    MonoMethod* setter = klass != nullptr ? mono_class_get_method_from_name(klass, "set_sharedMesh", 1) : nullptr;
    if (setter == nullptr)
        return false;
    void* arguments[1] = {value};
    MonoObject* exception = nullptr;
    // Mono takes an object argument as the pointer itself, not its address. An exception from the
    // setter comes back in the last argument.
    mono_runtime_invoke(setter, ObjectToScripting(&collider), arguments, &exception);
    return exception == nullptr;
}

TEST_F(MeshColliderTest, ScriptsSetTheSharedMeshAndAnythingElseClearsIt)
{
    Mesh& floor = Floor();
    GameObject& go = Make("Scripted", Vector3f(0, 0, 0), {"MeshCollider"});
    MeshCollider& collider = Get<MeshCollider>(go);
    ASSERT_TRUE(SetSharedMeshFromScript(collider, ObjectToScripting(&floor)));
    EXPECT_EQ(floor.GetInstanceID(), collider.GetSharedMesh().GetInstanceID());
    EXPECT_NE(nullptr, collider.GetShapeIfCreated());

    // A game object's wrapper is not a mesh; the setter must treat it as no mesh, without an
    // exception.
    ASSERT_TRUE(SetSharedMeshFromScript(collider, ObjectToScripting(&go)));
    EXPECT_EQ(0, collider.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, collider.GetShapeIfCreated());

    // The mesh is set again first, so that passing null has something to clear.
    ASSERT_TRUE(SetSharedMeshFromScript(collider, ObjectToScripting(&floor)));
    ASSERT_TRUE(SetSharedMeshFromScript(collider, nullptr));
    EXPECT_EQ(0, collider.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, collider.GetShapeIfCreated());
}
} // namespace
