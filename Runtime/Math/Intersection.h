#pragma once
// Intersection tests for culling and light influence. All comparisons are strict: boxes and
// spheres that only touch do not intersect.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Sphere.h"

// SqrDistancePointAABB(sphere centre, a) < radius^2.
bool IntersectAABBSphere(const AABB& a, const Sphere& sphere);
// |b.centre - a.centre| < a.extent + b.extent on every axis.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// False as soon as the box lies completely behind one of the six planes; boxes straddling
// a plane count as intersecting.
bool IntersectAABBPlaneBounds(const AABB& a, const Plane planes[6]);
