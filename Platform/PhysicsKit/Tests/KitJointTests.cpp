// The kit's revolute joints: turning about the world anchor, limits, motor, spring, breaking with
// its report and release rule, reloads and refused descriptors.

#include "Platform/PhysicsKit/Tests/KitTestSupport.h"

#include <cmath>

namespace
{
using namespace PhysicsKitTest;

const float kPi = 3.14159265f;

// Stands in for the game's break handler: it keeps the reported values in order, remembers the
// last joint reported, and answers with whatever `release` holds at that moment.
class BreakRecorder : public UserNotify
{
public:
    bool OnJointBreak(float value, Joint& joint) override
    {
        // Appended, not overwritten, so a test can tell one report from several.
        breaks.push_back(value);
        broken = &joint;
        return release;
    }
    std::vector<float> breaks;
    // With `release` true the scene has dropped the joint by the time a test looks at this, so
    // compare the pointer but don't follow it.
    Joint* broken = nullptr;
    bool release = true;
};

class KitJointTest : public KitTest
{
protected:
    // A 1 kg ball hanging 1 below a hinge on the world at the origin, turning about z.
    Joint* Pendulum(RevoluteJointDesc desc = RevoluteJointDesc())
    {
        // The qualified name picks the helper that builds a descriptor; PhysicsKit has a `Sphere`
        // type of its own.
        static const SphereShapeDesc ball = PhysicsKitTest::Sphere(0.2f);
        body = MakeDynamic(ball, At(0.0f, -1.0f, 0.0f));
        desc.actor[0] = body;
        // Anchor 0 is in the ball's frame and anchor 1 in the world's. The ball at (0, -1, 0) plus
        // (0, 1, 0) gives the origin, so the two ends meet and the joint starts with no error to
        // correct.
        desc.localAnchor[0] = Vec3{0.0f, 1.0f, 0.0f};
        desc.localAnchor[1] = Vec3{0.0f, 0.0f, 0.0f};
        return scene->CreateJoint(desc);
    }

    // A box on the world turning about its own centre and the z axis, gravity off.
    Joint* Wheel(RevoluteJointDesc desc)
    {
        scene->SetGravity(Vec3{0, 0, 0});
        static const BoxShapeDesc box = Box(0.5f, 0.1f, 0.1f);
        body = MakeDynamic(box, At(0.0f, 0.0f, 0.0f));
        desc.actor[0] = body;
        return scene->CreateJoint(desc);
    }

    // Filled in by Pendulum or Wheel. After a TearDown and SetUp inside a test, call one of them
    // again before using it.
    Actor* body = nullptr;
    // Belongs to the fixture, not the scene, so its records outlive a TearDown and SetUp within a
    // test, and each new scene has to be given it again.
    BreakRecorder notify;
};

TEST_F(KitJointTest, APendulumTurnsAboutItsWorldAnchorWithinItsLimits)
{
    RevoluteJointDesc desc;
    desc.flags = kRevoluteLimitEnabled;
    // Angle 0 is hanging straight down, so a quarter turn either way puts the limits at the
    // horizontal.
    desc.limit.low.value = -0.5f * kPi;
    desc.limit.high.value = 0.5f * kPi;
    Joint* joint = Pendulum(desc);
    ASSERT_NE(nullptr, joint);
    EXPECT_EQ(1u, scene->GetNbJoints());
    // Swinging towards +x, enough to go over the top without the limit.
    body->SetLinearVelocity(Vec3{6.0f, 0.0f, 0.0f});
    // Matches the linear velocity: 6 rad/s at a distance of 1 from the hinge is 6 along x, so the
    // joint has no mismatch to correct in the first step.
    body->SetAngularVelocity(Vec3{0.0f, 0.0f, 6.0f});
    float highest = 0.0f;
    for (int i = 0; i < 150; ++i)
    {
        Step();
        const Vec3 p = body->GetGlobalPosition();
        EXPECT_NEAR(1.0f, Length(p), 0.03f);
        EXPECT_NEAR(0.0f, p.z, 1e-3f);
        highest = std::max(highest, p.y);
        // The angle worked out from position alone, to check GetAngle independently: (0, -1) gives
        // 0 and (1, 0) gives pi / 2.
        const float turn = std::atan2(p.x, -p.y);
        EXPECT_NEAR(turn, joint->GetAngle(), 0.04f);
    }
    // Held at the horizontal by the limit.
    EXPECT_NEAR(0.0f, highest, 0.05f);
}

TEST_F(KitJointTest, AFastTurnStopsAtTheLimitAndBouncesByItsRestitution)
{
    // A wheel kicked at 7 rad/s turns 0.14 rad a step; the bounce threshold is 2.
    struct Case
    {
        const char* name;
        float lowDegrees, highDegrees;
        float kick;
        float restitution;
        float speedAfter;  // 10 steps later
    };
    // Ten steps are enough to reach the limit in each row: 60 degrees is 1.047 rad, passed in the
    // 8th step at 0.14 a step, and 10 degrees at 1.5 rad/s (0.03 a step) in the 6th. A bounce
    // keeps half the speed, 7 becoming -3.5, and with gravity off it stays at that.
    const Case cases[] = {
        {"+-10, kicked up", -10.0f, 10.0f, 7.0f, 0.0f, 0.0f},
        {"+-10, kicked down", -10.0f, 10.0f, -7.0f, 0.0f, 0.0f},
        {"-30 to 60, bouncing off 60", -30.0f, 60.0f, 7.0f, 0.5f, -3.5f},
        {"-30 to 60, bouncing off -30", -30.0f, 60.0f, -7.0f, 0.5f, 3.5f},
        {"slower than the bounce threshold", -10.0f, 10.0f, 1.5f, 0.5f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The framework sets up once per test, so each row swaps in a fresh scene by hand; the
        // last one is left for the framework to tear down.
        TearDown();
        SetUp();
        RevoluteJointDesc desc;
        desc.flags = kRevoluteLimitEnabled;
        desc.limit.low = JointLimitDesc{c.lowDegrees / 180.0f * kPi, c.restitution, 0.0f};
        desc.limit.high = JointLimitDesc{c.highDegrees / 180.0f * kPi, c.restitution, 0.0f};
        Joint* joint = Wheel(desc);
        ASSERT_NE(nullptr, joint);
        body->SetAngularVelocity(Vec3{0, 0, c.kick});
        float lowest = 0.0f, highest = 0.0f;
        for (int i = 0; i < 10; ++i)
        {
            Step();
            lowest = std::min(lowest, joint->GetAngle());
            highest = std::max(highest, joint->GetAngle());
        }
        // How far the wheel got towards the limit: all the way, or, bouncing, to within the step
        // that would have passed it; never beyond.
        const float limit = std::fabs(c.kick > 0.0f ? desc.limit.high.value : desc.limit.low.value);
        const float reached = c.kick > 0.0f ? highest : -lowest;
        EXPECT_LE(reached, limit + 0.005f);
        // A bounce may turn back before touching the limit, so it is allowed one step's travel:
        // off 60 degrees, anything from about 0.907 to 1.052 rad passes. The 1.5 rad/s row has
        // restitution too but is under the threshold, so it must come to the limit like a plain
        // stop.
        EXPECT_GE(reached, limit - (c.restitution > 0.0f && std::fabs(c.kick) > 2.0f ? 0.14f : 0.005f));
        EXPECT_NEAR(c.speedAfter, body->GetAngularVelocity().z, 0.15f);
    }
}

TEST_F(KitJointTest, APendulumHeldOnItsLimitRestsThereAndSleeps)
{
    // Hanging straight down is 0.3 rad below the low limit: gravity holds it on the limit.
    RevoluteJointDesc desc;
    desc.flags = kRevoluteLimitEnabled;
    desc.limit.low.value = 0.3f;
    desc.limit.high.value = 1.0f;
    Joint* joint = Pendulum(desc);
    ASSERT_NE(nullptr, joint);
    Step(1);
    EXPECT_GE(joint->GetAngle(), 0.3f - 1e-3f) << "put back on the limit at once";
    Step(300);
    EXPECT_NEAR(0.3f, joint->GetAngle(), 1e-3f);
    // The limit's steady push against gravity must not keep the body awake.
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(KitJointTest, TheMotorReachesItsSpeedAndTheSpringSettlesOnItsTarget)
{
    struct Case
    {
        const char* name;
        float target;
        bool freeSpin;
    };
    for (const Case& c : {Case{"forwards", 2.0f, false}, Case{"backwards", -3.0f, false}, Case{"free", 2.0f, true}})
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RevoluteJointDesc desc;
        desc.flags = kRevoluteMotorEnabled;
        desc.motor.velTarget = c.target;
        // Ample for this light wheel, so the target speed is reached well within the 50 steps.
        desc.motor.maxForce = 50.0f;
        desc.motor.freeSpin = c.freeSpin;
        ASSERT_NE(nullptr, Wheel(desc));
        Step(50);
        EXPECT_NEAR(c.target, body->GetAngularVelocity().z, 0.05f * std::fabs(c.target));
        if (c.freeSpin)
        {
            // Spun faster by hand, it is not braked.
            body->SetAngularVelocity(Vec3{0, 0, 6.0f});
            Step(20);
            EXPECT_GT(body->GetAngularVelocity().z, 5.5f);
        }
    }

    TearDown();
    SetUp();
    RevoluteJointDesc desc;
    desc.flags = kRevoluteSpringEnabled;
    desc.spring = SpringDesc{5.0f, 1.0f, 0.6f};
    Joint* joint = Wheel(desc);
    ASSERT_NE(nullptr, joint);
    // Long enough for the damper to take out the swing. With no gravity to balance, the spring
    // comes to rest on the target itself, not short of it.
    Step(400);
    EXPECT_NEAR(0.6f, joint->GetAngle(), 0.01f);
    EXPECT_NEAR(0.0f, body->GetAngularVelocity().z, 0.01f);
}

TEST_F(KitJointTest, AJointBreaksWhenItsForcePassesTheMaximum)
{
    scene->SetUserNotify(&notify);
    RevoluteJointDesc desc;
    // The joint carries the ball's weight, 1 kg at 9.81, so 12 holds it and the 8 used below does
    // not.
    desc.maxForce = 12.0f;
    ASSERT_NE(nullptr, Pendulum(desc));
    Step(300);
    EXPECT_TRUE(notify.breaks.empty());
    EXPECT_NEAR(-1.0f, body->GetGlobalPosition().y, 0.01f);

    TearDown();
    SetUp();
    scene->SetUserNotify(&notify);
    // Pendulum takes the descriptor by value, so this one still holds no actor from the scene just
    // torn down and can be used again.
    desc.maxForce = 8.0f;
    Joint* joint = Pendulum(desc);
    Step();
    ASSERT_EQ(1u, notify.breaks.size());
    // The value reported is the force the joint carried, not the maximum it passed.
    EXPECT_NEAR(9.81f, notify.breaks[0], 0.1f);
    EXPECT_EQ(joint, notify.broken);
    EXPECT_EQ(0u, scene->GetNbJoints());

    // Answered false, the joint stays but holds nothing any more.
    TearDown();
    SetUp();
    // Clears the report left by the previous part, which would otherwise be counted below.
    notify = BreakRecorder();
    notify.release = false;
    scene->SetUserNotify(&notify);
    joint = Pendulum(desc);
    Step(10);
    EXPECT_EQ(1u, notify.breaks.size());
    EXPECT_EQ(1u, scene->GetNbJoints());
    EXPECT_TRUE(joint->IsBroken());
    // Ten steps of 0.02 s in free fall drop the ball by nearly 0.2, well past the 0.1 asked for
    // here.
    EXPECT_LT(body->GetGlobalPosition().y, -1.1f);
}

TEST_F(KitJointTest, ReloadsKeepOrRefuseAndReleasedActorsLeaveAnEmptyJoint)
{
    Joint* joint = Pendulum();
    ASSERT_NE(nullptr, joint);
    RevoluteJointDesc saved;
    joint->SaveToDesc(saved);
    EXPECT_EQ(body, saved.actor[0]);
    RevoluteJointDesc bad = saved;
    bad.spring.spring = -1.0f;
    output.errors.clear();
    EXPECT_FALSE(joint->LoadFromDesc(bad));
    EXPECT_TRUE(output.HasErrorContaining("LoadFromDesc"));
    RevoluteJointDesc now;
    joint->SaveToDesc(now);
    // The refused load must change nothing: the spring is still the one saved before.
    EXPECT_EQ(0.0f, now.spring.spring);

    // The joint outlives its actor: it still steps, reads angle 0, saves a null actor, and has to
    // be released on its own.
    scene->ReleaseActor(*body);
    Step(2);
    EXPECT_EQ(0.0f, joint->GetAngle());
    joint->SaveToDesc(now);
    EXPECT_EQ(nullptr, now.actor[0]);
    scene->ReleaseJoint(*joint);
    EXPECT_EQ(0u, scene->GetNbJoints());
}

TEST_F(KitJointTest, InvalidDescriptorsLeaveNoJoint)
{
    static const SphereShapeDesc ball = PhysicsKitTest::Sphere(0.2f);
    Actor* a = MakeDynamic(ball, At(0, 0, 0));
    Actor* ground = MakeGround();
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so both actors are passed
        // in as arguments.
        void (*spoil)(RevoluteJointDesc&, Actor*, Actor*);
    };
    // Each row spoils one thing in a descriptor that is otherwise left at its defaults. No row
    // sets a flag, so the motor, limit and spring values are refused without the row switching
    // those parts on.
    const Case cases[] = {
        {"break force 0", [](RevoluteJointDesc& d, Actor*, Actor*) { d.maxForce = 0.0f; }},
        {"negative motor force", [](RevoluteJointDesc& d, Actor*, Actor*) { d.motor.maxForce = -1.0f; }},
        {"the same actor twice", [](RevoluteJointDesc& d, Actor* a, Actor*) { d.actor[1] = a; }},
        {"no actor", [](RevoluteJointDesc& d, Actor*, Actor*) { d.actor[0] = nullptr; }},
        {"a static actor", [](RevoluteJointDesc& d, Actor*, Actor* s) { d.actor[1] = s; }},
        {"long axis", [](RevoluteJointDesc& d, Actor*, Actor*) { d.localAxis[0] = Vec3{0, 0, 2}; }},
        {"axis along the normal", [](RevoluteJointDesc& d, Actor*, Actor*) { d.localNormal[1] = Vec3{0, 0, 1}; }},
        {"low above high", [](RevoluteJointDesc& d, Actor*, Actor*) { d.limit.low.value = 1.0f; }},
        {"NaN anchor", [](RevoluteJointDesc& d, Actor*, Actor*) { d.localAnchor[0].x = std::nanf(""); }},
        {"negative damper", [](RevoluteJointDesc& d, Actor*, Actor*) { d.spring.damper = -1.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RevoluteJointDesc desc;
        desc.actor[0] = a;
        c.spoil(desc, a, ground);
        // Cleared per row, so an error from an earlier row can't satisfy the check below.
        output.errors.clear();
        EXPECT_EQ(nullptr, scene->CreateJoint(desc));
        EXPECT_TRUE(output.HasErrorContaining("CreateJoint"));
    }
    EXPECT_EQ(0u, scene->GetNbJoints());
}
} // namespace
