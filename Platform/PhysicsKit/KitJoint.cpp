/*
 * Joins two bodies, or one body and the fixed world, by a Bullet hinge and adds limits, spring,
 * motor and break test around it. Build makes the hinge and, when limits are enabled, a HingeLimit
 * constraint that reads its angle. PrepareStep must run before each step: it refreshes the frames,
 * applies the spring, sets the motor and arms the limit. During the step the solver asks
 * HingeLimit for its rows, and the approach speeds noted there are what KeepWithinLimits uses
 * afterwards to correct angle and speed. ExcessAfterStep reads the feedback the solver left, and
 * SwitchOff disables the joint until it is built again.
 */
#include "Platform/PhysicsKit/KitJoint.h"

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitSDK.h"
#include "Platform/PhysicsKit/KitScene.h"

#include <algorithm>

namespace PhysicsKit
{
namespace
{
const float kUnitTolerance = 0.1f;
// The share of a limit's overshoot taken back per step (a hard limit lets no more in).
const btScalar kLimitCorrection = 0.2f;
// An overshoot of a limit below this (radians) is left to the solver.
const btScalar kLimitSlop = 1e-5f;

bool IsUnit(const Vec3& v)
{
    // Lengths from 0.9 to 1.1 pass, since Frame normalises the vectors anyway.
    return IsFinite(v) && std::fabs(btVector3(ToBullet(v)).length() - 1.0f) <= kUnitTolerance;
}

bool IsValidLimit(const JointLimitDesc& limit)
{
    return IsFinite(limit.value) && IsFinite(limit.restitution) && IsFinite(limit.hardness) &&
           limit.restitution >= 0.0f && limit.restitution <= 1.0f && limit.hardness >= 0.0f && limit.hardness <= 1.0f;
}

// Normal along x, axis along z: the frame whose z the hinge turns about.
btTransform Frame(const Vec3& anchor, const Vec3& axis, const Vec3& normal)
{
    const btVector3 z = ToBullet(axis).normalized();
    btVector3 x = ToBullet(normal);
    // Taking out the part along the axis makes x exactly perpendicular. A normal parallel to the
    // axis would leave a zero vector here, which RevoluteJointDesc::IsValid rules out.
    x = (x - z * x.dot(z)).normalized();
    const btVector3 y = z.cross(x);
    // btMatrix3x3 takes its elements row by row, so x, y and z end up as the columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBullet(anchor));
}
} // namespace

bool RevoluteJointDesc::IsValid() const
{
    // This also refuses two null actors, so at least one side is a real body; a single null side
    // stands for the fixed world.
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (actor[i] != nullptr && !actor[i]->IsDynamic())
            return false;
        if (!IsUnit(localAxis[i]) || !IsUnit(localNormal[i]) || !IsWithin(localAnchor[i], kMaxPosition))
            return false;
        // For unit vectors a dot product of 0.1 is about 5.7 degrees away from a right angle.
        if (std::fabs(btVector3(ToBullet(localAxis[i])).dot(ToBullet(localNormal[i]))) > kUnitTolerance)
            return false;
    }
    // Infinity passes and makes a joint that does not break, because no force compares greater
    // than it.
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f) || std::isnan(maxForce) || std::isnan(maxTorque))
        return false;
    if (!(solverExtrapolationFactor >= 0.5f && solverExtrapolationFactor <= 2.0f))
        return false;
    if (!(projectionDistance >= 0.0f) || !(projectionAngle >= 0.02f) || !IsFinite(projectionDistance) ||
        !IsFinite(projectionAngle))
        return false;
    if (!IsValidLimit(limit.low) || !IsValidLimit(limit.high) || limit.low.value > limit.high.value)
        return false;
    // An infinite target speed is allowed, as PrepareStep clamps it to kMaxSpeed.
    if (std::isnan(motor.velTarget) || !IsFinite(motor.maxForce) || motor.maxForce < 0.0f)
        return false;
    return IsFinite(spring.spring) && IsFinite(spring.damper) && IsFinite(spring.targetValue) &&
           spring.spring >= 0.0f && spring.damper >= 0.0f;
}

// The hinge's angle limits as one-sided rows of the solver about the hinge axis. A row acts as soon
// as the joint would reach its limit within the step, so that a fast turn stops at the limit instead
// of a step's turn beyond it. It remembers how fast the joint came, for the bounce.
class HingeLimit : public btTypedConstraint
{
public:
    // The hinge is held by reference and must outlive this object, while the limits are copied, so
    // new limits need a rebuild.
    HingeLimit(btRigidBody& a, btRigidBody& b, btHingeConstraint& hinge, const JointLimitPairDesc& limits)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_Hinge(hinge), m_Limits(limits)
    {
    }

    void StartStep(float dt)
    {
        m_Step = dt;
        // -1 marks a limit as not reached; AddRowIfReached replaces it with a speed of zero or
        // more.
        m_Approach[0] = m_Approach[1] = -1.0f;
    }

    // How fast the joint came at the high (side +1) or low (-1) limit it reached in this step;
    // negative when it did not reach it.
    btScalar ApproachWhenReached(btScalar side) const { return m_Approach[side > 0.0f ? 0 : 1]; }

    // The solver calls this before getInfo2, which writes out the axis and rows stored here. Until
    // StartStep has given a step length there are no rows.
    void getInfo1(btConstraintInfo1* info) override
    {
        m_RowCount = 0;
        info->m_numConstraintRows = 0;
        info->nub = 6;
        if (m_Step <= 0.0f)
            return;
        const btTransform& a = m_rbA.getCenterOfMassTransform();
        const btTransform& b = m_rbB.getCenterOfMassTransform();
        m_Axis = a.getBasis() * m_Hinge.getAFrame().getBasis().getColumn(2);
        const btScalar angle = m_Hinge.getHingeAngle(a, b);
        const btScalar speed = (m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity()).dot(m_Axis);
        // The angle and the speed both grow as A turns about the axis relative to B, so the low
        // limit uses the same test with the signs flipped.
        AddRowIfReached(1.0f, m_Limits.high.value - angle, speed);
        AddRowIfReached(-1.0f, angle - m_Limits.low.value, -speed);
        info->m_numConstraintRows = m_RowCount;
        info->nub = 6 - m_RowCount;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        for (int i = 0; i < m_RowCount; ++i)
        {
            const Row& row = m_Rows[i];
            const int at = i * info->rowskip;
            const btVector3 axis = m_Axis * row.side;
            for (int k = 0; k < 3; ++k)
            {
                info->m_J1angularAxis[at + k] = axis[k];
                info->m_J2angularAxis[at + k] = -axis[k];
            }
            // The error is the speed the row aims for, and the impulse may only be negative. The
            // row can therefore slow the approach down to the allowed speed or push back, but
            // never drive the joint towards the limit. Only angular parts are filled in, as a
            // limit acts by torque alone.
            info->m_constraintError[at] = row.allowedApproach;
            info->m_lowerLimit[at] = -SIMD_INFINITY;
            info->m_upperLimit[at] = 0.0f;
        }
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    struct Row
    {
        btScalar side;             // +1 for the high limit, -1 for the low one
        btScalar allowedApproach;  // the fastest the joint may move towards the limit after the step
    };

    // distance: how far the limit lies ahead (negative once passed); approach: the speed towards it.
    void AddRowIfReached(btScalar side, btScalar distance, btScalar approach)
    {
        // With a step of 0.02 and the limit 0.1 ahead, a speed of 4 covers 0.08 and needs no row,
        // while 6 would cover 0.12 and gets one.
        if (approach * m_Step < distance)
            return;
        // A joint past its limit but already turning back records 0: reached, yet with no speed to
        // bounce.
        m_Approach[side > 0.0f ? 0 : 1] = std::max(btScalar(0), approach);
        // Ahead of the limit, 0.1 over a step of 0.02 allows a speed of 5, which lands on it. Past
        // it by 0.1, the result is -1, a return at speed 1 that takes back a fifth of the
        // overshoot.
        const btScalar allowed = distance >= 0.0f ? distance / m_Step : kLimitCorrection * distance / m_Step;
        m_Rows[m_RowCount++] = Row{side, allowed};
    }

    btHingeConstraint& m_Hinge;
    JointLimitPairDesc m_Limits;
    float m_Step = 0.0f;
    btScalar m_Approach[2] = {-1.0f, -1.0f};
    btVector3 m_Axis{0, 0, 1};
    Row m_Rows[2];
    int m_RowCount = 0;
};

JointImpl::JointImpl(SceneImpl& scene, const RevoluteJointDesc& desc) : m_Scene(scene), m_Desc(desc), m_Broken(false)
{
    userData = desc.userData;
    Build();
}

JointImpl::~JointImpl()
{
    Remove();
}

ActorImpl* JointImpl::Actor0() const
{
    return static_cast<ActorImpl*>(m_Desc.actor[0]);
}

ActorImpl* JointImpl::Actor1() const
{
    return static_cast<ActorImpl*>(m_Desc.actor[1]);
}

bool JointImpl::Uses(const ActorImpl& actor) const
{
    return Actor0() == &actor || Actor1() == &actor;
}

btTransform JointImpl::FrameInBody(int side) const
{
    const btTransform frame = Frame(m_Desc.localAnchor[side], m_Desc.localAxis[side], m_Desc.localNormal[side]);
    const ActorImpl* actor = side == 0 ? Actor0() : Actor1();
    // Without an actor the other body is Bullet's fixed one, which sits at the origin, so the
    // local frame is already the world frame.
    if (actor == nullptr)
        return frame;
    // The body's frame sits at the centre of mass: actor frame = body frame * mass pose^-1.
    const btTransform massLocal = actor->GetBody()->getWorldTransform().inverse() * actor->GetActorTransform();
    // With the centre of mass 1 above the actor's origin and no rotation between them, an anchor
    // at height 1.5 becomes 0.5.
    return massLocal * frame;
}

void JointImpl::Build()
{
    Remove();
    if (Actor0() == nullptr && Actor1() == nullptr)
        return;
    btRigidBody& a = Actor0() != nullptr ? *Actor0()->GetBody() : btTypedConstraint::getFixedBody();
    btRigidBody& b = Actor1() != nullptr ? *Actor1()->GetBody() : btTypedConstraint::getFixedBody();
    // The last argument, false, keeps the sign by which the angle grows as A turns relative to B;
    // the limits and the spring depend on it.
    m_Constraint.reset(new btHingeConstraint(a, b, FrameInBody(0), FrameInBody(1), false));
    // Bullet writes the applied forces into this member, where ExcessAfterStep reads them.
    m_Constraint->setJointFeedback(&m_Feedback);
    m_Constraint->enableFeedback(true);
    m_Feedback = btJointFeedback();
    const bool noCollision = (m_Desc.jointFlags & kJointCollisionEnabled) == 0;
    m_Scene.GetWorld().addConstraint(m_Constraint.get(), noCollision);
    if ((m_Desc.flags & kRevoluteLimitEnabled) != 0)
    {
        m_Limit.reset(new HingeLimit(a, b, *m_Constraint, m_Desc.limit));
        m_Limit->setJointFeedback(&m_LimitFeedback);
        m_Limit->enableFeedback(true);
        m_LimitFeedback = btJointFeedback();
        m_Scene.GetWorld().addConstraint(m_Limit.get(), noCollision);
    }
    // Rebuilding makes a broken joint whole again.
    m_Broken = false;
    for (ActorImpl* actor : {Actor0(), Actor1()})
    {
        if (actor != nullptr && actor->IsSimulated())
            actor->WakeUp(BodyDesc().wakeUpCounter);
    }
}

void JointImpl::Remove()
{
    // The limit goes first because it refers to the hinge, and each constraint leaves the world
    // before it is destroyed.
    if (m_Limit != nullptr)
    {
        m_Scene.GetWorld().removeConstraint(m_Limit.get());
        m_Limit.reset();
    }
    if (m_Constraint == nullptr)
        return;
    m_Scene.GetWorld().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

bool JointImpl::LoadFromDesc(const RevoluteJointDesc& desc)
{
    // Checked before anything changes, so a refused descriptor leaves the current joint working.
    if (!desc.IsValid() || !m_Scene.OwnsActor(desc.actor[0]) || !m_Scene.OwnsActor(desc.actor[1]))
    {
        ReportRefusal(m_Scene.Output(), "RevoluteJoint::LoadFromDesc", "invalid joint descriptor");
        return false;
    }
    m_Desc = desc;
    userData = desc.userData;
    Build();
    return true;
}

void JointImpl::ActorReleased(const ActorImpl& actor)
{
    if (!Uses(actor))
        return;
    // Bullet's removeConstraint reaches into both bodies, so this must run while the released
    // actor's body still exists.
    Remove();
    m_Desc.actor[0] = m_Desc.actor[1] = nullptr;
}

float JointImpl::GetAngle() const
{
    return m_Constraint != nullptr ? m_Constraint->getHingeAngle() : 0.0f;
}

btVector3 JointImpl::WorldAxis() const
{
    // WorldAxis and WorldAnchor need a built constraint; callers test for one first.
    const btRigidBody& a = m_Constraint->getRigidBodyA();
    return (a.getWorldTransform().getBasis() * m_Constraint->getAFrame().getBasis().getColumn(2)).normalized();
}

btVector3 JointImpl::WorldAnchor() const
{
    return m_Constraint->getRigidBodyA().getWorldTransform() * m_Constraint->getAFrame().getOrigin();
}

void JointImpl::PrepareStep(float dt)
{
    if (m_Constraint == nullptr || m_Broken || dt <= 0.0f)
        return;
    m_Constraint->setFrames(FrameInBody(0), FrameInBody(1));
    if (m_Limit != nullptr)
    {
        // The solver leaves the feedback of a step in which no limit acted as it was.
        m_LimitFeedback = btJointFeedback();
        // The parameter holds the threshold as a negative number: -2 gives 2, and a positive value
        // gives 0.
        m_BounceThreshold = std::max(0.0f, -m_Scene.GetSDK().GetParameter(kParamBounceThreshold));
        m_Limit->StartStep(dt);
    }
    btRigidBody& a = m_Constraint->getRigidBodyA();
    btRigidBody& b = m_Constraint->getRigidBodyB();
    const btVector3 axis = WorldAxis();
    const float speed = (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis);

    if ((m_Desc.flags & kRevoluteSpringEnabled) != 0 && (m_Desc.spring.spring > 0.0f || m_Desc.spring.damper > 0.0f))
    {
        const float angle = m_Constraint->getHingeAngle();
        // With spring 100, target 0, angle 0.2, damper 5 and speed 1, the torque is -20 - 5 = -25,
        // turning A back. B gets the opposite, so the pair gains no net torque.
        const float torque = m_Desc.spring.spring * (m_Desc.spring.targetValue - angle) - m_Desc.spring.damper * speed;
        a.applyTorque(axis * torque);
        b.applyTorque(-axis * torque);
        a.activate();
        b.activate();
    }

    bool drive = (m_Desc.flags & kRevoluteMotorEnabled) != 0;
    const float target = std::max(-kMaxSpeed, std::min(kMaxSpeed, m_Desc.motor.velTarget));
    // Free spin: a joint already turning faster than the target, its way, is left alone.
    if (drive && m_Desc.motor.freeSpin && speed * target > 0.0f && std::fabs(speed) >= std::fabs(target))
        drive = false;
    // Bullet wants an impulse, hence force times dt. The call is made even without drive, to turn
    // off a motor left on by an earlier step.
    m_Constraint->enableAngularMotor(drive, target, m_Desc.motor.maxForce * dt);
    if (drive)
    {
        a.activate();
        b.activate();
    }
}

namespace
{
// How easily a body turns about an axis through a point: 0 for a body the solver does not move.
btScalar TurnCompliance(const btRigidBody& body, const btVector3& point, const btVector3& axis)
{
    if (body.getInvMass() <= 0.0f || body.isStaticOrKinematicObject())
        return 0.0f;
    const btScalar aboutCentre = axis.dot(body.getInvInertiaTensorWorld() * axis);
    if (aboutCentre <= 0.0f)
        return 0.0f;
    const btVector3 arm = body.getCenterOfMassPosition() - point;
    const btScalar offAxis = (arm - axis * arm.dot(axis)).length2();
    // Parallel axis rule: inertia 2 about the centre, mass 4 and a distance of 0.5 give 2 + 4 *
    // 0.25 = 3, so the compliance is 1/3.
    return 1.0f / (1.0f / aboutCentre + offAxis / body.getInvMass());
}

// Turns a body about an axis through a point by an angle, and adds a turning speed about it.
void TurnAbout(btRigidBody& body, const btVector3& point, const btVector3& axis, btScalar angle, btScalar speed)
{
    if (angle == 0.0f && speed == 0.0f)
        return;
    const btQuaternion turn(axis, angle);
    btTransform pose = body.getCenterOfMassTransform();
    pose.setOrigin(point + quatRotate(turn, pose.getOrigin() - point));
    pose.setRotation(turn * pose.getRotation());
    body.setCenterOfMassTransform(pose);
    const btVector3 spin = axis * speed;
    body.setAngularVelocity(body.getAngularVelocity() + spin);
    // The centre must gain the speed of its circle round the point; with spin alone the body would
    // pull away from the anchor.
    body.setLinearVelocity(body.getLinearVelocity() + spin.cross(pose.getOrigin() - point));
}
} // namespace

void JointImpl::KeepWithinLimits()
{
    if (m_Limit == nullptr || m_Broken)
        return;
    btRigidBody& a = m_Constraint->getRigidBodyA();
    btRigidBody& b = m_Constraint->getRigidBodyB();
    if (!a.isActive() && !b.isActive())
        return;
    // Both stay valid through the loop, since turning a body about this very axis through the
    // anchor moves neither.
    const btVector3 axis = WorldAxis();
    const btVector3 anchor = WorldAnchor();
    const btScalar complianceA = TurnCompliance(a, anchor, axis), complianceB = TurnCompliance(b, anchor, axis);
    if (complianceA + complianceB <= 0.0f)
        return;
    // The body that turns more easily takes more of the correction: compliances 0.3 and 0.1 give
    // shares 0.75 and 0.25. Against a fixed body the other takes it all.
    const btScalar shareA = complianceA / (complianceA + complianceB), shareB = 1.0f - shareA;
    for (const btScalar side : {1.0f, -1.0f})
    {
        const JointLimitDesc& limit = side > 0.0f ? m_Desc.limit.high : m_Desc.limit.low;
        // Read again for each side, as the correction at the high limit may have turned the
        // bodies.
        const btScalar angle = m_Constraint->getHingeAngle();
        const btScalar beyond = side * (angle - limit.value);
        const btScalar cameAt = m_Limit->ApproachWhenReached(side);
        if (beyond <= 0.0f && cameAt < 0.0f)
            continue;
        const btScalar back = beyond > kLimitSlop ? limit.value - angle : 0.0f;
        const btScalar approach = side * (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis);
        // Movement into the limit is stopped, and movement away from it is kept.
        btScalar wanted = std::min(approach, btScalar(0));
        if (limit.restitution > 0.0f && cameAt > m_BounceThreshold)
            wanted = -limit.restitution * cameAt;
        const btScalar change = side * (wanted - approach);
        // The angle grows as A turns about the axis relative to B.
        TurnAbout(a, anchor, axis, back * shareA, change * shareA);
        TurnAbout(b, anchor, axis, -back * shareB, -change * shareB);
    }
}

float JointImpl::ExcessAfterStep()
{
    if (m_Constraint == nullptr || m_Broken || !m_Constraint->isEnabled())
        return 0.0f;
    // The fixed body stands in for a missing actor, so the loads are read on the side that has a
    // real one.
    const bool onA = &m_Constraint->getRigidBodyA() != &btTypedConstraint::getFixedBody();
    const btRigidBody& body = onA ? m_Constraint->getRigidBodyA() : m_Constraint->getRigidBodyB();
    const btVector3 force = onA ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
    btVector3 torqueAtCentre = onA ? m_Feedback.m_appliedTorqueBodyA : m_Feedback.m_appliedTorqueBodyB;
    if (m_Limit != nullptr)
        torqueAtCentre += onA ? m_LimitFeedback.m_appliedTorqueBodyA : m_LimitFeedback.m_appliedTorqueBodyB;
    const btVector3 arm = WorldAnchor() - body.getCenterOfMassPosition();
    const btScalar forceValue = force.length();
    // The torque at the centre includes the joint force acting on its arm. A force of 10 across an
    // arm of 2 adds 20 there, which is removed to leave the torque at the anchor.
    const btScalar torqueValue = (torqueAtCentre - arm.cross(force)).length();
    if (forceValue > m_Desc.maxForce)
        return forceValue;
    if (torqueValue > m_Desc.maxTorque)
        return torqueValue;
    return 0.0f;
}

void JointImpl::SwitchOff()
{
    // The constraints stay in the world but disabled, and the flag makes the per-step methods
    // return early until Build clears it.
    m_Broken = true;
    if (m_Constraint != nullptr)
        m_Constraint->setEnabled(false);
    if (m_Limit != nullptr)
        m_Limit->setEnabled(false);
}
} // namespace PhysicsKit
