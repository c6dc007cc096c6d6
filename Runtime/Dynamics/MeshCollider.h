#pragma once
// MeshCollider: a collider whose shape is a mesh asset's triangles, or their convex hull. The kit
// cannot scale a cooked mesh, so an unscaled collider on an unchanged mesh shares the mesh's own
// kit mesh, and any other cooks a copy with the transform's scale (and mirroring) in it, which it
// owns. The mesh tells its colliders when it goes.

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Mesh;

class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider, 64)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshCollider(BaseAllocator* allocator);
    ~MeshCollider() override;

    // Object slots.
    void Awake(int awakeMode) override;
    void Reset() override;

    // Collider slots.
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(int mask) override { PrimitiveTransformChanged(mask); }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // Whether the shape stands on the mesh's shared kit mesh rather than a copy of its own.
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }

    static void InitializeClass();
    static void CleanupClass() {}

private:
    void CreateShapeFromKitMesh(PhysicsKit::TriangleMesh* triangles, PhysicsKit::ConvexMesh* hull,
                                const Rigidbody* ignore);
    void ReleaseOwnKitMesh(PhysicsKit::TriangleMesh* triangles, PhysicsKit::ConvexMesh* hull);
    // Whether the transform's scale now differs from the one the kit mesh was made for.
    bool ScaleDiffersFromCooked() const;

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_UsesSharedMesh;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFromMesh;
    Matrix4x4f m_CookedScale;   // the world scale matrix and kind the kit mesh was made for
    int m_CookedScaleType;
    ListNode<Object> m_MeshUser;
};

DECLARE_REGISTER_CLASS(MeshCollider);
