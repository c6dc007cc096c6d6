#pragma once
// Value types, numbers and limits of the physics kit: vectors and poses laid out as the engine's
// own (three or four floats), the parameter, flag, event and mode numbers the engine passes, and
// the magnitudes beyond which the kit refuses a value rather than let it overflow the simulation.

#include <cstdint>

namespace PhysicsKit
{
struct Vec3
{
    float x, y, z;
};

// A rotation as a unit quaternion (x, y, z, w; w the scalar part).
struct Quat
{
    float x, y, z, w;
};

// A rigid placement: rotate, then translate.
struct Pose
{
    Quat rotation;
    Vec3 position;
};

inline Pose IdentityPose()
{
    return Pose{Quat{0.0f, 0.0f, 0.0f, 1.0f}, Vec3{0.0f, 0.0f, 0.0f}};
}

// World axis-aligned box.
struct Bounds3
{
    Vec3 min, max;
};

const std::uint32_t kSDKVersion = 0x02080300;

// SDK parameters the kit acts on; every other number below kParameterCount is stored only.
enum Parameter
{
    kParamMinPenetrationForPenalty = 1,  // stored
    kParamSleepLinearVelocitySquared = 2,
    kParamSleepAngularVelocitySquared = 3,
    kParamBounceThreshold = 4,           // negative: restitution needs an approach faster than -value
    kParamMaxAngularVelocity = 7,
    kParamContinuousCollision = 8,       // non-zero: shapes with skeletons sweep
    kParameterCount = 128,
};

// Body flags (BodyDesc::flags, Actor::RaiseBodyFlag).
enum BodyFlag : std::uint32_t
{
    kBodyDisableGravity = 1,
    kBodyFrozenPositionX = 2,
    kBodyFrozenPositionY = 4,
    kBodyFrozenPositionZ = 8,
    kBodyFrozenRotationX = 16,
    kBodyFrozenRotationY = 32,
    kBodyFrozenRotationZ = 64,
    kBodyFrozenMask = 0x7E,
    kBodyKinematic = 128,
    kBodyDefaultFlags = 0x900,           // stored only
};

// Shape flags (ShapeDesc::shapeFlags, Shape::SetFlag).
enum ShapeFlag : std::uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = 7,                  // any of the three makes the shape a trigger
    kShapeDisableRaycasting = 0x40,
    kShapeDynamicDynamicCCD = 0x2000,    // stored: every swept body sweeps against dynamic bodies too
    kShapeDefaultFlags = 0x120008,
};

enum ShapeType
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeConvex = 5,
    kShapeMesh = 6,
    kShapeTypeLast = 9,
};

// Contact events reported per actor pair (Scene::SetActorGroupPairFlags, ContactReport).
enum ContactEvent : std::uint32_t
{
    kNotifyOnStartTouch = 2,
    kNotifyOnEndTouch = 4,
    kNotifyOnTouch = 8,
    kNotifyAll = 14,
};

// ContactShapePair::flags: the shape on that side was released while the pair was reported.
enum ContactShapePairFlag : std::uint32_t
{
    kShape0Deleted = 8,
    kShape1Deleted = 16,
};

// Scene::SetShapePairFlags.
enum ShapePairFlag : std::uint32_t
{
    kIgnorePair = 1,
};

// Status passed to TriggerReport::OnTrigger; the same values as the trigger shape flags.
enum TriggerStatus
{
    kTriggerEntered = 1,
    kTriggerLeft = 2,
    kTriggerStaying = 4,
};

enum ForceMode
{
    kForce = 0,                  // mass * distance / time^2, over the next step
    kImpulse = 1,                // mass * distance / time, at once
    kVelocityChange = 2,         // distance / time, at once
    kSmoothImpulse = 3,          // an impulse spread over the next step
    kSmoothVelocityChange = 4,   // a velocity change spread over the next step
    kAcceleration = 5,           // distance / time^2, over the next step
    kForceModeLast = 5,
};

// Friction and restitution combine modes; of two shapes' modes the larger is used.
enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
    kCombineModeLast = 3,
};

enum MaterialFlag : std::uint32_t
{
    kMaterialAnisotropic = 1,
};

// Codes passed to OutputStream::ReportError.
enum ErrorCode
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
};

// Largest magnitudes the kit accepts; larger values are refused like non-finite ones. They keep
// every product the simulation forms (inertia = mass * size^2, squared speeds and distances) well
// inside the float range.
const float kMaxPosition = 1e9f;       // coordinates of poses and offsets
const float kMaxShapeSize = 1e6f;      // radii, heights and half extents
const float kMaxMass = 1e20f;
const float kMinMass = 1e-8f;          // of a dynamic body's mass when it is given
const float kMaxInertia = 1e32f;
const float kMaxSpeed = 1e7f;          // linear speeds set or reached (clamped each step)
const float kMaxForce = 1e30f;         // a single force, torque or impulse
const float kMaxTimeStep = 1000.0f;
} // namespace PhysicsKit
