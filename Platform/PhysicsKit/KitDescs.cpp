/*
 * Decides whether the descriptors handed to the kit may be used, by range checks that read the
 * fields and change nothing. ActorDesc::IsValid sits on top: it runs the check of each shape and
 * of the body, then adds the rules that link them, such as where the mass comes from. The scene,
 * material and triangle mesh checks stand alone. A check stops at its first failure and returns a
 * plain false, so the caller does not learn which field was at fault.
 */
#include "Platform/PhysicsKit/KitCommon.h"

namespace PhysicsKit
{
namespace
{
const std::uint32_t kMaxSkeletonVertices = 64;
const std::uint32_t kMaxSolverIterations = 255;

bool IsValidFriction(float v)
{
    return IsWithin(v, kMaxForce) && v >= 0.0f;
}

bool IsValidDamping(float v)
{
    return IsWithin(v, kMaxForce) && v >= 0.0f;
}
} // namespace

bool SceneDesc::IsValid() const
{
    return IsWithin(gravity, kMaxPosition) && IsWithin(maxTimestep, kMaxTimeStep) && maxTimestep > 0.0f &&
           maxIterations >= 1;
}

bool MaterialDesc::IsValid() const
{
    if (!IsValidFriction(dynamicFriction) || !IsValidFriction(staticFriction) || !IsValidFriction(dynamicFrictionV) ||
        !IsValidFriction(staticFrictionV))
        return false;
    if (!IsFinite(restitution) || restitution < 0.0f || restitution > 1.0f)
        return false;
    if (!IsWithin(dirOfAnisotropy, kMaxPosition))
        return false;
    return frictionCombineMode >= 0 && frictionCombineMode <= kCombineModeLast && restitutionCombineMode >= 0 &&
           restitutionCombineMode <= kCombineModeLast;
}

bool SimpleTriangleMesh::IsValid() const
{
    // Four vertices and four triangles make the smallest closed solid, a tetrahedron. A stride of
    // 12 bytes is three floats or three 32-bit indices; a larger one steps over data interleaved
    // with them. The counts are bounded here, before the loops below rely on them.
    if (numVertices < 4 || numVertices > kMaxSkeletonVertices || numTriangles < 4 || points == nullptr ||
        triangles == nullptr || pointStrideBytes < 12 || triangleStrideBytes < 12 || numTriangles > 1024)
        return false;
    const char* pointBytes = static_cast<const char*>(points);
    for (std::uint32_t i = 0; i < numVertices; ++i)
    {
        const float* p = reinterpret_cast<const float*>(pointBytes + i * pointStrideBytes);
        if (!IsWithin(Vec3{p[0], p[1], p[2]}, kMaxPosition))
            return false;
    }
    const char* triangleBytes = static_cast<const char*>(triangles);
    for (std::uint32_t i = 0; i < numTriangles; ++i)
    {
        const std::uint32_t* t = reinterpret_cast<const std::uint32_t*>(triangleBytes + i * triangleStrideBytes);
        // Indices are unsigned, so the upper bound is enough: with 8 vertices, 0 to 7 pass.
        if (t[0] >= numVertices || t[1] >= numVertices || t[2] >= numVertices)
            return false;
    }
    return true;
}

ShapeDesc::ShapeDesc(ShapeType shapeType) : type(shapeType)
{
}

bool ShapeDesc::IsValid() const
{
    if (!IsValidPose(localPose) || group > 31 || static_cast<int>(type) > kShapeTypeLast || materialIndex == 0xFFFF)
        return false;
    // Exactly -1 passes as a special value; other negative widths fail.
    if (!(skinWidth == -1.0f || (IsWithin(skinWidth, kMaxShapeSize) && skinWidth >= 0.0f)))
        return false;
    if (!IsFinite(density) || !IsFinite(mass))
        return false;
    // Just the fields of the chosen type are checked. A box may have a zero extent, while a sphere
    // or capsule needs sizes above zero.
    switch (type)
    {
    case kShapeBox:
        return IsWithin(dimensions, kMaxShapeSize) && dimensions.x >= 0.0f && dimensions.y >= 0.0f &&
               dimensions.z >= 0.0f;
    case kShapeSphere:
        return IsWithin(radius, kMaxShapeSize) && radius > 0.0f;
    case kShapeCapsule:
        return IsWithin(radius, kMaxShapeSize) && radius > 0.0f && IsWithin(height, kMaxShapeSize) && height > 0.0f;
    case kShapeConvex:
        return convexMesh != nullptr;
    case kShapeMesh:
        return triangleMesh != nullptr;
    default:
        return false;
    }
}

bool BodyDesc::IsValid() const
{
    if (!IsValidPose(massLocalPose) || !IsWithin(massSpaceInertia, kMaxInertia) || massSpaceInertia.x < 0.0f ||
        massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
        return false;
    // Zero passes here as a mass not given, and ActorDesc::IsValid decides whether that will do. A
    // mass above zero but under kMinMass is refused.
    if (!IsWithin(mass, kMaxMass) || mass < 0.0f || (mass > 0.0f && mass < kMinMass))
        return false;
    if (!IsWithin(linearVelocity, kMaxSpeed) || !IsWithin(angularVelocity, kMaxSpeed))
        return false;
    if (!IsWithin(wakeUpCounter, kMaxTimeStep) || wakeUpCounter < 0.0f)
        return false;
    if (!IsValidDamping(linearDamping) || !IsValidDamping(angularDamping))
        return false;
    if (!IsWithin(maxAngularVelocity, kMaxSpeed) || !IsWithin(CCDMotionThreshold, kMaxShapeSize) ||
        CCDMotionThreshold < 0.0f)
        return false;
    if (!IsWithin(sleepLinearVelocity, kMaxSpeed) || !IsWithin(sleepAngularVelocity, kMaxSpeed))
        return false;
    return solverIterationCount >= 1 && solverIterationCount <= kMaxSolverIterations;
}

bool ActorDesc::IsValid() const
{
    if (!IsValidPose(globalPose) || !IsFinite(density) || density < 0.0f)
        return false;
    for (const ShapeDesc* shape : shapes)
    {
        if (shape == nullptr || !shape->IsValid())
            return false;
    }
    // An actor without a body has nothing but its shapes, so it needs at least one.
    if (body == nullptr)
        return !shapes.empty();
    if (!body->IsValid())
        return false;
    // A body without shapes, or whose mass is not derived from them, needs its own mass and inertia.
    if (shapes.empty() || density <= 0.0f)
    {
        // With shapes and zero density, a mass of 5 passes even with zero inertia; without shapes
        // the same body is refused.
        const Vec3& inertia = body->massSpaceInertia;
        const bool hasInertia = inertia.x > 0.0f && inertia.y > 0.0f && inertia.z > 0.0f;
        if (shapes.empty() && (body->mass <= 0.0f || !hasInertia))
            return false;
        if (!shapes.empty() && body->mass <= 0.0f)
            return false;
    }
    return true;
}
} // namespace PhysicsKit
