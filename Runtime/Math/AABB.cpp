/*
 * Measures distances to axis-aligned boxes and moves such boxes through matrices and rotations. A
 * box is a centre and a half-size per axis. The transforms move the centre as a point and derive
 * the new extent from absolute matrix terms, so the result encloses the turned box but may be
 * larger than it.
 */
#include "Runtime/Math/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Component i = |e.x m(i,0)| + |e.y m(i,1)| + |e.z m(i,2)|: the extent of the smallest
// axis-aligned box holding the box of extent e turned by m.
Vector3f AbsoluteTransformExtent(const Matrix3x3f& m, const Vector3f& e)
{
    Vector3f result;
    // A quarter turn about z takes extent (1, 2, 3) to (2, 1, 3); without the absolute values,
    // terms of opposite sign would cancel and shrink the box.
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(e.x * m.Get(i, 0)) + std::fabs(e.y * m.Get(i, 1)) + std::fabs(e.z * m.Get(i, 2));
    return result;
}

// Squared distance from p to the box; v ends up as the offset from the centre clamped to the box.
float ClampToAABB(const Vector3f& p, const AABB& a, Vector3f& v)
{
    // With centre 0, extent 1 on each axis and p = (3, 0, -2), the sum is 4 + 1 = 5 and v is (1,
    // 0, -1).
    v = p - a.m_Center;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        float extent = a.m_Extent[i];
        if (v[i] < -extent)
        {
            float d = v[i] + extent;
            sum += d * d;
            v[i] = -extent;
        }
        else if (v[i] > extent)
        {
            float d = v[i] - extent;
            sum += d * d;
            v[i] = extent;
        }
    }
    return sum;
}
} // namespace

void AABB::Encapsulate(const Vector3f& p)
{
    MinMaxAABB box(*this);
    box.Encapsulate(p);
    *this = box.ToAABB();
}

float SqrDistancePointAABB(const Vector3f& p, const AABB& a)
{
    Vector3f clamped;
    return ClampToAABB(p, a, clamped);
}

void ClosestPointOnAABB(const Vector3f& p, const AABB& a, Vector3f& closest, float& sqrDistance)
{
    Vector3f clamped;
    float sum = ClampToAABB(p, a, clamped);
    // A zero sum means p is inside or on the surface; returning p itself avoids rounding from
    // rebuilding it out of centre and offset.
    if (sum != 0.0f)
    {
        closest = a.m_Center + clamped;
        sqrDistance = sum;
    }
    else
    {
        closest = p;
        sqrDistance = 0.0f;
    }
}

void TransformAABB(const AABB& a, const Matrix4x4f& m, AABB& result)
{
    // Held in a local until the extent is done, so a and result may be the same box.
    Vector3f center = m.MultiplyPoint3(a.m_Center);
    result.m_Extent = AbsoluteTransformExtent(Matrix3x3f(m), a.m_Extent);
    result.m_Center = center;
}

void TransformAABBByMatrix3x3(const AABB& a, const Matrix3x3f& m, AABB& result)
{
    Vector3f center = m.MultiplyVector3(a.m_Center);
    result.m_Extent = AbsoluteTransformExtent(m, a.m_Extent);
    result.m_Center = center;
}

void RotateAABB(const AABB& a, const Quaternionf& q, const Vector3f& position, AABB& result)
{
    Matrix3x3f rotation = QuaternionToMatrix3x3(q);
    Vector3f center = rotation.MultiplyVector3(a.m_Center) + position;
    result.m_Extent = AbsoluteTransformExtent(rotation, a.m_Extent);
    result.m_Center = center;
}

void InverseRotateAABB(const AABB& a, const Quaternionf& q, const Vector3f& position, AABB& result)
{
    // The conjugate undoes the rotation only for a unit quaternion. As the inverse of RotateAABB,
    // the position is subtracted before turning, not added after.
    Matrix3x3f rotation = QuaternionToMatrix3x3(Conjugate(q));
    Vector3f center = rotation.MultiplyVector3(a.m_Center - position);
    result.m_Extent = AbsoluteTransformExtent(rotation, a.m_Extent);
    result.m_Center = center;
}
