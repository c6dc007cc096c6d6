// Bodies and shapes in the kit: collision groups and ignored pairs (also per shape of one body),
// kinematic set against move, refused velocity setters, frozen axes, sleeping, materials and the
// bounce threshold, mass from shapes, forces in the actor frame and a body's saved state.

#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

namespace PhysicsKitTest
{
namespace
{
using KitFilterTest = KitTest;

// One body carries two shapes in different groups, and its resting height tells which of them the
// ground stopped. The ground's top is at y = 0. The low box reaches 1.5 below the body origin and
// the high one 0.5, so the origin rests at 1.5 or at 0.5.
TEST_F(KitFilterTest, GroupCollisionFlagsDecidePerShapeOfOneBody)
{
    struct Case
    {
        const char* name;
        bool groundMeetsLow;   // ground group 1 against the low shape's group 3
        bool groundMeetsHigh;  // ground group 1 against the high shape's group 4
        float restingY;        // of the body origin; below -5 when it fell through
    };
    const Case cases[] = {
        {"low shape collides", true, true, 1.5f},
        {"only the high shape collides", false, true, 0.5f},
        {"neither collides", false, false, -100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the test body, so each case first tears that
        // world down and builds a new one. The last world is left to the framework's own TearDown.
        TearDown();
        SetUp();
        BoxShapeDesc groundShape = Box(10.0f, 0.5f, 10.0f);
        groundShape.group = 1;
        MakeStatic(groundShape, At(0.0f, -0.5f, 0.0f));
        // Two boxes side by side in x, one hanging a unit lower than the other.
        BoxShapeDesc low = Box(0.5f, 0.5f, 0.5f, At(-0.5f, -1.0f, 0.0f));
        low.group = 3;
        BoxShapeDesc high = Box(0.5f, 0.5f, 0.5f, At(0.5f, 0.0f, 0.0f));
        high.group = 4;
        Actor* body = MakeDynamic({&low, &high}, At(0.0f, 3.0f, 0.0f));
        // The flags are set after both actors exist, so the test also needs them to count for
        // shapes already in the scene.
        scene->SetGroupCollisionFlag(1, 3, c.groundMeetsLow);
        scene->SetGroupCollisionFlag(1, 4, c.groundMeetsHigh);
        // The high box stands on the ground too when the low one passes through it, so keep it
        // upright: only the height matters here.
        body->RaiseBodyFlag(kBodyFrozenRotationX | kBodyFrozenRotationY | kBodyFrozenRotationZ);
        // At 0.02 s a step this is 1.2 s. Landing takes at most about 0.7 s, while a body that
        // meets nothing falls some 7 m, from 3 to about -4, hence the bound of -3 below.
        Step(60);
        if (c.restingY < -5.0f)
            EXPECT_LT(body->GetGlobalPosition().y, -3.0f);
        else
            EXPECT_NEAR(c.restingY, body->GetGlobalPosition().y, 0.05f);
    }
}

// The flag is set with the ground first and read back with the ball first, so the pair has to be
// found in either order.
TEST_F(KitFilterTest, IgnoredShapePairPassesThroughUntilTheFlagIsCleared)
{
    Actor* ground = MakeGround();
    Actor* ball = MakeDynamic(Sphere(0.5f), At(0.0f, 1.0f, 0.0f));
    scene->SetShapePairFlags(*ground->GetShapes()[0], *ball->GetShapes()[0], kIgnorePair);
    EXPECT_EQ(static_cast<std::uint32_t>(kIgnorePair),
              scene->GetShapePairFlags(*ball->GetShapes()[0], *ground->GetShapes()[0]));
    // In 0.6 s of free fall the ball drops about 1.8 m, from 1 to below zero. Had the ground held
    // it, its centre would have stayed at 0.5.
    Step(30);
    EXPECT_LT(ball->GetGlobalPosition().y, 0.0f);

    // The ball is below the ground's top and falling at about 6 m/s by now, so both position and
    // speed are put back before the pair may collide again.
    ball->SetGlobalPosition(Vec3{0.0f, 1.0f, 0.0f});
    ball->SetLinearVelocity(Vec3{0, 0, 0});
    scene->SetShapePairFlags(*ground->GetShapes()[0], *ball->GetShapes()[0], 0);
    Step(60);
    EXPECT_NEAR(0.5f, ball->GetGlobalPosition().y, 0.02f);
}

// ---- Kinematic bodies ------------------------------------------------------------------------

using KitKinematicTest = KitTest;

// Both ways bring the platform to the same place, but only a move gives it a velocity that
// friction can pass on to the box. A set places it anew each step and leaves the box behind.
TEST_F(KitKinematicTest, BoxRidesAPlatformMovedByMoveButNotBySet)
{
    for (bool useMove : {true, false})
    {
        SCOPED_TRACE(useMove ? "move" : "set");
        TearDown();
        SetUp();
        Actor* platform = MakeDynamic(Box(3.0f, 0.25f, 3.0f), At(0.0f, 0.0f, 0.0f));
        platform->RaiseBodyFlag(kBodyKinematic);
        // The platform's top is at 0.25, so a box with half extents of 0.25 centred at 0.5 starts
        // exactly on it.
        Actor* box = MakeDynamic(Box(0.25f, 0.25f, 0.25f), At(0.0f, 0.5f, 0.0f));
        Step(10);
        for (int i = 1; i <= 50; ++i)
        {
            // Steps of 0.02 m every 0.02 s make 1 m/s, and the fiftieth target is x = 1.
            const Vec3 target{0.02f * i, 0.0f, 0.0f};
            if (useMove)
                platform->MoveGlobalPosition(target);
            else
                platform->SetGlobalPosition(target);
            Step();
        }
        EXPECT_NEAR(1.0f, platform->GetGlobalPosition().x, 1e-5f);
        if (useMove)
        {
            // Friction brings the box up to the platform's speed within a few steps.
            EXPECT_GT(box->GetGlobalPosition().x, 0.85f);
            EXPECT_NEAR(1.0f, box->GetLinearVelocity().x, 0.02f);
            EXPECT_NEAR(1.0f, platform->GetLinearVelocity().x, 1e-3f);
        }
        else
        {
            EXPECT_LT(box->GetGlobalPosition().x, 0.1f);
        }
    }
}

// Each setter has to report its refusal and change nothing. The position checks after ten steps
// would show a velocity or force that was applied in spite of the error.
TEST_F(KitKinematicTest, VelocityAndForcesAreRefusedOnKinematicBodies)
{
    Actor* body = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0.0f, 5.0f, 0.0f));
    body->RaiseBodyFlag(kBodyKinematic);
    EXPECT_TRUE(body->ReadBodyFlag(kBodyKinematic));
    body->SetLinearVelocity(Vec3{1, 0, 0});
    body->SetAngularVelocity(Vec3{1, 0, 0});
    body->AddForce(Vec3{100, 0, 0}, kForce, true);
    EXPECT_TRUE(output.HasErrorContaining("Actor::SetLinearVelocity: the actor is kinematic"));
    EXPECT_TRUE(output.HasErrorContaining("Actor::SetAngularVelocity: the actor is kinematic"));
    EXPECT_TRUE(output.HasErrorContaining("Actor::AddForce: the actor is kinematic"));
    Step(10);
    EXPECT_FLOAT_EQ(5.0f, body->GetGlobalPosition().y) << "kinematic bodies do not fall";
    EXPECT_FLOAT_EQ(0.0f, body->GetGlobalPosition().x);

    // Back to dynamic, it falls from where it was.
    body->ClearBodyFlag(kBodyKinematic);
    // In 0.2 s it falls about 0.2 m, from 5 to roughly 4.8. The bound of 4.9 therefore also fails
    // if the body stays where it was as a kinematic one.
    Step(10);
    EXPECT_LT(body->GetGlobalPosition().y, 4.9f);
}

// ---- Body state ------------------------------------------------------------------------------

using KitBodyTest = KitTest;

// Each case freezes one of six axes and gives the body speed and spin on all of them. Gravity is
// off, so nothing but the flag should tell the axes apart.
TEST_F(KitBodyTest, FrozenAxesKeepTheirPositionAndRotation)
{
    struct Case
    {
        std::uint32_t flag;
        int axis;         // 0..2 position x, y, z; 3..5 rotation x, y, z
    };
    const Case cases[] = {
        {kBodyFrozenPositionX, 0}, {kBodyFrozenPositionY, 1}, {kBodyFrozenPositionZ, 2},
        {kBodyFrozenRotationX, 3}, {kBodyFrozenRotationY, 4}, {kBodyFrozenRotationZ, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flag);
        TearDown();
        SetUp();
        scene->SetGravity(Vec3{0, 0, 0});
        Actor* body = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0, 0, 0));
        body->RaiseBodyFlag(c.flag);
        body->SetLinearVelocity(Vec3{1, 1, 1});
        body->SetAngularVelocity(Vec3{1, 1, 1});
        Step(10);
        const Vec3 p = body->GetGlobalPosition();
        const Vec3 w = body->GetAngularVelocity();
        const float position[3] = {p.x, p.y, p.z};
        const float spin[3] = {w.x, w.y, w.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            // Ten steps at 1 m/s cover 0.2 m. In the rotation cases c.axis is 3 or more, so no
            // position matches and all three must have moved: the box turns about its own centre,
            // which leaves its position alone.
            if (c.axis == axis)
                EXPECT_FLOAT_EQ(0.0f, position[axis]);
            else
                EXPECT_NEAR(0.2f, position[axis], 1e-4f);
            // Only the frozen spin is checked; the other two components are left open.
            if (c.axis == axis + 3)
            {
                EXPECT_FLOAT_EQ(0.0f, spin[axis]);
            }
        }
    }
}

// A body has to stay below the speed threshold for the whole wake-up counter, by default 0.4 s or
// 20 steps, before it sleeps. The spheres are 5 m apart and never touch, so neither can keep the
// other awake.
TEST_F(KitBodyTest, BodySleepsAfterTheWakeUpCounterBelowTheThresholds)
{
    scene->SetGravity(Vec3{0, 0, 0});
    Actor* slow = MakeDynamic(Sphere(0.5f), At(0, 0, 0));
    Actor* fast = MakeDynamic(Sphere(0.5f), At(5, 0, 0));
    slow->SetLinearVelocity(Vec3{0.1f, 0, 0});   // below the default 0.15
    fast->SetLinearVelocity(Vec3{0.2f, 0, 0});
    // 18 steps are 0.36 s, just short of the counter; the four that follow make 0.44 s, just past
    // it.
    Step(18);
    EXPECT_FALSE(slow->IsSleeping());
    Step(4);
    EXPECT_TRUE(slow->IsSleeping());
    EXPECT_FLOAT_EQ(0.0f, Length(slow->GetLinearVelocity()));
    EXPECT_FALSE(fast->IsSleeping());

    // A larger threshold from the SDK puts the faster one to sleep too.
    sdk->SetParameter(kParamSleepLinearVelocitySquared, 0.25f * 0.25f);
    Step(22);
    EXPECT_TRUE(fast->IsSleeping());
}

// Ground and box have friction 0.2 and 0.8, so each mode gives its own result: average 0.5,
// minimum 0.2, product 0.16, maximum 0.8. The last two cases put the larger mode once on the box
// and once on the ground, as either side may decide.
TEST_F(KitBodyTest, FrictionCombinesByTheLargerCombineMode)
{
    struct Case
    {
        int groundMode;
        int boxMode;
        float friction;  // of ground 0.2 and box 0.8
    };
    const Case cases[] = {
        {kCombineAverage, kCombineAverage, 0.5f},
        {kCombineMin, kCombineAverage, 0.2f},
        {kCombineAverage, kCombineMultiply, 0.16f},
        {kCombineMax, kCombineMin, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.friction);
        TearDown();
        SetUp();
        MaterialDesc groundMaterial;
        groundMaterial.dynamicFriction = 0.2f;
        groundMaterial.frictionCombineMode = c.groundMode;
        MaterialDesc boxMaterial;
        boxMaterial.dynamicFriction = 0.8f;
        boxMaterial.frictionCombineMode = c.boxMode;
        BoxShapeDesc groundShape = Box(50.0f, 0.5f, 50.0f);
        // Shapes name their material by index, so the material has to be created before the
        // shape's descriptor is used.
        groundShape.materialIndex = scene->CreateMaterial(groundMaterial)->GetMaterialIndex();
        MakeStatic(groundShape, At(0.0f, -0.5f, 0.0f));
        BoxShapeDesc boxShape = Box(0.5f, 0.5f, 0.5f);
        boxShape.materialIndex = scene->CreateMaterial(boxMaterial)->GetMaterialIndex();
        Actor* box = MakeDynamic(boxShape, At(0.0f, 0.5f, 0.0f));
        Step(2);
        box->SetLinearVelocity(Vec3{5.0f, 0.0f, 0.0f});
        // Ten steps are 0.2 s. With friction 0.5 the box loses 0.5 * 9.81 * 0.2, about 0.98 m/s,
        // and should still slide at about 4.02.
        Step(10);
        // Sliding friction takes friction * g off the speed every second.
        EXPECT_NEAR(5.0f - c.friction * 9.81f * 0.2f, box->GetLinearVelocity().x, 0.1f);
    }
}

// The same drop is made with a threshold below the landing speed and one above it, so only the
// threshold decides whether the ball comes back up.
TEST_F(KitBodyTest, BounceNeedsAnApproachFasterThanTheThreshold)
{
    for (float threshold : {2.0f, 20.0f})
    {
        SCOPED_TRACE(threshold);
        TearDown();
        SetUp();
        // The parameter is negative by convention: -2 lets approaches faster than 2 m/s bounce.
        sdk->SetParameter(kParamBounceThreshold, -threshold);
        MaterialDesc bouncy;
        bouncy.restitution = 0.8f;
        // The maximum is the largest combine mode, so it wins over the ground's, and the pair's
        // restitution is at least the ball's 0.8.
        bouncy.restitutionCombineMode = kCombineMax;
        SphereShapeDesc shape = Sphere(0.5f);
        shape.materialIndex = scene->CreateMaterial(bouncy)->GetMaterialIndex();
        MakeGround();
        Actor* ball = MakeDynamic(shape, At(0.0f, 5.5f, 0.0f));  // lands at about 9.9 m/s
        float highestAfterLanding = 0.0f;
        bool landed = false;
        // Two seconds are enough for the fall, about 1 s, and the rise, about 0.8 s. Leaving at
        // 0.8 * 9.9 = 7.9 m/s the ball climbs about 3.2 m, well above the 2.0 asked for below.
        for (int i = 0; i < 100; ++i)
        {
            Step();
            const float y = ball->GetGlobalPosition().y;
            // Heights count only after the first landing; otherwise the starting height of 5.5
            // would pass for a bounce.
            landed = landed || y < 0.6f;
            if (landed)
                highestAfterLanding = std::max(highestAfterLanding, y);
        }
        if (threshold < 9.0f)
            EXPECT_GT(highestAfterLanding, 2.0f) << "it bounced";
        else
            EXPECT_LT(highestAfterLanding, 0.6f) << "it stayed down";
    }
}

// The sensor is larger than the solid box and lies on the other side of the origin, so counting it
// would pull the centre of mass away from x = 1.
TEST_F(KitBodyTest, MassFromShapesLeavesTriggersOut)
{
    const BoxShapeDesc solid = Box(0.5f, 0.5f, 0.5f, At(1.0f, 0.0f, 0.0f));
    SphereShapeDesc sensor = Sphere(2.0f, At(-3.0f, 0.0f, 0.0f));
    sensor.shapeFlags |= kTriggerEnable;
    Actor* body = MakeDynamic({&solid, &sensor}, At(0, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(2.0f, body->GetMass());
    EXPECT_NEAR(1.0f, body->GetCMassLocalPose().position.x, 1e-5f);
    const Vec3 inertia = body->GetMassSpaceInertiaTensor();
    // A solid box with edges of 1 has the inertia mass / 12 * (1 + 1) about each axis through its
    // centre, here 2 / 12 * 2 = 0.333.
    EXPECT_NEAR(2.0f / 12.0f * 2.0f, inertia.x, 1e-4f);

    // With only a trigger left there is nothing to derive the mass from.
    body->ReleaseShape(*body->GetShapes()[0]);
    EXPECT_FALSE(body->UpdateMassFromShapes(0.0f, 2.0f));
}

TEST_F(KitBodyTest, LocalForcesAndTorquesTurnWithTheActor)
{
    scene->SetGravity(Vec3{0, 0, 0});
    // Sine and cosine of 45 degrees. In a quaternion they make a turn of 90 degrees, here about y,
    // which carries the actor's z axis onto the world's x axis.
    const float halfTurn = 0.70710677f;
    Actor* body = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(0, 0, 0, Quat{0, halfTurn, 0, halfTurn}));
    // A velocity change acts at once and regardless of mass, so the results can be read without a
    // step.
    body->AddLocalForce(Vec3{0, 0, 1}, kVelocityChange, true);
    body->AddLocalTorque(Vec3{0, 0, 1}, kVelocityChange, true);
    EXPECT_NEAR(1.0f, body->GetLinearVelocity().x, 1e-5f);
    EXPECT_NEAR(0.0f, body->GetLinearVelocity().z, 1e-5f);
    EXPECT_NEAR(1.0f, body->GetAngularVelocity().x, 1e-5f);

    // A force acts over the next step only: 10 N on 1 kg for 0.02 s.
    Actor* pushed = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(5, 0, 0));
    pushed->AddForce(Vec3{10, 0, 0}, kForce, true);
    // The second step must add nothing: a force that was kept would give 0.4 m/s instead of 0.2.
    Step(2);
    EXPECT_NEAR(0.2f, pushed->GetLinearVelocity().x, 1e-5f);
}

// The original actor is released before the new one is made, so the saved descriptor must hold the
// state itself and not lean on the old body. No step runs in between, so damping cannot alter the
// velocities and they are compared as they were set.
TEST_F(KitBodyTest, SavedBodyCarriesItsStateIntoANewActor)
{
    scene->SetGravity(Vec3{0, 0, 0});
    Actor* body = MakeDynamic(Box(0.5f, 0.5f, 0.5f), At(1, 2, 3), 4.0f);
    body->SetLinearVelocity(Vec3{1, 2, 3});
    body->SetAngularVelocity(Vec3{0.5f, 0, 0});
    body->SetLinearDamping(0.25f);
    body->RaiseBodyFlag(kBodyDisableGravity);
    BodyDesc saved;
    ASSERT_TRUE(body->SaveBodyToDesc(saved));
    // The body descriptor has no place for the actor's world pose, so it is read separately, and
    // before the release.
    const Pose pose = body->GetGlobalPose();
    scene->ReleaseActor(*body);

    // A second scene of the same SDK takes the body over. Its flags leave out bit value 4, which
    // the kit refuses.
    Scene* parking = sdk->CreateScene([] {
        SceneDesc desc;
        desc.flags = 0x40;
        return desc;
    }());
    const BoxShapeDesc shape = Box(0.5f, 0.5f, 0.5f);
    ActorDesc desc;
    desc.globalPose = pose;
    // Only pointers to the body and shape descriptors are kept here, so both must live until
    // CreateActor has returned.
    desc.body = &saved;
    desc.shapes.push_back(&shape);
    Actor* parked = parking->CreateActor(desc);
    ASSERT_NE(nullptr, parked);
    EXPECT_FLOAT_EQ(2.0f, parked->GetLinearVelocity().y);
    EXPECT_FLOAT_EQ(0.5f, parked->GetAngularVelocity().x);
    EXPECT_FLOAT_EQ(4.0f, parked->GetMass());
    EXPECT_FLOAT_EQ(0.25f, parked->GetLinearDamping());
    EXPECT_TRUE(parked->ReadBodyFlag(kBodyDisableGravity));
    EXPECT_FLOAT_EQ(2.0f, parked->GetGlobalPosition().y);
}
} // namespace
} // namespace PhysicsKitTest
