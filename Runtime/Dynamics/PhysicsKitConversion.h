#pragma once
// The engine's vectors and rotations as the physics kit's (the same layout, copied field by field).

#include "Platform/PhysicsKit/PhysicsKitTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline PhysicsKit::Vec3 ToKit(const Vector3f& v)
{
    return PhysicsKit::Vec3{v.x, v.y, v.z};
}

inline Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline PhysicsKit::Quat ToKit(const Quaternionf& q)
{
    return PhysicsKit::Quat{q.x, q.y, q.z, q.w};
}

inline Quaternionf FromKit(const PhysicsKit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline PhysicsKit::Pose ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    return PhysicsKit::Pose{ToKit(rotation), ToKit(position)};
}
