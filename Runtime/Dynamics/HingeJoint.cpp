/*
 * Turns the hinge settings, kept in degrees, into a revolute joint description in radians, and
 * saves and loads them field by field. Create starts from the live kit joint's description when
 * there is one, overwrites motor, limits, spring and flags, and lets the base class settle actors
 * and axes before the joint is reloaded or made new. The setters of the class only store values,
 * so a change reaches the kit at the next Create.
 */
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>

namespace
{
const TransferMetaFlags kHingeFieldMetaFlags = 0x800;
const TransferMetaFlags kFreeSpinMetaFlags = 0x100;
const float kPi = 3.14159265358979f;

// Serves angles and angular speeds alike: 90 degrees gives 90 / 360 * 2 * pi, about 1.5708, and 90
// degrees per second the same number in radians per second.
float ToRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * kPi;
}
} // namespace

// Four of the six floats are transferred, which gives the minimum size of 4 * 4 = 16 bytes. The
// order is min, max and then the bounces, not the order of the struct.
template <>
struct SerializeTraits<JointLimits>
{
    static const char* GetTypeString() { return "JointLimits"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 16;
    template <class TransferFunction>
    static void Transfer(JointLimits& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.min, "min", kHingeFieldMetaFlags);
        transfer.Transfer(data.max, "max", kHingeFieldMetaFlags);
        transfer.Transfer(data.minBounce, "minBounce", kHingeFieldMetaFlags);
        transfer.Transfer(data.maxBounce, "maxBounce", kHingeFieldMetaFlags);
    }
};

template <>
struct SerializeTraits<JointSpring>
{
    static const char* GetTypeString() { return "JointSpring"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 12;
    template <class TransferFunction>
    static void Transfer(JointSpring& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.spring, "spring", kHingeFieldMetaFlags);
        transfer.Transfer(data.damper, "damper", kHingeFieldMetaFlags);
        transfer.Transfer(data.targetPosition, "targetPosition", kHingeFieldMetaFlags);
    }
};

template <>
struct SerializeTraits<JointMotor>
{
    static const char* GetTypeString() { return "JointMotor"; }
    static constexpr bool kIsBasicType = false;
    static constexpr std::uint32_t kMinimumSerializedSize = 12;
    template <class TransferFunction>
    static void Transfer(JointMotor& data, TransferFunction& transfer)
    {
        // The three fields, freeSpin being a 32-bit integer, make up the 12 bytes given as the
        // minimum size.
        transfer.Transfer(data.targetVelocity, "targetVelocity", kHingeFieldMetaFlags);
        transfer.Transfer(data.force, "force");
        transfer.Transfer(data.freeSpin, "freeSpin", kFreeSpinMetaFlags);
    }
};

HingeJoint::HingeJoint(BaseAllocator* allocator)
    : Joint(allocator), m_UseLimits(false), m_UseMotor(false), m_UseSpring(false)
{
}

void HingeJoint::Create()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    PhysicsKit::RevoluteJointDesc desc;
    // Anchors and axes worked out before are kept.
    if (m_Joint != nullptr && m_Joint->GetType() == PhysicsKit::kJointRevolute)
        m_Joint->SaveToDesc(desc);

    desc.motor.velTarget = ToRadians(m_Motor.targetVelocity);
    desc.motor.maxForce = m_Motor.force;
    desc.motor.freeSpin = m_Motor.freeSpin != 0;
    desc.limit.low = PhysicsKit::JointLimitDesc{ToRadians(m_Limits.min), m_Limits.minBounce, 0.0f};
    desc.limit.high = PhysicsKit::JointLimitDesc{ToRadians(m_Limits.max), m_Limits.maxBounce, 0.0f};
    // Whole entries are swapped, so each bounce stays with its own angle: min 30 and max -45
    // become low -45 with maxBounce and high 30 with minBounce.
    if (desc.limit.low.value > desc.limit.high.value)
        std::swap(desc.limit.low, desc.limit.high);
    desc.spring = PhysicsKit::SpringDesc{m_Spring.spring, m_Spring.damper, ToRadians(m_Spring.targetPosition)};
    // The flags are built from nothing, so an option switched off also loses the bit that a saved
    // description brought along.
    desc.flags = (m_UseLimits ? PhysicsKit::kRevoluteLimitEnabled : 0u) |
                 (m_UseMotor ? PhysicsKit::kRevoluteMotorEnabled : 0u) |
                 (m_UseSpring ? PhysicsKit::kRevoluteSpringEnabled : 0u);

    // This call may release the kit joint and clear m_Joint when an actor has changed, so the
    // choice between reloading and creating has to come after it.
    SetupJointDesc(desc);
    if (m_Joint != nullptr)
        m_Joint->LoadFromDesc(desc);
    else
        m_Joint = scene->CreateJoint(desc);
}

float HingeJoint::GetAngle() const
{
    // The inverse of ToRadians: about 1.5708 from the kit gives 90.
    return m_Joint != nullptr ? m_Joint->GetAngle() * 360.0f / (2.0f * kPi) : 0.0f;
}

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    // Joint declares no transfer of its own, so its connected body, anchor, axis and break limits
    // are handled here among the hinge's fields. The order of the calls is the order in the
    // stream.
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kHingeFieldMetaFlags);
    transfer.Transfer(m_Anchor, "m_Anchor", kHingeFieldMetaFlags);
    transfer.Transfer(m_Axis, "m_Axis", kHingeFieldMetaFlags);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Each bool is followed by an alignment, so that the struct after it does not start at an odd
    // offset.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

IMPLEMENT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
