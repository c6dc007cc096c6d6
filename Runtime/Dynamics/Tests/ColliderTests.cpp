// Colliders in the engine: kit dimensions under the transform's scale, shapes on a parent's
// rigidbody and their local poses, refused shapes, activation rules, mass recomputation, bounds,
// and shapes that follow their transforms.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The refusal test looks for this text in the captured log, so its wording has to match what the
// collider logs.
const char* const kIllegalParameters =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

using ColliderTest = PhysicsTest;

// Runs every case twice: first on a shape that already exists when the size and scale change, then
// on one made anew by ReCreate. Both have to give the same numbers, so a fix to one path alone
// shows up here.
TEST_F(ColliderTest, KitDimensionsFollowTheTransformScale)
{
    struct Case
    {
        const char* name;
        const char* collider;
        // Local scale of the object. It is set after configure has run, so the shape has to follow
        // a size change and then a scale change.
        Vector3f scale;
        std::function<void(Collider&)> configure;
        std::function<void(const PhysicsKit::Shape&)> check;
    };
    // The expected values start from the default sizes: radius 0.5 and capsule height 1. A sphere
    // takes the largest axis of the scale, so (1, 3, 2) gives 0.5 * 3 = 1.5. Under zero scale the
    // radius stops at 0.00001 and does not reach 0.
    const Case cases[] = {
        {"sphere under (1, 3, 2)", "SphereCollider", Vector3f(1, 3, 2), [](Collider&) {},
         [](const PhysicsKit::Shape& s) { EXPECT_FLOAT_EQ(1.5f, s.GetRadius()); }},
        {"sphere under zero scale", "SphereCollider", Vector3f(0, 0, 0), [](Collider&) {},
         [](const PhysicsKit::Shape& s) { EXPECT_FLOAT_EQ(0.00001f, s.GetRadius()); }},
        {"box under a negative scale", "BoxCollider", Vector3f(-2, 1, -0.5f),
         [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(1, 2, 4)); },
         [](const PhysicsKit::Shape& s) {
             // The kit's box dimensions are half sizes, and the sign of the scale is dropped: size
             // (1, 2, 4) times (2, 1, 0.5) is (2, 2, 2), and half of that is 1 on each axis.
             EXPECT_FLOAT_EQ(1.0f, s.GetDimensions().x);
             EXPECT_FLOAT_EQ(1.0f, s.GetDimensions().y);
             EXPECT_FLOAT_EQ(1.0f, s.GetDimensions().z);
         }},
        {"capsule whose caps meet", "CapsuleCollider", Vector3f(1, 1, 1), [](Collider&) {},
         [](const PhysicsKit::Shape& s) {
             EXPECT_FLOAT_EQ(0.5f, s.GetRadius());
             // The kit's height is the straight part between the two caps: 1 - 2 * 0.5 = 0, which
             // is raised to the floor of 0.00001. The next case, of height 3, leaves 3 - 2 * 0.5 =
             // 2.
             EXPECT_FLOAT_EQ(0.00001f, s.GetHeight());
         }},
        {"capsule of height 3", "CapsuleCollider", Vector3f(1, 1, 1),
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetHeight(3.0f); },
         [](const PhysicsKit::Shape& s) { EXPECT_FLOAT_EQ(2.0f, s.GetHeight()); }},
        {"capsule along x under (2, 1, 1)", "CapsuleCollider", Vector3f(2, 1, 1),
         [](Collider& c) {
             static_cast<CapsuleCollider&>(c).SetDirection(0);
             static_cast<CapsuleCollider&>(c).SetHeight(4.0f);
         },
         [](const PhysicsKit::Shape& s) {
             // The x scale widens the radius to 0.5 * 2 = 1 although the capsule lies along x.
             EXPECT_FLOAT_EQ(1.0f, s.GetRadius());
             // The height is not stretched by the x scale: 4 * 1 - 2 * 1 = 2. Doubling it along x
             // would have given 8 - 2 = 6.
             EXPECT_FLOAT_EQ(2.0f, s.GetHeight());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& go = Make(c.name, Vector3f(0, 0, 0), {c.collider});
        Collider& collider = *go.QueryComponent<Collider>();
        c.configure(collider);
        TransformOf(go).SetLocalScale(c.scale);
        // A fatal check, since the next line dereferences the shape.
        ASSERT_NE(nullptr, collider.GetShapeIfCreated());
        c.check(*collider.GetShapeIfCreated());
        // A shape made afresh under the scale agrees with the one that followed it.
        collider.ReCreate();
        c.check(*collider.GetShapeIfCreated());
    }
}

// Sizes the kit can't use must lead to a logged error and no shape at all, rather than to a shape
// with bad numbers or the previous one kept alive.
TEST_F(ColliderTest, IllegalDimensionsLeaveTheColliderWithoutAShape)
{
    struct Case
    {
        const char* collider;
        // Sets one bad size. Besides NaN, a radius of 1e20 is tried: it is a finite float, so a
        // check for NaN or infinity alone would let it through.
        std::function<void(Collider&)> spoil;
    };
    const Case cases[] = {
        {"SphereCollider", [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(kNaN); }},
        {"SphereCollider", [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(1e20f); }},
        {"BoxCollider", [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vector3f(1, kNaN, 1)); }},
        {"CapsuleCollider", [](Collider& c) { static_cast<CapsuleCollider&>(c).SetRadius(kNaN); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.collider);
        GameObject& go = Make("Spoilt", Vector3f(0, 0, 0), {c.collider});
        Collider& collider = *go.QueryComponent<Collider>();
        c.spoil(collider);
        // Capturing starts after the bad size is set, so the error that counts is the one logged
        // by ReCreate and not one logged by the setter.
        ScopedLogCapture log;
        collider.ReCreate();
        EXPECT_TRUE(log.HasError(kIllegalParameters));
        // The collider had legal default sizes when it was added, so this also shows that an
        // earlier shape is not left behind.
        EXPECT_EQ(nullptr, collider.GetShapeIfCreated());
    }
}

// Places a turned child collider under a body scaled by 2 and reads the shape's pose in the body's
// frame: the scale has to reach the position, while the rotation stays a plain unit quaternion.
TEST_F(ColliderTest, ChildColliderIsAShapeOfItsParentsBodyPosedWithoutTheScaleInItsRotation)
{
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody"});
    TransformOf(body).SetLocalScale(Vector3f(2, 2, 2));
    Get<Rigidbody>(body).SetUseGravity(false);
    GameObject& part = Make("Part", Vector3f(0, 0, 0), {});
    TransformOf(part).SetParent(&TransformOf(body));
    // The local scale, position and rotation are written after SetParent, so the expected numbers
    // don't depend on what parenting does to the local values.
    TransformOf(part).SetLocalScale(Vector3f(1, 1, 1));
    TransformOf(part).SetLocalPosition(Vector3f(1, 0, 0));
    TransformOf(part).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    std::string error;
    // The collider is added once the part already hangs below the body, so it has to find the body
    // among its parents when it is added.
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponentByName(part, "BoxCollider", &error));
    box.SetCenter(Vector3f(0, 0.5f, 0));
    ASSERT_EQ(&Get<Rigidbody>(body), box.GetRigidbody());
    const PhysicsKit::Pose local = box.GetShapeIfCreated()->GetLocalPose();
    // The centre (0, 0.5, 0) of the turned part lies at (1, 0, 0) + (-0.5, 0, 0), doubled by the scale.
    EXPECT_NEAR(1.0f, local.position.x, 1e-5f);
    EXPECT_NEAR(0.0f, local.position.y, 1e-5f);
    // A quarter turn about z has z = w = sin(45 degrees) = 0.7071. The absolute value is compared
    // because a quaternion and its negation are the same rotation.
    EXPECT_NEAR(0.70710677f, std::fabs(local.rotation.z), 1e-5f);
    EXPECT_NEAR(0.70710677f, std::fabs(local.rotation.w), 1e-5f);
    // The body's mass distribution follows its new part.
    EXPECT_NEAR(1.0f, Get<Rigidbody>(body).GetActor()->GetCMassLocalPose().position.x, 1e-5f);
}

// Checks the attachment that starts from the body: when it is activated again it has to gather the
// colliders below it, skipping those whose game object is inactive.
TEST_F(ColliderTest, RigidbodyActivationAttachesOnlyActiveCollidersBelowIt)
{
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody"});
    GameObject& active = Make("Active", Vector3f(1, 0, 0), {"SphereCollider"});
    GameObject& inactive = Make("Inactive", Vector3f(-1, 0, 0), {"SphereCollider"});
    TransformOf(active).SetParent(&TransformOf(body));
    TransformOf(inactive).SetParent(&TransformOf(body));
    // This child is switched off by itself before the body is, so its inactive state is its own
    // and must survive the body's activation.
    inactive.Deactivate(kNormalDeactivate);
    // Switching the body off and on makes it collect its colliders afresh; without this pair the
    // test would see just the attachments made by SetParent.
    body.Deactivate(kNormalDeactivate);
    body.Activate();
    Rigidbody& rigidbody = Get<Rigidbody>(body);
    EXPECT_EQ(&rigidbody, Get<SphereCollider>(active).GetRigidbody());
    EXPECT_EQ(nullptr, Get<SphereCollider>(inactive).GetShapeIfCreated());
    // Counts on the kit's side too: a shape left over from before the deactivation, or one for the
    // inactive child, would make this 2 or more.
    EXPECT_EQ(1u, rigidbody.GetActor()->GetNbShapes());
}

// Removes two nested bodies from the inside out and follows one box through the three owners it
// can have: the body on its own object, the body of a parent, and none.
TEST_F(ColliderTest, RemovedBodyHandsItsCollidersToTheNextBodyUpOrMakesThemStatic)
{
    GameObject& outer = Make("Outer", Vector3f(0, 0, 0), {"Rigidbody"});
    GameObject& inner = Make("Inner", Vector3f(0, 1, 0), {"Rigidbody", "BoxCollider"});
    TransformOf(inner).SetParent(&TransformOf(outer));
    BoxCollider& box = Get<BoxCollider>(inner);
    // A body on the collider's own object wins over one further up.
    ASSERT_EQ(&Get<Rigidbody>(inner), box.GetRigidbody());
    DestroyObjectNow(&Get<Rigidbody>(inner), false);
    EXPECT_EQ(&Get<Rigidbody>(outer), box.GetRigidbody());
    DestroyObjectNow(&Get<Rigidbody>(outer), false);
    // Losing the last body must not cost the collider its shape; it goes on as a static one, with
    // no rigidbody to report.
    ASSERT_NE(nullptr, box.GetShapeIfCreated());
    EXPECT_EQ(nullptr, box.GetRigidbody()) << "a static shape";
}

// Mass distribution counts solid shapes alone. Two equal spheres at x = 0 and x = 2 put the centre
// of mass at (0 + 2) / 2 = 1, and while the second is a trigger it stays at 0.
TEST_F(ColliderTest, TriggerFlagLeavesTheMassDistributionAndASolidPartMovesIt)
{
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "SphereCollider"});
    Rigidbody& rigidbody = Get<Rigidbody>(body);
    rigidbody.SetMass(4.0f);
    // This reference is held to the end of the test, so the body has to keep the same actor while
    // its shapes are added, remade and switched.
    PhysicsKit::Actor& actor = *rigidbody.GetActor();
    GameObject& part = Make("Part", Vector3f(2, 0, 0), {});
    TransformOf(part).SetParent(&TransformOf(body));
    std::string error;
    SphereCollider& sphere = *static_cast<SphereCollider*>(AddComponentByName(part, "SphereCollider", &error));
    sphere.SetIsTrigger(true);
    // The part was added as a solid sphere, so the shape is remade here with the flag set, and the
    // mass distribution must come out without it.
    sphere.ReCreate();
    EXPECT_TRUE(sphere.GetShapeIfCreated()->GetFlag(PhysicsKit::kTriggerEnable));
    EXPECT_FLOAT_EQ(0.0f, actor.GetCMassLocalPose().position.x);
    // No ReCreate follows this time: clearing the flag has to bring the part back into the mass
    // distribution by itself.
    sphere.SetIsTrigger(false);
    EXPECT_NEAR(1.0f, actor.GetCMassLocalPose().position.x, 1e-5f);
    // New parts shift where the mass lies but not how much there is; the mass set by SetMass
    // stays.
    EXPECT_FLOAT_EQ(4.0f, actor.GetMass());
}

// Bounds come from the shape while there is one and need a fallback while the object is inactive.
// The fallback differs by type: the sphere still reports its radius, the box shrinks to a point.
TEST_F(ColliderTest, BoundsOfPrimitivesWithAndWithoutShapes)
{
    GameObject& go = Make("Bounded", Vector3f(1, 2, 3), {"SphereCollider"});
    SphereCollider& sphere = Get<SphereCollider>(go);
    sphere.SetRadius(2.0f);
    go.Deactivate(kNormalDeactivate);
    ASSERT_EQ(nullptr, sphere.GetShapeIfCreated());
    // Worked out without a shape: the centre is the object's position and the extent is the radius
    // of 2 on each axis.
    AABB bounds = sphere.GetBounds();
    EXPECT_EQ(Vector3f(1, 2, 3), bounds.GetCenter());
    EXPECT_EQ(Vector3f(2, 2, 2), bounds.GetExtent());
    float squaredDistance = 0.0f;
    // Without a shape the closest point is the sphere's centre and not a point on the bounds just
    // read: (10 - 3)^2 = 49, where the face at z = 5 would have given 25.
    EXPECT_EQ(Vector3f(1, 2, 3), sphere.ClosestPointOnBounds(Vector3f(1, 2, 10), squaredDistance));
    EXPECT_FLOAT_EQ(49.0f, squaredDistance);

    GameObject& capsuleObject = Make("Capsule", Vector3f(0, 0, 0), {"CapsuleCollider"});
    CapsuleCollider& capsule = Get<CapsuleCollider>(capsuleObject);
    capsule.SetHeight(4.0f);
    // Direction 2 lays the capsule along z, so the half height 4 / 2 = 2 appears in z and the
    // radius 0.5 in x.
    capsule.SetDirection(2);
    bounds = capsule.GetBounds();
    EXPECT_NEAR(0.5f, bounds.GetExtent().x, 1e-5f);
    EXPECT_NEAR(2.0f, bounds.GetExtent().z, 1e-5f);

    GameObject& boxObject = Make("Box", Vector3f(4, 0, 0), {"BoxCollider"});
    BoxCollider& box = Get<BoxCollider>(boxObject);
    bounds = box.GetBounds();
    EXPECT_NEAR(4.0f, bounds.GetCenter().x, 1e-5f);
    EXPECT_NEAR(0.5f, bounds.GetExtent().y, 1e-5f);
    // The point is clamped to the box on each axis: x from 9 to 4 + 0.5, y and z from 9 to 0.5.
    EXPECT_EQ(Vector3f(4.5f, 0.5f, 0.5f), box.ClosestPointOnBounds(Vector3f(9, 9, 9), squaredDistance));
    boxObject.Deactivate(kNormalDeactivate);
    // With its shape gone the box gives its position with zero extent, not its size.
    EXPECT_EQ(AABB(Vector3f(4, 0, 0), Vector3f(0, 0, 0)), box.GetBounds());
}

// Colliders added to an object that has a mesh take their starting size and centre from its
// bounds; without a mesh they keep the defaults. A MeshFilter without a renderer is enough for the
// fit.
TEST_F(ColliderTest, AddedPrimitivesFitTheRenderedObjectsBounds)
{
    // A mesh whose bounds have centre (0, 1, 0) and extents (2, 3, 0.5).
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    mesh->Awake(4);
    const Vector3f corners[4] = {Vector3f(-2, -2, -0.5f), Vector3f(2, -2, -0.5f), Vector3f(2, 4, 0.5f),
                                 Vector3f(-2, 4, 0.5f)};
    const std::int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    // Vertices go in before triangles, because the triangle indices refer to them.
    ASSERT_TRUE(mesh->SetVertices(corners, 4));
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0, false));

    struct Case
    {
        const char* name;
        std::vector<std::string> components;
        // True when the sizes are expected to come from the mesh, false when the defaults are.
        bool fits;
    };
    const Case cases[] = {
        {"renderer", {"MeshFilter", "MeshRenderer"}, true},
        {"mesh filter alone", {"MeshFilter"}, true},
        {"nothing rendered", {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The object stands at y = 5 while the expected centre stays (0, 1, 0), which shows that
        // the fit uses bounds in the object's own space.
        GameObject& go = Make(c.name, Vector3f(0, 5, 0), c.components);
        // The mesh has to be in place before the colliders are added, since that is when they take
        // their size.
        if (MeshFilter* filter = go.QueryComponent<MeshFilter>())
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
        std::string error;
        BoxCollider* box = static_cast<BoxCollider*>(AddComponentByName(go, "BoxCollider", &error));
        SphereCollider* sphere = static_cast<SphereCollider*>(AddComponentByName(go, "SphereCollider", &error));
        CapsuleCollider* capsule = static_cast<CapsuleCollider*>(AddComponentByName(go, "CapsuleCollider", &error));
        ASSERT_TRUE(box != nullptr && sphere != nullptr && capsule != nullptr) << error;
        const Vector3f center = c.fits ? Vector3f(0, 1, 0) : Vector3f(0, 0, 0);
        // The box size is twice the extents: 2 * (2, 3, 0.5) = (4, 6, 1).
        EXPECT_EQ(c.fits ? Vector3f(4, 6, 1) : Vector3f(1, 1, 1), box->GetSize());
        EXPECT_EQ(center, box->GetCenter());
        // The sphere takes the largest extent, 3.
        EXPECT_FLOAT_EQ(c.fits ? 3.0f : 0.5f, sphere->GetRadius());
        EXPECT_EQ(center, sphere->GetCenter());
        // The capsule stands along y: its radius is the larger of the x and z extents, 2, and its
        // height is twice the y extent, 6.
        EXPECT_FLOAT_EQ(c.fits ? 2.0f : 0.5f, capsule->GetRadius());
        EXPECT_FLOAT_EQ(c.fits ? 6.0f : 1.0f, capsule->GetHeight());
        EXPECT_EQ(1, capsule->GetDirection());
        EXPECT_EQ(center, capsule->GetCenter());
        // The shapes made when the colliders woke have the fitted sizes.
        ASSERT_NE(nullptr, box->GetShapeIfCreated());
        EXPECT_FLOAT_EQ(c.fits ? 3.0f : 0.5f, box->GetShapeIfCreated()->GetDimensions().y);
        ASSERT_NE(nullptr, sphere->GetShapeIfCreated());
        EXPECT_FLOAT_EQ(c.fits ? 3.0f : 0.5f, sphere->GetShapeIfCreated()->GetRadius());
        ASSERT_NE(nullptr, capsule->GetShapeIfCreated());
        // The straight part of the fitted capsule is 6 - 2 * 2 = 2; the default one has 1 - 2 *
        // 0.5 = 0 and gets the floor value.
        EXPECT_FLOAT_EQ(c.fits ? 2.0f : 0.00001f, capsule->GetShapeIfCreated()->GetHeight());
        // The object goes before the next case, so no filter still refers to the mesh when it is
        // deleted after the loop. TearDown finds its ID gone and skips it.
        DestroyObjectNow(&go, true);
    }
    Object::DestroyAndDelete(mesh);
}

// Two colliders on one object have to react alike, both to a move and to a new parent.
TEST_F(ColliderTest, StaticShapesFollowTheirTransformsAndAParentChangeRemakesThem)
{
    GameObject& wall = Make("Wall", Vector3f(0, 0, 0), {"BoxCollider", "CapsuleCollider"});
    BoxCollider& box = Get<BoxCollider>(wall);
    CapsuleCollider& capsule = Get<CapsuleCollider>(wall);
    box.SetCenter(Vector3f(0, 1, 0));
    // No step is run after the move, so the static shapes must follow at once. The box's own
    // centre adds 1 to y.
    TransformOf(wall).SetPosition(Vector3f(5, 0, 0));
    EXPECT_NEAR(5.0f, box.GetShapeIfCreated()->GetGlobalPose().position.x, 1e-5f);
    EXPECT_NEAR(1.0f, box.GetShapeIfCreated()->GetGlobalPose().position.y, 1e-5f);
    EXPECT_NEAR(5.0f, capsule.GetShapeIfCreated()->GetGlobalPose().position.x, 1e-5f);

    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody"});
    ASSERT_EQ(nullptr, box.GetRigidbody());
    // Going below a body must turn both static shapes into shapes of that body, although neither
    // collider was touched directly.
    TransformOf(wall).SetParent(&TransformOf(body));
    EXPECT_EQ(&Get<Rigidbody>(body), box.GetRigidbody());
    EXPECT_EQ(&Get<Rigidbody>(body), capsule.GetRigidbody());
}

// A move of the body, or of one part within it, is seen by the next query; a moved solid part also
// moves the body's centre of mass.
TEST_F(ColliderTest, ShapesMovedWithTheirBodyOrWithinItAreMetWhereTheyNowAre)
{
    const float quarterTurn = 1.5707964f;
    struct Case
    {
        const char* name;
        // Builds the body at the origin and returns the game object that moves.
        std::function<GameObject&()> build;
        std::function<void(Transform&)> move;
        // Starting points of rays cast straight down. Before the move missAbove is over the shape;
        // afterwards it must be over nothing and hitAbove over the shape.
        Vector3f hitAbove, missAbove;
        // Expected z of the centre of mass in the body's own frame after the move. It stays 0
        // where the body turns as a whole.
        float massCentreZ;
    };
    // A body with a sphere of its own and a sphere part at (2, 0, 0); the part is what moves.
    auto bodyWithPart = [this](bool trigger) -> GameObject& {
        GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "SphereCollider"});
        GameObject& made = Make("Part", Vector3f(2, 0, 0), {});
        TransformOf(made).SetParent(&TransformOf(body));
        std::string error;
        Collider& collider = *static_cast<Collider*>(AddComponentByName(made, "SphereCollider", &error));
        if (trigger)
        {
            collider.SetIsTrigger(true);
            collider.ReCreate();
        }
        return made;
    };
    const Case cases[] = {
        {"the body turned",
         [this]() -> GameObject& {
             GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider"});
             // A long thin box along x reaches 2 each way, so before the turn it lies under (1.5,
             // 0) and after a quarter turn about y under z = 1.5.
             Get<BoxCollider>(body).SetSize(Vector3f(4, 0.2f, 0.2f));
             return body;
         },
         [&](Transform& moved) { moved.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), quarterTurn)); },
         Vector3f(0, 5, 1.5f), Vector3f(1.5f, 5, 0), 0.0f},
        {"the body turned with an off-centre box of its own",
         [this]() -> GameObject& {
             GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider"});
             Get<BoxCollider>(body).SetSize(Vector3f(1, 0.2f, 0.2f));
             // A quarter turn about y takes +x to -z, so the centre goes to (0, 0, -1.5). Within
             // the body nothing moves.
             Get<BoxCollider>(body).SetCenter(Vector3f(1.5f, 0, 0));
             return body;
         },
         [&](Transform& moved) { moved.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), quarterTurn)); },
         Vector3f(0, 5, -1.5f), Vector3f(1.5f, 5, 0), 0.0f},
        // The parent's scale (2, 1, 1) stretches the centre (1, 0, 0) to 2 before the turn and not
        // after it: the box moves within its body, to (0, 0, -1) and not (0, 0, -2).
        {"the body turned below an unevenly scaled parent",
         [this]() -> GameObject& {
             GameObject& stretch = Make("Stretch", Vector3f(0, 0, 0), {});
             TransformOf(stretch).SetLocalScale(Vector3f(2, 1, 1));
             GameObject& body = Make("Body", Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider"});
             TransformOf(body).SetParent(&TransformOf(stretch));
             TransformOf(body).SetLocalScale(Vector3f(1, 1, 1));
             Get<BoxCollider>(body).SetSize(Vector3f(0.4f, 0.4f, 0.4f));
             // Seen from the turned body the centre goes from (2, 0, 0) to (1, 0, 0), so its z,
             // and that of the centre of mass, stays 0.
             Get<BoxCollider>(body).SetCenter(Vector3f(1, 0, 0));
             return body;
         },
         [&](Transform& moved) { moved.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), quarterTurn)); },
         Vector3f(0, 5, -1), Vector3f(2, 5, 0), 0.0f},
        {"a solid part moved within its body",
         [&]() -> GameObject& { return bodyWithPart(false); },
         [](Transform& moved) { moved.SetLocalPosition(Vector3f(0, 0, 3)); },
         Vector3f(0, 5, 3), Vector3f(2, 5, 0), 1.5f},
        {"a trigger part moved within its body",
         [&]() -> GameObject& { return bodyWithPart(true); },
         [](Transform& moved) { moved.SetLocalPosition(Vector3f(0, 0, 3)); },
         Vector3f(0, 5, 3), Vector3f(2, 5, 0), 0.0f},
    };
    const Vector3f down(0, -1, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new manager and no objects from the case before, whose shapes could
        // otherwise stop the rays. The calls stay paired: this one undoes the fixture's SetUp, and
        // the fixture's TearDown undoes the last SetUp here.
        TearDown();
        SetUp();
        // Needed for the trigger case, whose rays would otherwise have no shape they may hit. It
        // comes after SetUp because the setting belongs to the new manager.
        Manager().SetRaycastsHitTriggers(true);
        GameObject& moved = c.build();
        // Goes through the collider, because the object that moves may be the body itself or a
        // part below it.
        Rigidbody& body = *moved.QueryComponent<Collider>()->GetRigidbody();
        // Without this the body would start to fall in the step at the end.
        body.SetUseGravity(false);
        // Proves that the ray does meet the shape at first, so that the miss after the move means
        // something.
        EXPECT_TRUE(Manager().RaycastTest(Ray(c.missAbove, down), 10.0f, -1)) << "before the move";
        c.move(TransformOf(moved));
        // Asked before any step: the query itself has to see the new pose.
        EXPECT_TRUE(Manager().RaycastTest(Ray(c.hitAbove, down), 10.0f, -1));
        EXPECT_FALSE(Manager().RaycastTest(Ray(c.missAbove, down), 10.0f, -1));
        EXPECT_NEAR(c.massCentreZ, body.GetActor()->GetCMassLocalPose().position.z, 1e-5f);
        Step(1);
        // The step must not carry the shape back to where it was before the move.
        EXPECT_TRUE(Manager().RaycastTest(Ray(c.hitAbove, down), 10.0f, -1)) << "after a step";
    }
}

// Material and layer changes have to reach the existing shape directly; ReCreate is not called
// here.
TEST_F(ColliderTest, MaterialsAndLayersReachTheShape)
{
    PhysicMaterial* material = static_cast<PhysicMaterial*>(Object::Produce(PhysicMaterial::kClassID));
    material->Reset();
    material->SetBounciness(0.5f);
    material->Awake(0);
    GameObject& go = Make("Floor", Vector3f(0, 0, 0), {"BoxCollider"});
    BoxCollider& box = Get<BoxCollider>(go);
    box.SetMaterial(material);
    EXPECT_EQ(material->GetMaterialIndex(), box.GetShapeIfCreated()->GetMaterial());
    box.SetMaterial(PPtr<PhysicMaterial>());
    // With no material the shape falls back to index 0.
    EXPECT_EQ(0, box.GetShapeIfCreated()->GetMaterial());
    go.SetLayer(12);
    EXPECT_EQ(12, box.GetShapeIfCreated()->GetGroup());
    // The box gave the material up above, so deleting it leaves no shape using its index.
    Object::DestroyAndDelete(material);
}
} // namespace
