#pragma once
// The kit's joints: a revolute (hinge) joint between two actors, or an actor and the world, with
// angular limits, a velocity motor and a spring towards a target angle.
//
// How they behave:
// - The hinge angle is the turn of actor 0 relative to actor 1 (or the world) about the axis,
//   right-handed, 0 where the two frames (normal, axis x normal, axis) agree.
// - Limits are hard: a turn that would pass one within a step stops at it. An approach faster than
//   the SDK's bounce threshold turns back at the limit's restitution times its speed.
// - The spring is a torque of spring * (target - angle) - damper * (relative turning speed) applied
//   to both actors before each step. The motor drives the relative turning speed towards its
//   target with at most its force; with free spin it only speeds up, never brakes.
// - After each step a joint whose force or torque (at the anchor) passed its maximum is switched
//   off and reported to the scene's UserNotify with the value that passed; an answer of true
//   releases it. A joint whose actor is released stays, connecting nothing, until it is reloaded
//   with live actors or released.

#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cfloat>
#include <cstdint>

namespace PhysicsKit
{
class Actor;

enum JointType
{
    kJointRevolute = 1,
};

enum RevoluteJointFlag : std::uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

// Joint flags: bit 1 lets the two jointed actors collide with each other.
const std::uint32_t kJointCollisionEnabled = 1;

struct JointLimitDesc
{
    float value = 0.0f;        // radians
    float restitution = 0.0f;
    float hardness = 1.0f;     // stored only
};

struct JointLimitPairDesc
{
    JointLimitDesc low, high;
};

struct MotorDesc
{
    float velTarget = FLT_MAX;  // radians per second
    float maxForce = 0.0f;
    bool freeSpin = false;
};

struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;  // radians
};

struct RevoluteJointDesc
{
    // Actor 0 and actor 1; null is the world, whose anchor, axis and normal are world values.
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vec3 localAxis[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    Vec3 localAnchor[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    float maxForce = FLT_MAX;
    float maxTorque = FLT_MAX;
    float solverExtrapolationFactor = 1.0f;  // stored only
    std::uint32_t useAccelerationSpring = 0;  // stored only
    void* userData = nullptr;
    const char* name = nullptr;
    std::uint32_t jointFlags = 2;

    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    float projectionDistance = 1.0f;  // stored only
    float projectionAngle = 0.0872f;  // stored only
    std::uint32_t flags = 0;          // RevoluteJointFlag
    std::int32_t projectionMode = 0;  // stored only

    bool IsValid() const;
};

class Joint
{
public:
    virtual ~Joint() {}
    virtual JointType GetType() const = 0;
    // False (refused through the error stream) for an invalid descriptor; the joint keeps its
    // settings then.
    virtual bool LoadFromDesc(const RevoluteJointDesc& desc) = 0;
    virtual void SaveToDesc(RevoluteJointDesc& desc) const = 0;
    // Radians, as defined above; 0 while the joint connects nothing.
    virtual float GetAngle() const = 0;
    virtual bool IsBroken() const = 0;

    void* userData = nullptr;
};
} // namespace PhysicsKit
