#pragma once
// Inside the physics kit: conversions between the kit's value types and Bullet's, the range checks
// every kit call applies to its arguments, the refusal report and allocation through the SDK's
// allocator.

#include "Platform/PhysicsKit/PhysicsKit.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <new>
#include <utility>

namespace PhysicsKit
{
inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 FromBullet(const btVector3& v)
{
    return Vec3{v.x(), v.y(), v.z()};
}

inline btQuaternion ToBullet(const Quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}

inline Quat FromBullet(const btQuaternion& q)
{
    return Quat{q.x(), q.y(), q.z(), q.w()};
}

// The rotation is normalised on the way in; callers have checked it with IsValidRotation.
inline btTransform ToBullet(const Pose& pose)
{
    return btTransform(ToBullet(pose.rotation).normalized(), ToBullet(pose.position));
}

inline Pose FromBullet(const btTransform& t)
{
    return Pose{FromBullet(t.getRotation()), FromBullet(t.getOrigin())};
}

inline bool IsFinite(float v)
{
    return std::isfinite(v);
}

inline bool IsFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Finite with every component within [-limit, limit].
inline bool IsWithin(float v, float limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

inline bool IsWithin(const Vec3& v, float limit)
{
    return IsWithin(v.x, limit) && IsWithin(v.y, limit) && IsWithin(v.z, limit);
}

// Finite and not too far from unit length to be normalised safely.
inline bool IsValidRotation(const Quat& q)
{
    if (!IsFinite(q.x) || !IsFinite(q.y) || !IsFinite(q.z) || !IsFinite(q.w))
        return false;
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return lengthSquared > 0.9f && lengthSquared < 1.1f;
}

inline bool IsValidPose(const Pose& pose)
{
    return IsValidRotation(pose.rotation) && IsWithin(pose.position, kMaxPosition);
}

inline bool IsIdentity(const btTransform& t)
{
    const float kEpsilon = 1e-6f;
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < kEpsilon * kEpsilon && std::fabs(std::fabs(q.w()) - 1.0f) < kEpsilon;
}

// Refuses a call: one error naming the call and what was wrong, through the SDK's stream.
void ReportRefusal(OutputStream* output, const char* call, const char* problem);

// Kit objects are allocated through the SDK's allocator.
template <class T, class... Args>
T* KitNew(Allocator* allocator, Args&&... args)
{
    void* memory = allocator != nullptr ? allocator->Malloc(sizeof(T)) : ::operator new(sizeof(T), std::nothrow);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}

template <class T>
void KitDelete(Allocator* allocator, T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    if (allocator != nullptr)
        allocator->Free(object);
    else
        ::operator delete(object);
}
} // namespace PhysicsKit
