/*
 * Each test compares a centre distance with the reach of the volumes, so no corners are
 * enumerated.
 */
#include "Runtime/Math/Intersection.h"

#include <cmath>

bool IntersectAABBSphere(const AABB& a, const Sphere& sphere)
{
    return SqrDistancePointAABB(sphere.m_Center, a) < sphere.m_Radius * sphere.m_Radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        // Negated so that a NaN distance counts as no overlap.
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlaneBounds(const AABB& a, const Plane planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].normal;
        // Distance of the corner farthest along n: n = (0, -1, 0) with extent (1, 2, 3) adds 2.
        float farthest = Dot(n, a.m_Center) + planes[i].distance +
                         (std::fabs(n.x) * a.m_Extent.x + std::fabs(n.y) * a.m_Extent.y + std::fabs(n.z) * a.m_Extent.z);
        if (farthest < 0.0f)
            return false;
    }
    return true;
}
