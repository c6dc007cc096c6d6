#include "Platform/PhysicsKit/KitJoint.h"

#include "Platform/PhysicsKit/KitActor.h"
#include "Platform/PhysicsKit/KitScene.h"

#include <algorithm>

namespace PhysicsKit
{
namespace
{
const float kUnitTolerance = 0.1f;

bool IsUnit(const Vec3& v)
{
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
    x = (x - z * x.dot(z)).normalized();
    const btVector3 y = z.cross(x);
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    return btTransform(basis, ToBullet(anchor));
}
} // namespace

bool RevoluteJointDesc::IsValid() const
{
    if (actor[0] == actor[1])
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (actor[i] != nullptr && !actor[i]->IsDynamic())
            return false;
        if (!IsUnit(localAxis[i]) || !IsUnit(localNormal[i]) || !IsWithin(localAnchor[i], kMaxPosition))
            return false;
        if (std::fabs(btVector3(ToBullet(localAxis[i])).dot(ToBullet(localNormal[i]))) > kUnitTolerance)
            return false;
    }
    if (!(maxForce > 0.0f) || !(maxTorque > 0.0f) || std::isnan(maxForce) || std::isnan(maxTorque))
        return false;
    if (!(solverExtrapolationFactor >= 0.5f && solverExtrapolationFactor <= 2.0f))
        return false;
    if (!(projectionDistance >= 0.0f) || !(projectionAngle >= 0.02f) || !IsFinite(projectionDistance) ||
        !IsFinite(projectionAngle))
        return false;
    if (!IsValidLimit(limit.low) || !IsValidLimit(limit.high) || limit.low.value > limit.high.value)
        return false;
    if (std::isnan(motor.velTarget) || !IsFinite(motor.maxForce) || motor.maxForce < 0.0f)
        return false;
    return IsFinite(spring.spring) && IsFinite(spring.damper) && IsFinite(spring.targetValue) &&
           spring.spring >= 0.0f && spring.damper >= 0.0f;
}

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
    if (actor == nullptr)
        return frame;
    // The body's frame sits at the centre of mass: actor frame = body frame * mass pose^-1.
    const btTransform massLocal = actor->GetBody()->getWorldTransform().inverse() * actor->GetActorTransform();
    return massLocal * frame;
}

void JointImpl::Build()
{
    Remove();
    if (Actor0() == nullptr && Actor1() == nullptr)
        return;
    btRigidBody& a = Actor0() != nullptr ? *Actor0()->GetBody() : btTypedConstraint::getFixedBody();
    btRigidBody& b = Actor1() != nullptr ? *Actor1()->GetBody() : btTypedConstraint::getFixedBody();
    m_Constraint.reset(new btHingeConstraint(a, b, FrameInBody(0), FrameInBody(1), false));
    m_Constraint->setJointFeedback(&m_Feedback);
    m_Constraint->enableFeedback(true);
    m_Feedback = btJointFeedback();
    if ((m_Desc.flags & kRevoluteLimitEnabled) != 0)
        m_Constraint->setLimit(m_Desc.limit.low.value, m_Desc.limit.high.value);
    m_Scene.GetWorld().addConstraint(m_Constraint.get(), (m_Desc.jointFlags & kJointCollisionEnabled) == 0);
    m_Broken = false;
    for (ActorImpl* actor : {Actor0(), Actor1()})
    {
        if (actor != nullptr && actor->IsSimulated())
            actor->WakeUp(BodyDesc().wakeUpCounter);
    }
}

void JointImpl::Remove()
{
    if (m_Constraint == nullptr)
        return;
    m_Scene.GetWorld().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

bool JointImpl::LoadFromDesc(const RevoluteJointDesc& desc)
{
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
    Remove();
    m_Desc.actor[0] = m_Desc.actor[1] = nullptr;
}

float JointImpl::GetAngle() const
{
    return m_Constraint != nullptr ? m_Constraint->getHingeAngle() : 0.0f;
}

btVector3 JointImpl::WorldAxis() const
{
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
    btRigidBody& a = m_Constraint->getRigidBodyA();
    btRigidBody& b = m_Constraint->getRigidBodyB();
    const btVector3 axis = WorldAxis();
    const float speed = (a.getAngularVelocity() - b.getAngularVelocity()).dot(axis);

    if ((m_Desc.flags & kRevoluteSpringEnabled) != 0 && (m_Desc.spring.spring > 0.0f || m_Desc.spring.damper > 0.0f))
    {
        const float angle = m_Constraint->getHingeAngle();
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
    m_Constraint->enableAngularMotor(drive, target, m_Desc.motor.maxForce * dt);
    if (drive)
    {
        a.activate();
        b.activate();
    }
}

float JointImpl::ExcessAfterStep()
{
    if (m_Constraint == nullptr || m_Broken || !m_Constraint->isEnabled())
        return 0.0f;
    const bool onA = &m_Constraint->getRigidBodyA() != &btTypedConstraint::getFixedBody();
    const btRigidBody& body = onA ? m_Constraint->getRigidBodyA() : m_Constraint->getRigidBodyB();
    const btVector3 force = onA ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
    const btVector3 torqueAtCentre = onA ? m_Feedback.m_appliedTorqueBodyA : m_Feedback.m_appliedTorqueBodyB;
    const btVector3 arm = WorldAnchor() - body.getCenterOfMassPosition();
    const btScalar forceValue = force.length();
    const btScalar torqueValue = (torqueAtCentre - arm.cross(force)).length();
    if (forceValue > m_Desc.maxForce)
        return forceValue;
    if (torqueValue > m_Desc.maxTorque)
        return torqueValue;
    return 0.0f;
}

void JointImpl::SwitchOff()
{
    m_Broken = true;
    if (m_Constraint != nullptr)
        m_Constraint->setEnabled(false);
}
} // namespace PhysicsKit
