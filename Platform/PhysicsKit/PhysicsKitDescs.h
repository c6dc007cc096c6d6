#pragma once
// Descriptors of the physics kit's objects: filled with the kit's defaults by their constructors,
// changed by the caller, checked with IsValid and then handed to a create call, which refuses an
// invalid one through the error stream.

#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{
class CCDSkeleton;
class ConvexMesh;
class TriangleMesh;

// Seven words of start-up settings, kept as passed.
struct SDKDesc
{
    std::uint32_t words[7] = {0x10000, 256, 2048, 0, 0x80000000u, 128, 0xFFFFFFFFu};
};

struct SceneDesc
{
    Vec3 gravity{0.0f, 0.0f, 0.0f};
    std::uint32_t flags = 0x44;          // bit value 4: simulate on a thread of the kit's own (refused)
    float maxTimestep = 1.0f / 60.0f;
    std::uint32_t maxIterations = 8;
    std::uint32_t timeStepMethod = 0;

    bool IsValid() const;
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;        // read back only: contacts use the dynamic friction
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;      // read back only
    float staticFrictionV = 0.0f;       // read back only
    Vec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    std::uint32_t flags = 0;
    std::int32_t frictionCombineMode = kCombineAverage;
    std::int32_t restitutionCombineMode = kCombineAverage;

    bool IsValid() const;
};

// A closed triangle mesh by strided arrays: vertices of three floats, triangles of three
// 32-bit indices.
struct SimpleTriangleMesh
{
    std::uint32_t numVertices = 0;
    std::uint32_t numTriangles = 0;
    std::uint32_t pointStrideBytes = 12;
    std::uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    std::uint32_t flags = 0;

    bool IsValid() const;
};

// One descriptor for every shape type; the type picks which dimensions count (box: dimensions,
// the half extents; sphere: radius; capsule: radius and height, the cylinder part along the
// shape's own Y axis; convex: convexMesh; triangle mesh: triangleMesh, which on a dynamic body
// collides with convex shapes only and weighs as its bounding box).
struct ShapeDesc
{
    explicit ShapeDesc(ShapeType shapeType);

    ShapeType type;
    Pose localPose = IdentityPose();
    std::uint32_t shapeFlags = kShapeDefaultFlags;
    std::uint16_t group = 0;
    std::uint16_t materialIndex = 0;
    CCDSkeleton* ccdSkeleton = nullptr;
    float density = 1.0f;
    float mass = -1.0f;
    float skinWidth = -1.0f;
    void* userData = nullptr;
    Vec3 dimensions{0.0f, 0.0f, 0.0f};
    float radius = 1.0f;
    float height = 1.0f;
    std::uint32_t capsuleFlags = 0;
    ConvexMesh* convexMesh = nullptr;
    TriangleMesh* triangleMesh = nullptr;
    std::uint32_t meshFlags = 0;           // stored only (1: smooth sphere collisions)

    bool IsValid() const;
};

struct BoxShapeDesc : ShapeDesc
{
    BoxShapeDesc() : ShapeDesc(kShapeBox) {}
};

struct SphereShapeDesc : ShapeDesc
{
    SphereShapeDesc() : ShapeDesc(kShapeSphere) {}
};

struct CapsuleShapeDesc : ShapeDesc
{
    CapsuleShapeDesc() : ShapeDesc(kShapeCapsule) {}
};

struct ConvexShapeDesc : ShapeDesc
{
    ConvexShapeDesc() : ShapeDesc(kShapeConvex) {}
};

struct TriangleMeshShapeDesc : ShapeDesc
{
    TriangleMeshShapeDesc() : ShapeDesc(kShapeMesh) {}
};

// The dynamic part of an actor; also what Actor::SaveBodyToDesc fills.
struct BodyDesc
{
    Pose massLocalPose = IdentityPose();   // centre of mass and inertia axes in the actor frame
    Vec3 massSpaceInertia{0.0f, 0.0f, 0.0f};
    float mass = 0.0f;
    Vec3 linearVelocity{0.0f, 0.0f, 0.0f};
    Vec3 angularVelocity{0.0f, 0.0f, 0.0f};
    float wakeUpCounter = 0.39999998f;     // seconds below the sleep thresholds before sleeping
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;      // negative: the SDK parameter
    float CCDMotionThreshold = 0.0f;
    std::uint32_t flags = kBodyDefaultFlags;
    float sleepLinearVelocity = -1.0f;     // negative: the SDK parameter
    float sleepAngularVelocity = -1.0f;
    std::uint32_t solverIterationCount = 4;
    bool sleeping = false;                 // filled by SaveBodyToDesc; a new body starts as it says

    bool IsValid() const;
};

struct ActorDesc
{
    Pose globalPose = IdentityPose();
    const BodyDesc* body = nullptr;        // null: a static actor
    std::vector<const ShapeDesc*> shapes;
    float density = 0.0f;
    std::uint16_t group = 0;
    void* userData = nullptr;

    bool IsValid() const;
};
} // namespace PhysicsKit
