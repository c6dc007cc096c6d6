// What the kit refuses: invalid shape descriptors, non-finite and out-of-range arguments (through
// the error stream, naming the call, changing nothing), and the SDK itself when it cannot start;
// and what large but accepted values leave behind: other bodies stay finite.

#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

#include <functional>
#include <limits>

namespace PhysicsKitTest
{
namespace
{
// Comparisons with NaN are false, so a check that rejects values below a minimum or above a
// maximum lets it through. That is why it is tried apart from values that are merely out of range.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity compares normally and fails an upper limit, but a check for negative values alone would
// accept it.
const float kInf = std::numeric_limits<float>::infinity();

// Each row starts from a default descriptor of its type and changes one thing, so the result can
// be put down to that change. Rows such as group 31 also rely on an otherwise untouched sphere
// being valid.
TEST(KitShapeDescTest, ValidityFollowsTheDescriptorRules)
{
    struct Case
    {
        const char* name;
        // Works on the base descriptor, so one table can serve boxes, spheres, capsules and
        // meshes.
        std::function<void(ShapeDesc&)> change;
        ShapeType type;
        bool valid;
    };
    // Some limits are easy to mix up: a box may have zero extents while a sphere may not have zero
    // radius, and group 31 is the last one accepted.
    const Case cases[] = {
        {"box of zero size", [](ShapeDesc& d) { d.dimensions = Vec3{0, 0, 0}; }, kShapeBox, true},
        {"box with a negative extent", [](ShapeDesc& d) { d.dimensions = Vec3{1, -0.1f, 1}; }, kShapeBox, false},
        {"box with a NaN extent", [](ShapeDesc& d) { d.dimensions = Vec3{1, kNaN, 1}; }, kShapeBox, false},
        {"box larger than the kit takes", [](ShapeDesc& d) { d.dimensions = Vec3{1e20f, 1, 1}; }, kShapeBox, false},
        {"sphere", [](ShapeDesc& d) { d.radius = 0.5f; }, kShapeSphere, true},
        {"sphere of radius 0", [](ShapeDesc& d) { d.radius = 0.0f; }, kShapeSphere, false},
        {"sphere of negative radius", [](ShapeDesc& d) { d.radius = -1.0f; }, kShapeSphere, false},
        {"sphere of infinite radius", [](ShapeDesc& d) { d.radius = kInf; }, kShapeSphere, false},
        {"sphere of radius 1e20", [](ShapeDesc& d) { d.radius = 1e20f; }, kShapeSphere, false},
        {"capsule", [](ShapeDesc& d) { d.radius = 0.5f; d.height = 0.00001f; }, kShapeCapsule, true},
        {"capsule of height 0", [](ShapeDesc& d) { d.height = 0.0f; }, kShapeCapsule, false},
        {"capsule of NaN radius", [](ShapeDesc& d) { d.radius = kNaN; }, kShapeCapsule, false},
        {"group 31", [](ShapeDesc& d) { d.group = 31; }, kShapeSphere, true},
        {"group 32", [](ShapeDesc& d) { d.group = 32; }, kShapeSphere, false},
        {"material 0xFFFF", [](ShapeDesc& d) { d.materialIndex = 0xFFFF; }, kShapeSphere, false},
        {"skin width 0", [](ShapeDesc& d) { d.skinWidth = 0.0f; }, kShapeSphere, true},
        {"negative skin width other than -1", [](ShapeDesc& d) { d.skinWidth = -0.5f; }, kShapeSphere, false},
        {"NaN in the pose", [](ShapeDesc& d) { d.localPose.position.x = kNaN; }, kShapeSphere, false},
        {"infinite rotation", [](ShapeDesc& d) { d.localPose.rotation.w = kInf; }, kShapeSphere, false},
        {"a mesh shape without a mesh", [](ShapeDesc&) {}, kShapeMesh, false},
    };
    for (const Case& c : cases)
    {
        ShapeDesc desc(c.type);
        c.change(desc);
        EXPECT_EQ(c.valid, desc.IsValid()) << c.name;
    }
}

using KitValidationTest = KitTest;

// A refused creation returns null and puts a message in the error stream; an actor that already
// exists keeps what it had.
TEST_F(KitValidationTest, InvalidShapesAndActorsAreRefused)
{
    SphereShapeDesc bad = Sphere(kNaN);
    EXPECT_EQ(nullptr, MakeStatic(bad));
    EXPECT_TRUE(output.HasErrorContaining("Scene::CreateActor: invalid actor descriptor"));

    Actor* body = MakeDynamic(Sphere(0.5f), At(0, 0, 0));
    EXPECT_EQ(nullptr, body->CreateShape(bad));
    EXPECT_TRUE(output.HasErrorContaining("Actor::CreateShape: invalid shape descriptor"));
    // Still the one sphere it was created with.
    EXPECT_EQ(1u, body->GetNbShapes());

    // A dynamic actor without shapes needs its own mass and inertia.
    BodyDesc noInertia;
    noInertia.mass = 1.0f;
    ActorDesc shapeless;
    shapeless.body = &noInertia;
    // There is no shape to derive the inertia from, so a mass alone is not enough. The same
    // descriptor is accepted below once its body supplies an inertia.
    EXPECT_EQ(nullptr, scene->CreateActor(shapeless));
    BodyDesc withInertia = noInertia;
    withInertia.massSpaceInertia = Vec3{1, 1, 1};
    shapeless.body = &withInertia;
    EXPECT_NE(nullptr, scene->CreateActor(shapeless));

    BodyDesc heavy;
    // Finite, yet over the accepted range, so the refusal here is about size and not about NaN or
    // infinity.
    heavy.mass = 1e30f;
    const SphereShapeDesc ball = Sphere(0.5f);
    ActorDesc heavyDesc;
    heavyDesc.body = &heavy;
    heavyDesc.shapes.push_back(&ball);
    EXPECT_EQ(nullptr, scene->CreateActor(heavyDesc));
}

// Runs one bad call after another on the same body, and checks after each that the error names the
// call and that the state is still what was set up here.
TEST_F(KitValidationTest, RefusedCallsNameTheCallAndChangeNothing)
{
    // Zero gravity is also the value the loop expects to read back after the refused SetGravity.
    scene->SetGravity(Vec3{0, 0, 0});
    Actor* body = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(1, 2, 3));
    body->SetLinearVelocity(Vec3{1, 0, 0});
    Shape* shape = body->GetShapes()[0];
    struct Case
    {
        const char* call;
        std::function<void()> run;
    };
    // Not all rows have a bad number. The zero quaternion describes no rotation, SetRadius is
    // called on a box, and MoveGlobalPosition gets a finite target but the body is dynamic, not
    // kinematic. Group 40 is past the last group, 31.
    const Case cases[] = {
        {"Actor::SetGlobalPosition", [&] { body->SetGlobalPosition(Vec3{kNaN, 0, 0}); }},
        {"Actor::SetGlobalPose", [&] { body->SetGlobalPose(At(0, 0, 0, Quat{0, 0, 0, 0})); }},
        {"Actor::SetGlobalOrientationQuat", [&] { body->SetGlobalOrientationQuat(Quat{kInf, 0, 0, 1}); }},
        {"Actor::SetLinearVelocity", [&] { body->SetLinearVelocity(Vec3{1e20f, 0, 0}); }},
        {"Actor::SetAngularVelocity", [&] { body->SetAngularVelocity(Vec3{0, kNaN, 0}); }},
        {"Actor::AddForce", [&] { body->AddForce(Vec3{kInf, 0, 0}, kForce, true); }},
        {"Actor::AddTorque", [&] { body->AddTorque(Vec3{1, 0, 0}, 9, true); }},
        {"Actor::SetMass", [&] { body->SetMass(-1.0f); }},
        {"Actor::SetMass", [&] { body->SetMass(1e30f); }},
        {"Actor::SetMassSpaceInertiaTensor", [&] { body->SetMassSpaceInertiaTensor(Vec3{kNaN, 1, 1}); }},
        {"Actor::SetLinearDamping", [&] { body->SetLinearDamping(-1.0f); }},
        {"Actor::MoveGlobalPosition", [&] { body->MoveGlobalPosition(Vec3{0, 0, 0}); }},
        {"Shape::SetDimensions", [&] { shape->SetDimensions(Vec3{1, kNaN, 1}); }},
        {"Shape::SetRadius", [&] { shape->SetRadius(1.0f); }},
        {"Shape::SetLocalPose", [&] { shape->SetLocalPose(At(kInf, 0, 0)); }},
        {"Shape::SetGroup", [&] { shape->SetGroup(40); }},
        {"Scene::SetGravity", [&] { scene->SetGravity(Vec3{0, kNaN, 0}); }},
        {"Scene::Simulate", [&] { scene->Simulate(kNaN); }},
        {"Scene::Simulate", [&] { scene->Simulate(-0.02f); }},
        {"SDK::SetParameter", [&] { sdk->SetParameter(kParamBounceThreshold, kInf); }},
        {"SDK::SetParameter", [&] { sdk->SetParameter(kParameterCount, 1.0f); }},
    };
    for (const Case& c : cases)
    {
        // Without this, a message from an earlier row could satisfy the check, since several calls
        // appear twice in a row.
        output.errors.clear();
        c.run();
        EXPECT_TRUE(output.HasErrorContaining(c.call)) << c.call;
        // The comparisons are exact because a refused call must leave the stored values untouched,
        // not merely close. The checks cover the whole setup after each call, so a side effect on
        // something else shows up too.
        const Vec3 p = body->GetGlobalPosition();
        EXPECT_EQ(1.0f, p.x) << c.call;
        EXPECT_EQ(2.0f, p.y) << c.call;
        EXPECT_EQ(1.0f, body->GetLinearVelocity().x) << c.call;
        EXPECT_EQ(1.0f, body->GetMass()) << c.call;
        EXPECT_EQ(0.5f, shape->GetDimensions().y) << c.call;
        EXPECT_EQ(0.0f, scene->GetGravity().y) << c.call;
        // The SDK's default value, as the fixture does not set this parameter.
        EXPECT_EQ(-2.0f, sdk->GetParameter(kParamBounceThreshold)) << c.call;
    }
    // One valid step afterwards moves the body by 1 * 0.02, to 1.02. A force kept from a refused
    // call, or a refused Simulate that had left the scene in mid-step, would show here.
    Step();
    EXPECT_NEAR(1.02f, body->GetGlobalPosition().x, 1e-5f);
}

// Puts bodies with the largest accepted mass, size, speed and force next to ordinary ones, and
// checks that infinities or NaN do not spread through contacts.
TEST_F(KitValidationTest, LargestAcceptedValuesLeaveOtherBodiesFinite)
{
    MakeGround();
    std::vector<Actor*> bystanders;
    // Five boxes 1 wide at x = -3, -1.5, 0, 1.5 and 3, resting on the ground with gaps of 0.5
    // between them.
    for (int i = 0; i < 5; ++i)
        bystanders.push_back(MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(-3.0f + 1.5f * i, 0.5f, 0.0f)));
    // Its lowest point is at y = 2, 1 above the top of the middle box, and the impulse below
    // drives it down onto that box.
    Actor* heavy = MakeDynamic(Sphere(1.0f), At(0.0f, 3.0f, 0.0f), kMaxMass);
    Actor* huge = MakeDynamic(Sphere(kMaxShapeSize), At(0.0f, 0.0f, 10.0f));
    Actor* fast = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(-10.0f, 0.5f, 0.0f));
    // Starts left of the row at the same height and heads straight for it.
    fast->SetLinearVelocity(Vec3{kMaxSpeed, 0, 0});
    heavy->AddForce(Vec3{0, -kMaxForce, 0}, kImpulse, true);
    fast->AddTorque(Vec3{kMaxForce, kMaxForce, 0}, kVelocityChange, true);
    ASSERT_NE(nullptr, huge);
    Step(20);
    for (Actor* actor : bystanders)
    {
        EXPECT_TRUE(IsFinite(actor->GetGlobalPosition()));
        EXPECT_TRUE(IsFinite(actor->GetLinearVelocity()));
        // The factor leaves 0.1 percent for rounding in the length.
        EXPECT_LE(Length(actor->GetLinearVelocity()), kMaxSpeed * 1.001f);
    }
    for (Actor* actor : {heavy, huge, fast})
    {
        EXPECT_TRUE(IsFinite(actor->GetGlobalPosition()));
        // However large the torque was, the spin has to end up at no more than 7, again with a
        // little room for rounding.
        EXPECT_LE(Length(actor->GetAngularVelocity()), 7.001f);
    }
}

// Covers named parameters and two given by bare number, which must be stored and returned in the
// same way.
TEST_F(KitValidationTest, ParametersReadBackAsStored)
{
    const int numbers[] = {kParamMinPenetrationForPenalty, kParamSleepLinearVelocitySquared,
                           kParamSleepAngularVelocitySquared, kParamBounceThreshold, kParamMaxAngularVelocity,
                           kParamContinuousCollision, 73, 98};
    for (int number : numbers)
    {
        // The value depends on the number, so 73 stores 73.0225 and a mix-up between two
        // parameters would be noticed. The same expression is used to read back, which allows an
        // exact comparison.
        EXPECT_TRUE(sdk->SetParameter(number, 0.0225f + number));
        EXPECT_EQ(0.0225f + number, sdk->GetParameter(number)) << number;
    }
}

// Uses no fixture, because the creation of the SDK is itself what is tested.
TEST(KitSDKTest, CreationIsRefusedForAnotherVersionOrWhenSwitchedOff)
{
    RecordingOutput output;
    EXPECT_EQ(nullptr, CreateSDK(kSDKVersion + 1, nullptr, &output, SDKDesc()));
    // The switch is not tied to an SDK object and stays on until it is reset. If it were left on,
    // the SetUp of tests that run later in the process would fail.
    SetSDKCreationRefused(true);
    EXPECT_EQ(nullptr, CreateSDK(kSDKVersion, nullptr, &output, SDKDesc()));
    SetSDKCreationRefused(false);
    // Succeeds with the arguments that were just refused, so earlier refusals leave nothing behind
    // that blocks a later creation.
    SDK* sdk = CreateSDK(kSDKVersion, nullptr, &output, SDKDesc());
    ASSERT_NE(nullptr, sdk);
    // A scene that would simulate on a thread of its own is refused.
    SceneDesc threaded;
    EXPECT_EQ(nullptr, sdk->CreateScene(threaded));
    ReleaseSDK(sdk);
}

TEST(KitSDKTest, SkeletonsAreCheckedAndMeasured)
{
    RecordingOutput output;
    SDK* sdk = CreateSDK(kSDKVersion, nullptr, &output, SDKDesc());
    // An octahedron with its corners at distance 1 from the centre: vertex 0 is the bottom, 5 the
    // top, and 1 to 4 the ring between them. Four triangles meet at each tip.
    const float points[6][3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    const std::uint32_t triangles[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                           {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    SimpleTriangleMesh mesh;
    // The mesh is a view of the arrays: it holds counts and pointers, so the arrays must stay
    // alive while it is used.
    mesh.numVertices = 6;
    mesh.numTriangles = 8;
    mesh.points = points;
    mesh.triangles = triangles;
    CCDSkeleton* skeleton = sdk->CreateCCDSkeleton(mesh);
    ASSERT_NE(nullptr, skeleton);
    // The inner radius is the distance from the centre to the nearest face. A face lies in a plane
    // such as x + y + z = 1, which is 1 / sqrt(3), about 0.577, from the origin.
    EXPECT_NEAR(1.0f / std::sqrt(3.0f), skeleton->GetInnerRadius(), 1e-5f);

    std::uint32_t outOfRange[8][3];
    // Copies all 8 * 3 = 24 indices as one flat run, so the two meshes differ in a single index.
    std::copy(&triangles[0][0], &triangles[0][0] + 24, &outOfRange[0][0]);
    // Valid indices are 0 to 5, so 6 is the first one out of range. It sits in the last triangle,
    // so a check that stops early would miss it.
    outOfRange[7][2] = 6;
    mesh.triangles = outOfRange;
    EXPECT_EQ(nullptr, sdk->CreateCCDSkeleton(mesh));
    // The good triangles are put back so that the vertex count is the sole reason for the next
    // refusal.
    mesh.triangles = triangles;
    // The points array still holds 6 vertices, so the count has to be rejected before the vertices
    // are read.
    mesh.numVertices = 65;
    EXPECT_EQ(nullptr, sdk->CreateCCDSkeleton(mesh));
    EXPECT_TRUE(output.HasErrorContaining("SDK::CreateCCDSkeleton"));
    ReleaseSDK(sdk);
}
} // namespace
} // namespace PhysicsKitTest
