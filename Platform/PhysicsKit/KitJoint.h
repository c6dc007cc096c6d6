#pragma once
// A kit revolute joint over Bullet's hinge constraint, with the limits, the spring, the free-spinning
// motor and the break test done by the kit around each step.

#include "Platform/PhysicsKit/KitCommon.h"

#include <memory>

namespace PhysicsKit
{
class ActorImpl;
class HingeLimit;
class SceneImpl;

class JointImpl : public Joint
{
public:
    // The descriptor is checked by the scene.
    JointImpl(SceneImpl& scene, const RevoluteJointDesc& desc);
    ~JointImpl() override;

    JointType GetType() const override { return kJointRevolute; }
    bool LoadFromDesc(const RevoluteJointDesc& desc) override;
    void SaveToDesc(RevoluteJointDesc& desc) const override { desc = m_Desc; }
    float GetAngle() const override;
    bool IsBroken() const override { return m_Broken; }

    bool Uses(const ActorImpl& actor) const;
    // The actor goes: the joint connects nothing until it is reloaded.
    void ActorReleased(const ActorImpl& actor);
    // Before a step: frames follow the bodies' centres of mass; spring torque, motor impulse and
    // what the limits need to know of the step.
    void PrepareStep(float dt);
    // After a step: a joint the solver let past a limit is turned back onto it, and its turn into
    // the limit stopped or, above the bounce threshold, reversed by the restitution.
    void KeepWithinLimits();
    // After a step: the force or torque that passed its maximum, or 0.
    float ExcessAfterStep();
    void SwitchOff();

private:
    void Build();
    void Remove();
    ActorImpl* Actor0() const;
    ActorImpl* Actor1() const;
    btTransform FrameInBody(int side) const;
    btVector3 WorldAxis() const;
    btVector3 WorldAnchor() const;

    SceneImpl& m_Scene;
    RevoluteJointDesc m_Desc;
    std::unique_ptr<btHingeConstraint> m_Constraint;
    std::unique_ptr<HingeLimit> m_Limit;
    btJointFeedback m_Feedback;
    btJointFeedback m_LimitFeedback;
    float m_BounceThreshold = 0.0f;
    bool m_Broken;
};
} // namespace PhysicsKit
