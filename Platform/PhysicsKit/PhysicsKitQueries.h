#pragma once
// What the kit's scene queries take and give: rays, spheres and capsules, the hit of a ray or a
// sweep, and the reports that receive every hit or every candidate shape.

#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cstdint>

namespace PhysicsKit
{
class Shape;

// A unit direction from an origin.
struct Ray
{
    Vec3 origin;
    Vec3 direction;
};

struct Sphere
{
    Vec3 center;
    float radius;
};

// The points within radius of the segment from p0 to p1.
struct Capsule
{
    Vec3 p0, p1;
    float radius;
};

// Shape selector of every query: static and dynamic shapes.
const std::uint32_t kAllShapes = 3;

struct RaycastHit
{
    Shape* shape = nullptr;
    Vec3 worldImpact{0, 0, 0};
    Vec3 worldNormal{0, 0, 0};
    std::uint32_t faceID = 0;  // the hit triangle of a mesh, 0 for primitives
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;  // barycentric coordinates in the hit triangle
};

struct SweepHit
{
    float t = 0.0f;            // fraction of the motion
    Shape* hitShape = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    std::uint32_t faceID = 0;
};

class RaycastReport
{
public:
    virtual ~RaycastReport() {}
    // False ends the query.
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// Batches of candidate shapes of an overlap query; false ends the query.
class ShapeReport
{
public:
    virtual ~ShapeReport() {}
    virtual bool OnEvent(std::uint32_t count, Shape* const* shapes) = 0;
};
} // namespace PhysicsKit
