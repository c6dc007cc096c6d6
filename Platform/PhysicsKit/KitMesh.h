#pragma once
// The kit's cooked meshes: a triangle mesh is one Bullet BVH over its own copy of the vertices and
// indices, shared by every shape that uses it; a convex mesh is its hull's points and faces, from
// which each shape builds its own hull shape. Both count the shapes using them, so that a mesh
// released while in use goes with the last of its shapes.

#include "Platform/PhysicsKit/KitCommon.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <memory>
#include <vector>

namespace PhysicsKit
{
// What a cooked stream holds once read and checked.
struct CookedMeshData
{
    std::uint32_t flags = 0;
    std::vector<float> vertices;          // three per vertex
    std::vector<std::uint32_t> indices;   // three per triangle
};

// Reads one cooked mesh of the kind from the stream; false, with a refusal naming the call and the
// fault, for anything but a whole, sound one.
bool ReadCookedMesh(Stream& stream, CookedMeshKind kind, CookedMeshData& out, OutputStream* output, const char* call);

class SharedKitMesh
{
public:
    void AddUser() { ++m_Users; }
    // True when the mesh was released and this was its last user.
    bool RemoveUser() { return --m_Users == 0 && m_Released; }
    // True when nothing uses it any more, so it can go now.
    bool MarkReleased()
    {
        m_Released = true;
        return m_Users == 0;
    }
    bool IsReleased() const { return m_Released; }

private:
    std::uint32_t m_Users = 0;
    bool m_Released = false;
};

class TriangleMeshImpl : public TriangleMesh, public SharedKitMesh
{
public:
    explicit TriangleMeshImpl(CookedMeshData data);

    std::uint32_t GetVertexCount() const override { return std::uint32_t(m_Data.vertices.size() / 3); }
    std::uint32_t GetTriangleCount() const override { return std::uint32_t(m_Data.indices.size() / 3); }
    bool GetTriangle(std::uint32_t index, Vec3 corners[3]) const override;

    btBvhTriangleMeshShape& GetBvhShape() { return *m_Bvh; }
    // Volume of the bounding box, by which a mesh shape weighs.
    float GetBoundsVolume() const;

private:
    CookedMeshData m_Data;
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Bvh;
};

class ConvexMeshImpl : public ConvexMesh, public SharedKitMesh
{
public:
    explicit ConvexMeshImpl(CookedMeshData data);

    std::uint32_t GetVertexCount() const override { return std::uint32_t(m_Data.vertices.size() / 3); }
    std::uint32_t GetTriangleCount() const override { return std::uint32_t(m_Data.indices.size() / 3); }
    float GetVolume() const override { return m_Volume; }

    // A new hull shape of the mesh's points; the caller owns it.
    btCollisionShape* CreateHullShape() const;

private:
    CookedMeshData m_Data;
    float m_Volume;
};

// A shape's view of a shared BVH: its own collision shape (so it can carry the shape's pointer)
// that weighs as the mesh's bounding box, since a triangle soup has no volume of its own.
class KitMeshShape : public btScaledBvhTriangleMeshShape
{
public:
    explicit KitMeshShape(btBvhTriangleMeshShape& mesh) : btScaledBvhTriangleMeshShape(&mesh, btVector3(1, 1, 1)) {}
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
};
} // namespace PhysicsKit
