// Hinge joints: limits given either way round, motor, spring, breaking with "OnJointBreak" and the
// component's end, refused settings, re-creation and the connected body.

#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cmath>

namespace
{
// Hangs balls from hinges in a live physics scene, steps the manager and compares how far they
// turned, how fast they move and what the kit joint holds. Pendulum makes the ball, Hinge
// configures a joint before adding and waking it, and TurnDegrees works the angle out from the
// ball's position. The hinge point is fixed where the ball stands when its joint is first made, so
// a test that wants a ball elsewhere moves it before calling Hinge. The tests of refused settings
// and of re-creation never step, so positions there stay exactly as set.
class HingeJointTest : public PhysicsTest
{
protected:
    // A 1 kg ball hanging 1 below a hinge on the world, turning about z.
    GameObject& Pendulum(const char* name = "Ball")
    {
        GameObject& ball = Make(name, Vector3f(0, -1, 0), {"Rigidbody", "SphereCollider"});
        Get<SphereCollider>(ball).SetRadius(0.2f);
        Get<Rigidbody>(ball).SetMass(1.0f);
        return ball;
    }

    // Adds the hinge after its settings: anchor 1 above the transform, axis z.
    HingeJoint& Hinge(GameObject& go, void (*settings)(HingeJoint&) = nullptr)
    {
        std::string error;
        // Produced by hand, since Make adds components by name and leaves no moment to configure
        // them first.
        HingeJoint* hinge = static_cast<HingeJoint*>(Object::Produce(HingeJoint::kClassID));
        hinge->Reset();
        hinge->SetName(go.GetName());
        hinge->SetAnchor(Vector3f(0, 1, 0));
        hinge->SetAxis(Vector3f(0, 0, 1));
        // A plain function pointer, so a lambda passed here cannot capture. It runs last and may
        // replace the anchor and axis set above.
        if (settings != nullptr)
            settings(*hinge);
        go.AddComponentInternal(*hinge);
        hinge->Awake(0);
        return *hinge;
    }

    // The turn about z of a ball hanging from 1 above where it started.
    float TurnDegrees(GameObject& ball)
    {
        // Right only for a hinge point at x = 0, y = 0; z does not matter. A ball at (0, -1) gives
        // 0 degrees and one at (1, 0) gives atan2(1, 0) = 90.
        const Vector3f p = TransformOf(ball).GetPosition();
        return std::atan2(p.x, -p.y) * 180.0f / 3.14159265f;
    }
};

TEST_F(HingeJointTest, LimitsGivenEitherWayRoundHoldThePendulumAtNinetyDegrees)
{
    for (float direction : {1.0f, -1.0f})
    {
        SCOPED_TRACE(direction);
        GameObject& ball = Pendulum();
        Hinge(ball, [](HingeJoint& h) {
            JointLimits limits;
            limits.min = 90.0f;
            limits.max = -90.0f;
            h.SetLimits(limits);
            h.SetUseLimits(true);
        });
        // Both velocities must describe the same turn: 6 rad/s on an arm of 1 is 6 along x at the
        // bottom. With gravity near 9.8 that climbs 36 / 19.6 = 1.8, well past the height of 1 at
        // 90 degrees, so only the limit can stop it there.
        Get<Rigidbody>(ball).SetVelocity(Vector3f(6.0f * direction, 0, 0));
        Get<Rigidbody>(ball).SetAngularVelocity(Vector3f(0, 0, 6.0f * direction));
        float furthest = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            Step();
            // Multiplying by the direction makes a swing to either side count as positive.
            furthest = std::max(furthest, TurnDegrees(ball) * direction);
        }
        EXPECT_NEAR(90.0f, furthest, 3.0f);
        // The next round hangs its ball in the same place, where a leftover one would collide with
        // it.
        DestroyObjectNow(&ball, true);
    }
}

TEST_F(HingeJointTest, AFastKickStopsAtTheLimitAndTheBounceTurnsItBack)
{
    // Kicked at 7 rad/s the pendulum turns 8 degrees a step; its limits are 10 degrees either way.
    struct Case
    {
        float bounce;
        float speedAfterTheLimit;  // of the ball along x
    };
    // The expected speed is the kick reversed and scaled by the bounce: -0.8 * 7 = -5.6.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.8f, -5.6f}})
    {
        SCOPED_TRACE(c.bounce);
        // Static, so that the lambda below can read it without a capture.
        static float bounce;
        bounce = c.bounce;
        GameObject& ball = Pendulum();
        Hinge(ball, [](HingeJoint& h) {
            JointLimits limits;
            limits.min = -10.0f;
            limits.max = 10.0f;
            limits.minBounce = limits.maxBounce = bounce;
            h.SetLimits(limits);
            h.SetUseLimits(true);
        });
        Get<Rigidbody>(ball).SetVelocity(Vector3f(7.0f, 0, 0));
        Get<Rigidbody>(ball).SetAngularVelocity(Vector3f(0, 0, 7.0f));
        float furthest = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            Step();
            furthest = std::max(furthest, TurnDegrees(ball));
        }
        EXPECT_LE(furthest, 10.3f);
        // The angle is read only after whole steps, so a bouncing ball may turn back between two
        // readings and its peak is held to a looser bound.
        EXPECT_GE(furthest, c.bounce > 0.0f ? 2.0f : 9.7f);
        EXPECT_NEAR(c.speedAfterTheLimit, Get<Rigidbody>(ball).GetVelocity().x, 0.4f);
        DestroyObjectNow(&ball, true);
    }
}

TEST_F(HingeJointTest, TheMotorReachesItsSpeedAndTheSpringSettlesOnItsTarget)
{
    // Without gravity the motor and the spring alone decide where the bodies end up.
    Manager().SetGravity(Vector3f(0, 0, 0));
    GameObject& wheel = Pendulum("Wheel");
    HingeJoint& motorised = Hinge(wheel, [](HingeJoint& h) {
        JointMotor motor;
        motor.targetVelocity = 90.0f;
        motor.force = 20.0f;
        h.SetMotor(motor);
        h.SetUseMotor(true);
    });
    Step(50);
    // The motor's speed is in degrees per second and the body's in radians: 90 degrees is pi / 2,
    // checked to within 5 percent.
    EXPECT_NEAR(3.14159265f * 0.5f, Get<Rigidbody>(wheel).GetAngularVelocity().z, 0.05f * 3.14159265f * 0.5f);
    EXPECT_GT(motorised.GetAngle(), 45.0f);

    GameObject& sprung = Pendulum("Sprung");
    // Moved along z before the hinge is made, which keeps it clear of the wheel and leaves
    // TurnDegrees valid.
    TransformOf(sprung).SetPosition(Vector3f(0, -1, 5));
    HingeJoint& spring = Hinge(sprung, [](HingeJoint& h) {
        h.SetSpring(JointSpring{10.0f, 2.0f, 30.0f});
        h.SetUseSpring(true);
    });
    Step(400);
    EXPECT_NEAR(30.0f, spring.GetAngle(), 0.5f);
    EXPECT_NEAR(30.0f, TurnDegrees(sprung), 0.5f);
}

TEST_F(HingeJointTest, ABodyHungAtBreakForceEightBreaksAtOnceAndTheJointGoes)
{
    // A mass of 1 kg pulls on its hinge with about 9.8, which is above 8 and below 12, so one
    // joint breaks and the other holds.
    GameObject& weak = Pendulum("Weak");
    Record(weak);
    Hinge(weak, [](HingeJoint& h) { h.SetBreakForce(8.0f); });
    GameObject& strong = Pendulum("Strong");
    Record(strong);
    TransformOf(strong).SetPosition(Vector3f(5, -1, 0));
    Hinge(strong, [](HingeJoint& h) { h.SetBreakForce(12.0f); });

    Step();
    const std::string messages = TakePhysicsMessages();
    // Position 0 means the break is the first message recorded, and it carries the force that
    // broke the joint.
    ASSERT_EQ(0u, messages.find("Weak.OnJointBreak(9.8")) << messages;
    EXPECT_EQ(nullptr, weak.QueryComponent<HingeJoint>());
    Step(300);
    // The first break was already taken, so an empty record shows that neither joint broke during
    // the further steps.
    EXPECT_EQ("", TakePhysicsMessages());
    ASSERT_NE(nullptr, strong.QueryComponent<HingeJoint>());
    EXPECT_NEAR(-1.0f, TransformOf(strong).GetPosition().y, 0.01f);
    EXPECT_LT(TransformOf(weak).GetPosition().y, -5.0f);
}

TEST_F(HingeJointTest, RefusedSettingsLeaveNoKitJointButKeepTheComponent)
{
    PhysicsKit::Scene& scene = *GetPhysicsScene();
    GameObject& a = Pendulum("A");
    HingeJoint& zero = Hinge(a, [](HingeJoint& h) { h.SetBreakForce(0.0f); });
    EXPECT_EQ(nullptr, zero.GetKitJoint());
    GameObject& b = Pendulum("B");
    HingeJoint& negative = Hinge(b, [](HingeJoint& h) {
        JointMotor motor;
        motor.force = -1.0f;
        h.SetMotor(motor);
        h.SetUseMotor(true);
    });
    EXPECT_EQ(nullptr, negative.GetKitJoint());
    // Counts the whole scene, so neither refused hinge left a joint behind.
    EXPECT_EQ(0u, scene.GetNbJoints());
    EXPECT_NE(nullptr, a.QueryComponent<HingeJoint>());
}

TEST_F(HingeJointTest, ReCreationKeepsItsAxesAndAnInactiveConnectedBodyMeansTheWorld)
{
    GameObject& ball = Pendulum();
    GameObject& other = Pendulum("Other");
    TransformOf(other).SetPosition(Vector3f(0, 1, 0));
    HingeJoint& hinge = Hinge(ball);
    ASSERT_NE(nullptr, hinge.GetKitJoint());
    PhysicsKit::RevoluteJointDesc desc;
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(nullptr, desc.actor[1]);
    EXPECT_NEAR(1.0f, desc.localAnchor[0].y, 1e-5f);
    EXPECT_NEAR(1.0f, desc.localAxis[1].z, 1e-5f);

    // A second creation after the body moved keeps the anchors worked out first.
    TransformOf(ball).SetPosition(Vector3f(3, -1, 0));
    // The ball now stands at x = 3; an anchor worked out afresh would give 3 here instead of 0.
    hinge.Create();
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_NEAR(0.0f, desc.localAnchor[1].x, 1e-5f);

    // Connected: the anchor lies in the other body's frame; deactivated, the world again.
    hinge.SetConnectedBody(&Get<Rigidbody>(other));
    hinge.Create();
    ASSERT_NE(nullptr, hinge.GetKitJoint());
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(Get<Rigidbody>(other).GetActor(), desc.actor[1]);
    // The ball at (3, -1, 0) plus its anchor (0, 1, 0) puts the hinge at (3, 0, 0), which is (3,
    // -1, 0) as seen from the other body at (0, 1, 0).
    EXPECT_NEAR(3.0f, desc.localAnchor[1].x, 1e-4f);
    EXPECT_NEAR(-1.0f, desc.localAnchor[1].y, 1e-4f);
    other.Deactivate(0);
    hinge.Create();
    hinge.GetKitJoint()->SaveToDesc(desc);
    EXPECT_EQ(nullptr, desc.actor[1]);

    // Connected to its own body, the check after loading clears it.
    hinge.SetConnectedBody(&Get<Rigidbody>(ball));
    hinge.CheckConsistency();
    EXPECT_EQ(nullptr, static_cast<Rigidbody*>(hinge.GetConnectedBody()));
}
} // namespace
