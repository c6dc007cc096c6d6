#pragma once
// SkinnedMeshRenderer: draws a mesh deformed on the CPU by a list of bone transforms. It keeps a
// private vertex buffer with the deformed vertices, an interleaved copy of the mesh's vertices
// as the source of every deformation, and the box of the last deformation. Renderers that some
// camera sees (or that update when off screen) are deformed once a frame before the cameras
// render; others only when drawn with stale data or asked for stale bounds.

#include <cstdint>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

class VBO;
struct SkinMeshInfo;

class SkinnedMeshRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(SkinnedMeshRenderer, Renderer, 137)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit SkinnedMeshRenderer(BaseAllocator* allocator);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Awake(int awakeMode) override;
    void Reset() override;
    void Deactivate(int deactivateMode) override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    AABB GetLocalAABB() override;
    // Deformed vertices are in the transform's space without scale.
    Matrix4x4f GetWorldMatrix() const override;

    // Once a frame: deforms every renderer of the update list.
    static void UpdateAllSkinnedMeshes();
    // One complete deformation for the requested channels; false when the preparation failed.
    bool SkinMesh(std::uint32_t requestedChannels);
    // The quality setting, or the quality level's blend weights; always 1, 2 or 4.
    int GetBonesPerVertex() const;

    void SetMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }
    void SetQuality(int quality) { m_Quality = quality; }
    void SetUpdateWhenOffscreen(bool update) { m_UpdateWhenOffscreen = update; }
    void UpdateCachedMesh();
    void UpdateSkinnedListMembership(bool active);
    bool IsInUpdateList() const { return m_UpdateNode.IsInList(); }
    const AABB& GetStoredBounds() const { return m_Bounds; }
    VBO* GetVertexBuffer() const { return m_VBO; }

    // Message handlers.
    void OnBecameVisible();
    void OnBecameInvisible();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshChanged() { m_SourceStale = true; }

private:
    bool PrepareSkin(std::uint32_t requestedChannels, SkinMeshInfo& job, std::vector<Matrix4x4f>& boneMatrices,
                     std::vector<Vector3f>& scratch);
    void FinishSkin(const SkinMeshInfo& job);
    bool SetUpVertexBuffer(std::uint32_t wanted);
    bool SkinIndicesFitBindPoses();

    int m_Quality;
    bool m_UpdateWhenOffscreen;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;

    Mesh* m_CachedMesh;
    AABB m_Bounds;
    bool m_BoundsDirty;
    bool m_SeenByCamera;
    VBO* m_VBO;
    std::vector<std::uint8_t> m_SkinSource;
    int m_SourceStride;
    std::uint32_t m_BufferChannels;
    std::uint32_t m_MissingChannels;
    bool m_SourceStale;
    bool m_SkinStale;
    // Whether every bone index of the mesh's skin is below its bind-pose count; checked when the
    // source is set up, reported once per renderer.
    bool m_SkinIndicesChecked;
    bool m_SkinIndicesValid;
    bool m_ReportedBadIndices;
    ListNode<Object> m_MeshUser;
    ListNode<SkinnedMeshRenderer> m_UpdateNode;
};

DECLARE_REGISTER_CLASS(SkinnedMeshRenderer);
