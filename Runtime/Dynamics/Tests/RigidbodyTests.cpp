// Rigidbodies in the engine: write-back until sleep, parents before children, the depth limit,
// interpolation and extrapolation between fixed steps, teleports, deactivation and reactivation,
// constant forces, the layer matrix, and the body settings.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/ObservedState.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Utilities/LogCapture.h"

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Runs real rigidbodies in a physics scene and compares what their transforms show with what the
// bodies report. A test builds its objects, sets the bodies up, advances time with Step for fixed
// steps or Frames for rendered frames, and then reads the poses. The expected numbers all rest on
// a fixed step of 0.02 s, and the interpolation tests add frames of 1/60 s to it. Tests that need
// a fresh scene or clock for each table row call TearDown and SetUp inside the loop, so whatever a
// row changed is gone before the next.
class RigidbodyTest : public PhysicsTest
{
protected:
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0 and its underside at y =
    // -1. Resting heights in the tests are measured from that top. It has no rigidbody and
    // therefore stays where it is.
    GameObject& Ground()
    {
        GameObject& ground = Make("Ground", Vector3f(0.0f, -0.5f, 0.0f), {"BoxCollider"});
        Get<BoxCollider>(ground).SetSize(Vector3f(40.0f, 1.0f, 40.0f));
        return ground;
    }
    // The sphere keeps its default size; the resting tests count on its centre lying 0.5 above the
    // ground when it touches.
    GameObject& Ball(const char* name, const Vector3f& position)
    {
        return Make(name, position, {"Rigidbody", "SphereCollider"});
    }
};

TEST_F(RigidbodyTest, FallingBodyIsWrittenBackUntilItSleeps)
{
    Ground();
    GameObject& ball = Ball("Ball", Vector3f(0.0f, 3.0f, 0.0f));
    PhysicsMessageRecorder& recorder = Record(ball);
    Rigidbody& body = Get<Rigidbody>(ball);
    int steps = 0;
    // The limit of 500 steps, 10 s of simulated time, makes a body that stays awake fail the
    // assertion below instead of hanging the test.
    while (!body.IsSleeping() && steps < 500)
    {
        Step();
        ++steps;
    }
    ASSERT_TRUE(body.IsSleeping()) << "still awake after " << steps << " steps";
    // The ball's centre falls from 3 to about 0.5. At 9.81 m/s² those 2.5 m take about 0.71 s, or
    // some 36 steps, and each step in the air must reach the transform, so more than 30 changes
    // are due.
    EXPECT_GT(recorder.transformChanges, 30);
    EXPECT_NEAR(0.5f, TransformOf(ball).GetPosition().y, 0.02f);

    // Both values are taken only after the body sleeps, so the 30 steps that follow must add no
    // transform message and no movement.
    const int writes = recorder.transformChanges;
    const Vector3f resting = TransformOf(ball).GetPosition();
    Step(30);
    EXPECT_EQ(writes, recorder.transformChanges) << "a sleeping body is not written back";
    EXPECT_EQ(resting, TransformOf(ball).GetPosition());
}

TEST_F(RigidbodyTest, ParentsAreWrittenBeforeTheirChildren)
{
    // The child's body is made first, so list order alone would write it before its parent.
    GameObject& child = Ball("Child", Vector3f(0.0f, 5.0f, 0.0f));
    // The parent starts 5 above the child, far enough that their shapes do not touch and only the
    // write order can disturb the result.
    GameObject& parent = Make("Parent", Vector3f(0.0f, 10.0f, 0.0f), {"Rigidbody", "BoxCollider"});
    TransformOf(child).SetParent(&TransformOf(parent));
    Get<Rigidbody>(parent).SetUseGravity(false);
    // At 5 m/s the parent moves 0.1 per step. Were the child written first, the parent's write
    // would drag it along by that 0.1, far beyond the tolerance of 1e-4.
    Get<Rigidbody>(parent).SetVelocity(Vector3f(5.0f, 0.0f, 0.0f));
    Step(10);
    // The body's own position is the reference here: the child's transform must show it although
    // the parent's transform moved in the same step.
    const Vector3f childActor = Get<Rigidbody>(child).GetPosition();
    const Vector3f childShown = TransformOf(child).GetPosition();
    EXPECT_NEAR(childActor.x, childShown.x, 1e-4f);
    EXPECT_NEAR(childActor.y, childShown.y, 1e-4f);
    // 10 steps of 0.02 s at 5 m/s give 1.0.
    EXPECT_NEAR(1.0f, TransformOf(parent).GetPosition().x, 1e-4f);
    // Depth is the number of transforms above the body, and it selects the list the body is
    // written from; lower depths go first.
    EXPECT_EQ(0, Get<Rigidbody>(parent).GetDepth());
    EXPECT_EQ(1, Get<Rigidbody>(child).GetDepth());
}

TEST_F(RigidbodyTest, HierarchiesDeeperThanTheListsShareTheLastListWithAnError)
{
    GameObject* top = &Make("Level0", Vector3f(0, 0, 0), {});
    // The loop leaves top at Level70, with 70 transforms above it. Only that last object gets a
    // rigidbody, which shows that plain transforms count towards the depth as well.
    for (int level = 1; level <= 70; ++level)
    {
        GameObject& next = Make(("Level" + std::to_string(level)).c_str(), Vector3f(0, 0, 0), {});
        TransformOf(next).SetParent(&TransformOf(*top));
        top = &next;
    }
    // The capture has to begin before the component is added, because adding it is what works out
    // the depth and logs the error.
    ScopedLogCapture log;
    std::string error;
    Rigidbody* body = static_cast<Rigidbody*>(AddComponentByName(*top, "Rigidbody", &error));
    ASSERT_NE(nullptr, body) << error;
    EXPECT_TRUE(log.HasError("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // The depth is clamped to the last valid list index rather than used as it is, which would run
    // past the lists.
    EXPECT_EQ(PhysicsManager::kDepthListCount - 1, body->GetDepth());
    // It is still written back, after every shallower body.
    body->SetVelocity(Vector3f(0.0f, 0.0f, 1.0f));
    body->SetUseGravity(false);
    // 5 steps of 0.02 s at 1 m/s move the body 0.1 along z.
    Step(5);
    EXPECT_NEAR(0.1f, TransformOf(*top).GetPosition().z, 1e-4f);
}

// Checks the shown position in each frame against a straight line. An interpolated body is shown
// one fixed step in the past, between its last two step poses; an extrapolated one is carried on
// from its last step to the frame time by its velocity.
TEST_F(RigidbodyTest, InterpolatedBodiesShowTheLastStepBlendedAndExtrapolatedOnesRunAhead)
{
    struct Case
    {
        int mode;
        double lag;  // how far behind the frame time the shown pose is, in seconds
    };
    for (const Case c : {Case{Rigidbody::kInterpolate, 0.02}, Case{Rigidbody::kExtrapolate, 0.0}})
    {
        SCOPED_TRACE(c.mode);
        // The expected positions count from time 0, so the second mode needs its clock and scene
        // started anew. On the first pass this discards the scene the fixture has just made.
        TearDown();
        SetUp();
        const float speed = 3.0f;
        GameObject& ball = Ball("Ball", Vector3f(1.0f, 0.0f, 0.0f));
        Rigidbody& body = Get<Rigidbody>(ball);
        body.SetUseGravity(false);
        body.SetInterpolation(c.mode);
        body.SetVelocity(Vector3f(speed, 0.0f, 0.0f));
        // This frame runs the step at time 0, so the frames checked below always have a step
        // behind them.
        Frames(1, 1.0 / 60.0);
        // x0: where the first fixed step (at time 0) left the body.
        const float x0 = 1.0f + speed * 0.02f;
        for (int frame = 0; frame < 12; ++frame)
        {
            Frames(1, 1.0 / 60.0);
            // In the first checked frame now is 1/60, about 0.0167. Interpolated, that gives 1.06
            // + 3 * (0.0167 - 0.02) = 1.05, between the start at 1 and the step pose at 1.06;
            // extrapolated, it gives 1.06 + 3 * 0.0167 = 1.11.
            const double now = GetTimeManager().GetCurTime();
            EXPECT_NEAR(x0 + speed * (now - c.lag), TransformOf(ball).GetPosition().x, 1e-4) << "frame " << frame;
        }
    }
}

// The same ordering rule as for the write-back after a step, here for the poses placed in each
// frame. The bodies move at right angles, so any movement the child takes over from its parent
// shows up on the x axis.
TEST_F(RigidbodyTest, InterpolatedParentsAreShownBeforeTheirChildren)
{
    // The child's record comes first, so list order alone would place it before its parent moves it.
    GameObject& child = Ball("Child", Vector3f(0.0f, 2.0f, 0.0f));
    GameObject& parent = Ball("Parent", Vector3f(0.0f, 0.0f, 0.0f));
    TransformOf(child).SetParent(&TransformOf(parent));
    Rigidbody& childBody = Get<Rigidbody>(child);
    Rigidbody& parentBody = Get<Rigidbody>(parent);
    childBody.SetInterpolation(Rigidbody::kInterpolate);
    parentBody.SetInterpolation(Rigidbody::kInterpolate);
    for (Rigidbody* body : {&childBody, &parentBody})
        body->SetUseGravity(false);
    parentBody.SetVelocity(Vector3f(3.0f, 0.0f, 0.0f));
    childBody.SetVelocity(Vector3f(0.0f, 0.0f, 3.0f));
    // Runs the step at time 0, which leaves the parent at x = 0.06 and the child at z = 0.06.
    Frames(1, 1.0 / 60.0);
    for (int frame = 0; frame < 12; ++frame)
    {
        Frames(1, 1.0 / 60.0);
        // The starting step and the lag cancel out: 0.06 + 3 * (now - 0.02) is 3 * now, so the
        // expected value needs no offset.
        const double now = GetTimeManager().GetCurTime();
        const Vector3f shown = TransformOf(child).GetPosition();
        EXPECT_NEAR(3.0 * now, TransformOf(parent).GetPosition().x, 1e-4) << "frame " << frame;
        // The parent advances 3/60 = 0.05 per frame. A child placed before it would be carried
        // along x by about that much.
        EXPECT_NEAR(0.0f, shown.x, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(3.0 * now, shown.z, 1e-4) << "frame " << frame;
    }
}

TEST_F(RigidbodyTest, TeleportedBodyIsNotInterpolatedUntilTheNextStep)
{
    GameObject& ball = Ball("Ball", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    body.SetInterpolation(Rigidbody::kInterpolate);
    body.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    // These frames end at 4/60, about 0.067 s, after the step at 0.06 and before the one at 0.08.
    // The short frame below therefore fits in without a step.
    Frames(5, 1.0 / 60.0);
    TransformOf(ball).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Setting the transform marks the record. Without the mark the next frame would blend between
    // the old step pose and the new place and show the body somewhere on the way.
    ASSERT_EQ(1, body.GetInterpolationRecord()->teleported);
    // A short frame without a fixed step: the transform keeps the teleported pose.
    Frames(1, 0.001);
    EXPECT_EQ(10.0f, TransformOf(ball).GetPosition().x);
    // After the next step it is interpolated again, from the new place on.
    Frames(2, 1.0 / 60.0);
    // The two frames pass the steps at 0.08 and 0.10, and a step clears the mark.
    EXPECT_EQ(0, body.GetInterpolationRecord()->teleported);
    EXPECT_GT(TransformOf(ball).GetPosition().x, 10.0f);
    // Two steps at 1 m/s move the body only 0.04, so a value between 10 and 10.1 shows that it
    // moves on from the new place with no trace of the old one.
    EXPECT_LT(TransformOf(ball).GetPosition().x, 10.1f);
}

TEST_F(RigidbodyTest, DeactivatedBodyWaitsAndComesBackWithItsVelocity)
{
    GameObject& ball = Ball("Ball", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Get<Rigidbody>(ball);
    body.SetUseGravity(false);
    // Without this, angular drag would slow the spin during the steps and the 0.5 expected after
    // reactivation would no longer hold.
    body.SetAngularDrag(0.0f);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 0.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 0.5f, 0.0f));
    Step(5);
    // Deactivation takes the body out of the main scene and drops the collider's shape, while the
    // Rigidbody component lives on and keeps the velocities.
    ball.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(body.IsInMainScene());
    EXPECT_EQ(nullptr, Get<SphereCollider>(ball).GetShapeIfCreated());
    const Vector3f parked = TransformOf(ball).GetPosition();
    Step(5);
    EXPECT_EQ(parked, TransformOf(ball).GetPosition());

    ball.Activate();
    EXPECT_TRUE(body.IsInMainScene());
    EXPECT_NE(nullptr, Get<SphereCollider>(ball).GetShapeIfCreated());
    // The shape is made anew on activation and has to find the same body again, not become a
    // collider of its own.
    EXPECT_EQ(&body, Get<SphereCollider>(ball).GetRigidbody());
    EXPECT_NEAR(1.0f, body.GetVelocity().x, 1e-4f);
    EXPECT_NEAR(2.0f, body.GetVelocity().y, 1e-4f);
    EXPECT_NEAR(0.5f, body.GetAngularVelocity().y, 1e-4f);
    Step(5);
    // Only the 5 steps after activation count: 5 * 0.02 s at 1 m/s is 0.1. The steps spent
    // inactive must not be caught up.
    EXPECT_NEAR(parked.x + 0.1f, TransformOf(ball).GetPosition().x, 1e-4f);
}

TEST_F(RigidbodyTest, ConstantForcePushesItsBodyEveryFixedStep)
{
    // Forces are given in world space and in the body's own space; the expected velocity is in
    // world space.
    struct Case
    {
        const char* name;
        Vector3f force, relativeForce;
        bool kinematic, disabled;
        Vector3f velocityAfterTenSteps;
    };
    // 1 N on 1 kg for 10 steps of 0.02 s: 0.2 m/s.
    const Case cases[] = {
        {"world force", Vector3f(0, 0, 1), Vector3f(0, 0, 0), false, false, Vector3f(0, 0, 0.2f)},
        {"relative force on a body turned 90 degrees about y", Vector3f(0, 0, 0), Vector3f(0, 0, 1), false, false,
         Vector3f(0.2f, 0, 0)},
        {"kinematic body", Vector3f(0, 0, 1), Vector3f(0, 0, 1), true, false, Vector3f(0, 0, 0)},
        {"disabled", Vector3f(0, 0, 1), Vector3f(0, 0, 0), false, true, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& box = Make(c.name, Vector3f(0, 0, 0), {"Rigidbody", "BoxCollider", "ConstantForce"});
        // A quarter turn about y carries the body's z axis onto world x. The relative force (0, 0,
        // 1) must therefore give a velocity along x, while the world force must stay on z in spite
        // of the turn.
        TransformOf(box).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
        Rigidbody& body = Get<Rigidbody>(box);
        body.SetUseGravity(false);
        body.SetIsKinematic(c.kinematic);
        ConstantForce& push = Get<ConstantForce>(box);
        push.SetForce(c.force);
        push.SetRelativeForce(c.relativeForce);
        push.SetEnabled(!c.disabled);
        Step(10);
        const Vector3f v = body.GetVelocity();
        EXPECT_NEAR(c.velocityAfterTenSteps.x, v.x, 1e-4f);
        EXPECT_NEAR(c.velocityAfterTenSteps.y, v.y, 1e-4f);
        EXPECT_NEAR(c.velocityAfterTenSteps.z, v.z, 1e-4f);
        // The rows share one scene and every box is made at the origin, so a box left behind would
        // collide with the next one and spoil its velocity.
        DestroyObjectNow(&box, true);
    }
}

TEST_F(RigidbodyTest, ConstantForceWithoutARigidbodySkipsItsStep)
{
    // A file may hold a constant force whose rigidbody is gone; only adding one checks for it.
    GameObject& lone = Make("Lone", Vector3f(0, 0, 0), {});
    // Producing the component directly and attaching it with AddComponentInternal goes around the
    // check for a rigidbody, which gives the state a loaded file can be in.
    ConstantForce* push = static_cast<ConstantForce*>(Object::Produce(ConstantForce::kClassID));
    push->Reset();
    push->SetForce(Vector3f(0, 0, 1));
    lone.AddComponentInternal(*push);
    // If the component were not registered, its fixed step would not run at all and the test would
    // pass without proving anything.
    ASSERT_TRUE(push->IsAddedToManager());
    Step(3);
    EXPECT_EQ(Vector3f(0, 0, 0), TransformOf(lone).GetPosition());
}

TEST_F(RigidbodyTest, LayerMatrixDecidesWhichShapesMeetAlsoWithinOneBody)
{
    struct Case
    {
        const char* name;
        bool groundMeetsLayer8, groundMeetsLayer9;
        float restingY;  // of the body; below -1 when it fell through
    };
    // Low sits 1 below the body, so with its half height of 0.5 it holds the body at 1.5. High is
    // level with the body; when it alone meets the ground, the body comes down to 0.5.
    const Case cases[] = {
        {"lower shape on layer 8 collides", true, true, 1.5f},
        {"only the upper shape on layer 9 collides", false, true, 0.5f},
        {"neither collides", false, false, -100.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Layer settings are made on the manager, so each row starts over before it sets its own.
        TearDown();
        SetUp();
        Manager().SetLayerCollision(0, 8, c.groundMeetsLayer8);
        Manager().SetLayerCollision(0, 9, c.groundMeetsLayer9);
        Ground();
        GameObject& body = Make("Body", Vector3f(0.0f, 3.0f, 0.0f), {"Rigidbody"});
        GameObject& low = Make("Low", Vector3f(-0.5f, 2.0f, 0.0f), {"BoxCollider"});
        GameObject& high = Make("High", Vector3f(0.5f, 3.0f, 0.0f), {"BoxCollider"});
        low.SetLayer(8);
        high.SetLayer(9);
        TransformOf(low).SetParent(&TransformOf(body));
        TransformOf(high).SetParent(&TransformOf(body));
        Rigidbody& rigidbody = Get<Rigidbody>(body);
        rigidbody.SetConstraints(0x70);
        // Both boxes must be shapes of the one body; otherwise the resting height would say
        // nothing about layers within a body.
        ASSERT_EQ(&rigidbody, Get<BoxCollider>(low).GetRigidbody());
        // 60 steps are 1.2 s. At 9.81 m/s² a free fall covers about 7 m in that time, which takes
        // the body from 3 to about -4, well below the ground's underside at -1.
        Step(60);
        if (c.restingY < -1.0f)
            EXPECT_LT(TransformOf(body).GetPosition().y, -1.0f);
        else
            EXPECT_NEAR(c.restingY, TransformOf(body).GetPosition().y, 0.05f);
    }
}

// Turned by its transform between steps, the way scripts steer, a resting body stays where it rests:
// its one shape or its parts keep their places in it, and its contact with the ground holds.
TEST_F(RigidbodyTest, BodiesTurnedEveryFrameKeepRestingOnTheGround)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3f> parts;  // positions of box parts in the body; none: a box on the body
    };
    const Case cases[] = {
        {"a box", {}},
        {"two box parts", {Vector3f(-0.6f, 0.0f, 0.0f), Vector3f(0.6f, 0.0f, 0.0f)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Ground();
        GameObject& body = Make("Body", Vector3f(1.0f, 0.5f, 2.0f),
                                c.parts.empty() ? std::vector<std::string>{"Rigidbody", "BoxCollider"}
                                                : std::vector<std::string>{"Rigidbody"});
        // Each part is placed in world space first, and parenting keeps it there, so its position
        // within the body becomes the offset from the table.
        for (const Vector3f& at : c.parts)
        {
            GameObject& part = Make("Part", Vector3f(1.0f, 0.5f, 2.0f) + at, {"BoxCollider"});
            TransformOf(part).SetParent(&TransformOf(body));
        }
        // Lets the contact settle before the turning starts.
        Step(30);
        Quaternionf turned = Quaternionf::identity;
        for (int frame = 0; frame < 90; ++frame)
        {
            // The angle is absolute, not added up from the shown rotation, so errors cannot
            // accumulate. It grows by 0.05 rad per frame and reaches 4.45 rad in the last one.
            turned = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.05f * static_cast<float>(frame));
            TransformOf(body).SetRotation(turned);
            Step(1);
            const Vector3f at = TransformOf(body).GetPosition();
            ASSERT_NEAR(0.5f, at.y, 0.02f) << "frame " << frame;
            ASSERT_NEAR(1.0f, at.x, 0.02f) << "frame " << frame;
            ASSERT_NEAR(2.0f, at.z, 0.02f) << "frame " << frame;
        }
        const Quaternionf shown = TransformOf(body).GetRotation();
        // A quaternion and its negative describe the same rotation, so the dot product may be near
        // 1 or -1 and only its size counts.
        EXPECT_NEAR(1.0f, std::fabs(Dot(turned, shown)), 1e-3f);
        // The single box is centred on the body and the two parts lie evenly at -0.6 and 0.6, so
        // the centre of mass belongs at the body's origin. A shape that had shifted during the
        // turns would pull it away.
        const PhysicsKit::Vec3 centre = Get<Rigidbody>(body).GetActor()->GetCMassLocalPose().position;
        EXPECT_NEAR(0.0f, std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z), 1e-4f);
    }
}

TEST_F(RigidbodyTest, SettingsReachTheActor)
{
    GameObject& go = Ball("Ball", Vector3f(0, 5, 0));
    Rigidbody& body = Get<Rigidbody>(go);
    body.SetConstraints(0xFF);
    // Only the bits of 0x7E are kept: 0xFF loses its lowest and its highest bit.
    EXPECT_EQ(0x7E, body.GetConstraints());
    EXPECT_TRUE(body.GetActor()->ReadBodyFlag(PhysicsKit::kBodyFrozenPositionX));

    body.SetMass(3.0f);
    EXPECT_FLOAT_EQ(3.0f, body.GetMass());
    body.SetIsKinematic(true);
    EXPECT_TRUE(body.IsKinematic());
    // Answered by the actor, whatever the field says.
    body.GetActor()->ClearBodyFlag(PhysicsKit::kBodyKinematic);
    EXPECT_FALSE(body.IsKinematic());
    // Restores the flag, because the moves below are about a kinematic body.
    body.GetActor()->RaiseBodyFlag(PhysicsKit::kBodyKinematic);

    // Moved through its transform, a kinematic body follows it; set directly, the write-back
    // takes over again.
    TransformOf(go).SetPosition(Vector3f(1, 5, 0));
    // While this is set the transform leads and the body follows; setting the position on the body
    // itself hands the lead back.
    EXPECT_TRUE(body.IsTransformDriven());
    body.SetPosition(Vector3f(2, 5, 0));
    EXPECT_FALSE(body.IsTransformDriven());
    Step();
    // The step copies the body's x of 2 over the 1 that was set through the transform.
    EXPECT_FLOAT_EQ(2.0f, TransformOf(go).GetPosition().x);
}

TEST_F(RigidbodyTest, InterpolationRecordExistsOnlyWhileTheBodyIsActive)
{
    GameObject& go = Make("Inactive", Vector3f(0, 0, 0), {});
    go.Deactivate(kNormalDeactivate);
    std::string error;
    Rigidbody* body = static_cast<Rigidbody*>(AddComponentByName(go, "Rigidbody", &error));
    ASSERT_NE(nullptr, body) << error;
    // The mode is remembered while the object is inactive, but the record is made only on
    // activation. Code that reads the record must therefore expect null.
    body->SetInterpolation(Rigidbody::kInterpolate);
    EXPECT_EQ(nullptr, body->GetInterpolationRecord());
    go.Activate();
    EXPECT_NE(nullptr, body->GetInterpolationRecord());
    go.Deactivate(kNormalDeactivate);
    EXPECT_EQ(nullptr, body->GetInterpolationRecord());
}

TEST_F(RigidbodyTest, MassComesFromSolidShapesOnly)
{
    GameObject& go = Make("Body", Vector3f(0, 0, 0), {"Rigidbody"});
    Rigidbody& body = Get<Rigidbody>(go);
    body.SetMass(2.0f);
    GameObject& sensor = Make("Sensor", Vector3f(3, 0, 0), {"SphereCollider"});
    Get<SphereCollider>(sensor).SetIsTrigger(true);
    TransformOf(sensor).SetParent(&TransformOf(go));
    // Builds the shape again now that the sphere has a parent, so that it belongs to the parent's
    // body.
    Get<SphereCollider>(sensor).ReCreate();
    ASSERT_EQ(&body, Get<SphereCollider>(sensor).GetRigidbody());
    PhysicsKit::Actor& actor = *body.GetActor();
    // With only a trigger attached, the body keeps its set mass, a centre of mass at its origin
    // and an inertia of 1. Had the trigger counted, the centre would have moved towards x = 3.
    EXPECT_FLOAT_EQ(2.0f, actor.GetMass());
    EXPECT_FLOAT_EQ(0.0f, actor.GetCMassLocalPose().position.x);
    EXPECT_FLOAT_EQ(1.0f, actor.GetMassSpaceInertiaTensor().x);

    GameObject& solid = Make("Solid", Vector3f(-1, 0, 0), {"BoxCollider"});
    TransformOf(solid).SetParent(&TransformOf(go));
    Get<BoxCollider>(solid).ReCreate();
    // The set mass is the total and is spread over the solid shapes; adding a shape does not
    // increase it.
    EXPECT_FLOAT_EQ(2.0f, actor.GetMass());
    EXPECT_NEAR(-1.0f, actor.GetCMassLocalPose().position.x, 1e-5f);
    // A solid cube with side 1 has an inertia of m * (1 + 1) / 12 = m / 6 about its own centre,
    // which is 0.333 for a mass of 2.
    EXPECT_NEAR(2.0f / 6.0f, actor.GetMassSpaceInertiaTensor().x, 1e-4f);
}

TEST_F(RigidbodyTest, OutOfRangeValuesAreRefusedAndLeaveOtherBodiesFinite)
{
    Ground();
    GameObject& bystander = Ball("Bystander", Vector3f(3, 0.5f, 0));
    GameObject& heavy = Ball("Heavy", Vector3f(0, 2, 0));
    GameObject& fast = Ball("Fast", Vector3f(-3, 0.5f, 0));
    GameObject& huge = Make("Huge", Vector3f(0, 0, 5), {"SphereCollider"});
    ScopedLogCapture log;
    Get<Rigidbody>(heavy).SetMass(1e30f);
    // The value itself fits in a float, but its square of 1e40 is beyond the float limit of about
    // 3.4e38 and would become infinite in the solver.
    Get<Rigidbody>(fast).SetVelocity(Vector3f(1e20f, 0, 0));
    Get<SphereCollider>(huge).SetRadius(1e20f);
    // The bystander is handed a NaN itself, so the last check also proves that a refused velocity
    // leaves the body as it was.
    Get<Rigidbody>(bystander).SetVelocity(Vector3f(std::nanf(""), 0, 0));
    EXPECT_TRUE(log.Contains("Actor::UpdateMassFromShapes"));
    EXPECT_TRUE(log.Contains("Actor::SetLinearVelocity"));
    EXPECT_TRUE(log.Contains("Shape::SetRadius"));
    Step(30);
    // Huge is left out because it has no rigidbody; it matters only through what its radius could
    // do to the others.
    for (GameObject* go : {&bystander, &heavy, &fast})
    {
        const Vector3f p = TransformOf(*go).GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << go->GetName();
    }
    EXPECT_NEAR(0.5f, TransformOf(bystander).GetPosition().y, 0.05f);
}
TEST_F(RigidbodyTest, NetworkStateCarriesThePoseAndVelocitiesOfABody)
{
    GameObject& sender = Ball("Sender", Vector3f(1.0f, 2.0f, 3.0f));
    Rigidbody& sent = Get<Rigidbody>(sender);
    sent.SetVelocity(Vector3f(4.0f, 0.0f, 0.0f));
    sent.SetAngularVelocity(Vector3f(0.0f, 1.0f, 0.0f));
    BitStream stream;
    // The last argument selects the direction: false writes the body's state to the stream, true
    // reads it back.
    StatePacker writer(stream, nullptr, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbodyState(sent, writer));

    struct Case
    {
        const char* name;
        bool kinematic;
        Vector3f velocity;
    };
    const Case cases[] = {
        {"Dynamic", false, Vector3f(4.0f, 0.0f, 0.0f)},
        {"Kinematic", true, Vector3f(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        // Starts away from the sender's pose, so the position expected below can only have come
        // from the stream.
        Rigidbody& received = Get<Rigidbody>(Ball(c.name, Vector3f(0.0f, 10.0f, 0.0f)));
        received.SetIsKinematic(c.kinematic);
        // Both rows read the same packet, so the stream must go back to its start each time.
        stream.ResetReadPointer();
        StatePacker reader(stream, nullptr, nullptr, 0, true);
        SerializeRigidbodyState(received, reader);
        EXPECT_TRUE(reader.ReadOk());
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), received.GetPosition());
        EXPECT_EQ(c.velocity, received.GetVelocity());
        // A kinematic body takes the pose but not the velocity, and leaving the velocity out must
        // not produce a log message.
        EXPECT_EQ(0u, log.Count()) << log.ConsoleText();
    }
}
} // namespace
