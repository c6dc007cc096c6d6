#pragma once
// Cooking: a triangle mesh or a convex hull turned into the kit's cooked bytes, written into a
// Stream, from which the SDK later creates the kit mesh that mesh shapes use. Cooking keeps no
// state of its own, so meshes may be cooked on several threads at once.
//
// The cooked form, every value little-endian:
//   magic "VKCM", version, kind (1 triangle mesh, 2 convex mesh), flags (the description's),
//   payload length in bytes, vertex count, triangle count  (seven 32-bit words), then
//   vertex count x three floats, triangle count x three 32-bit indices.
// A convex mesh holds its hull: the hull's vertices and its faces as triangles.

#include "Platform/PhysicsKit/PhysicsKitTypes.h"

#include <cstdint>

namespace PhysicsKit
{
class Allocator;
class OutputStream;
class Stream;

enum MeshFlag : std::uint32_t
{
    kMeshFlipNormals = 1,     // the triangles wind the other way
    kMeshComputeConvex = 4,   // convex cooking: build the hull of the points
};

const std::uint32_t kCookedMeshMagic = 0x4D434B56;  // "VKCM"
const std::uint32_t kCookedMeshVersion = 1;
const std::uint32_t kCookedMeshHeaderBytes = 28;
const std::uint32_t kMaxCookedVertices = 1u << 22;
const std::uint32_t kMaxCookedTriangles = 1u << 22;

enum CookedMeshKind : std::uint32_t
{
    kCookedTriangleMesh = 1,
    kCookedConvexMesh = 2,
};

// Vertices of three floats and triangles of three 32-bit indices, by strided arrays.
struct MeshCookingDesc
{
    std::uint32_t numVertices = 0;
    std::uint32_t numTriangles = 0;
    std::uint32_t pointStrideBytes = 12;
    std::uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    std::uint32_t flags = 0;
};

// A triangle mesh needs at least one triangle; a convex mesh at least three points (its triangles
// are not used when the hull is computed).
struct TriangleMeshDesc : MeshCookingDesc
{
    bool IsValid() const;
};

struct ConvexMeshDesc : MeshCookingDesc
{
    ConvexMeshDesc() { flags = kMeshComputeConvex; }
    bool IsValid() const;
};

// A cooked mesh made by the SDK; any number of shapes may use one. Released through the SDK.
class TriangleMesh
{
public:
    virtual ~TriangleMesh() {}
    virtual std::uint32_t GetVertexCount() const = 0;
    virtual std::uint32_t GetTriangleCount() const = 0;
    // The three corners of a triangle in mesh space; false past the last one.
    virtual bool GetTriangle(std::uint32_t index, Vec3 corners[3]) const = 0;
};

class ConvexMesh
{
public:
    virtual ~ConvexMesh() {}
    virtual std::uint32_t GetVertexCount() const = 0;
    virtual std::uint32_t GetTriangleCount() const = 0;
    virtual float GetVolume() const = 0;
};

// Cooking is available once initialised; refusals of the cookers go to the output given here.
bool InitCooking(Allocator* allocator, OutputStream* output);
void CloseCooking();
// Each writes the cooked mesh at the stream's write position; false (and nothing usable written)
// for an invalid description.
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
} // namespace PhysicsKit
