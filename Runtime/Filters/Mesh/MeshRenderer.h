#pragma once
// MeshRenderer: draws the mesh its mesh filter hands it, one sub-mesh per material. A
// non-uniformly scaled transform draws a scaled copy of the mesh, rebuilt when scale or mesh
// change. Batching hands it runs of small meshes to draw in one call.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <memory>

class Material;
struct MeshRendererPropertyBlock;

class VBO;

struct MeshBatchEntry
{
    Matrix4x4f matrix;
    class MeshRenderer* renderer;
    int subsetIndex;
    int transformType;
};

class MeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(MeshRenderer, Renderer, 23)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshRenderer(BaseAllocator* allocator);
    ~MeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Awake(int awakeMode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetMeshUsedForRendering();

    // Shader property overrides of this renderer alone (owned; null for none). Drawing writes
    // them into the material of the slot drawn and takes them back after the draw, so renderers
    // sharing the material never see them.
    void SetPropertyBlock(std::unique_ptr<MeshRendererPropertyBlock> block);
    MeshRendererPropertyBlock* GetPropertyBlock() const { return m_PropertyBlock.get(); }
    bool ApplyCustomProperties(int materialIndex) override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Draws the entries of one pass: runs of small meshes merged into one dynamic batch in world
    // space (unless the build settings turn dynamic batching off), the rest one by one.
    static void RenderMultiple(const MeshBatchEntry* entries, int count, const ChannelAssigns& channels);
    AABB GetLocalAABB() override;
    int GetStaticBatchIndex() override;

    // Message handlers.
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshChanged()
    {
        m_MeshDataChanged = true;
        m_ScaledMeshDirty = true;
    }
    void OnScaleChanged() { m_ScaledMeshDirty = true; }

private:
    void DestroyScaledMesh();
    void RevertCustomProperties();

    ListNode<Object> m_MeshUser;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    Mesh* m_ScaledMesh;
    Matrix4x4f m_ScaledMatrix;
    bool m_ScaledMeshDirty;
    bool m_MeshDataChanged;
    std::unique_ptr<MeshRendererPropertyBlock> m_PropertyBlock;
    PPtr<Material> m_OverriddenMaterial;
};

// Draws one sub-mesh of the mesh with the device's current matrices; the subset is clamped to the
// mesh's last sub-mesh, and a mesh without sub-meshes or without device data draws nothing.
void DrawMeshSubMesh(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex);

DECLARE_REGISTER_CLASS(MeshRenderer);
