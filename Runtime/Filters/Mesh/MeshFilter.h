#pragma once
// MeshFilter: holds a game object's mesh reference and hands it to the mesh renderer of the same
// game object (on awake, on every set and when a renderer is added later). It draws nothing.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class MeshFilter : public Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Component, 33)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshFilter(BaseAllocator* allocator) : Component(allocator) {}

    static void InitializeClass();
    static void CleanupClass() {}

    void Awake(int awakeMode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The filter's own copy of its mesh (made on first call).
    Mesh* GetInstantiatedMesh();
    void AssignMeshToRenderer();

private:
    PPtr<Mesh> m_Mesh;
};

DECLARE_REGISTER_CLASS(MeshFilter);
