#pragma once
// HingeJoint: a joint turning about one axis through the anchor, with an optional spring towards a
// target angle, a motor and angular limits (degrees here, radians in the kit).

#include "Runtime/Dynamics/Joint.h"

struct JointLimits
{
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;  // not kept in files
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;  // not kept in files
};

struct JointSpring
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;  // degrees
};

struct JointMotor
{
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;
    std::int32_t freeSpin = 0;
};

class HingeJoint : public Joint
{
    REGISTER_DERIVED_CLASS(HingeJoint, Joint, 59)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HingeJoint(BaseAllocator* allocator);

    void Create() override;

    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits) { m_Limits = limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring) { m_Spring = spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor) { m_Motor = motor; }
    void SetUseLimits(bool use) { m_UseLimits = use; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    void SetUseSpring(bool use) { m_UseSpring = use; }
    // Degrees, as the kit measures the hinge; 0 without a kit joint.
    float GetAngle() const;

private:
    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits;
    bool m_UseMotor;
    bool m_UseSpring;
};

DECLARE_REGISTER_CLASS(HingeJoint);
