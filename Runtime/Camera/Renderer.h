#pragma once
// Renderer: the component behind everything the cameras draw. It keeps the serialized renderer
// settings (enabled flag, shadow flags, lightmap index and tiling, materials, static-batch subsets
// and root), decides when the renderer belongs to the scene, and gives culling and the render
// loops its bounds, matrix, layer, materials and a draw operation per subset.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class ChannelAssigns;
class Material;
class Transform;

enum RendererType
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererParticle = 4,
    kRendererLine = 6
};

class Renderer : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Renderer, Component, 25)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kNoLightmap = 255 };

    Renderer(BaseAllocator* allocator, RendererType type);
    explicit Renderer(BaseAllocator* allocator) : Renderer(allocator, kRendererMesh) {}
    ~Renderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void ResetFromContext() override;
    void Deactivate(int deactivateMode) override;

    // Drawing, culling and batching.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) {}
    virtual bool ApplyCustomProperties(int materialIndex) { return false; }
    virtual AABB GetLocalAABB() { return AABB::zero; }
    virtual void GetWorldAABB(AABB& result);
    virtual int GetStaticBatchIndex() { return 0; }
    virtual void RendererBecameVisible();
    virtual void RendererBecameInvisible();
    // Run for each drained pending entry.
    virtual void UpdateRenderer();

    // The matrix the renderer draws with (its render transform's, with uniform scale).
    virtual Matrix4x4f GetWorldMatrix() const;
    int GetLayer() const;
    RendererType GetRendererType() const { return m_RendererType; }

    // Materials.
    int GetMaterialCount() const { return int(m_Materials.size()); }
    PPtr<Material> GetMaterial(int index) const { return m_Materials[size_t(index)]; }
    void SetMaterial(int instanceID, int index);
    void SetMaterialCount(int count);
    int GetSubsetIndex(int index) const;
    bool HasSubsetIndices() const { return !m_SubsetIndices.empty(); }
    void UpdateSubsetIndices();
    Material* GetAndAssignInstantiatedMaterial(int index, bool quiet);

    // Lightmaps.
    std::uint8_t GetLightmapIndex() const { return m_LightmapIndex; }
    int GetLightmapIndexInt() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    void SetLightmapIndex(int index);
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }

    // Scene membership.
    bool ShouldBeInScene() const;
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    bool IsInScene() const { return m_SceneNode.IsInList(); }
    void SetPendingUpdate(bool pending);
    void RemoveFromScene();
    // Marks the scene's box stale; it is recomputed once, when it is next read, so a renderer
    // moved many times in a frame pays for one box.
    void BoundsChanged();
    bool IsVisibleInScene() const { return m_VisibleInScene; }
    // Culling's record of the last frame the renderer was seen in; the scene ends visibility.
    void MarkSeen(int frame);
    int GetLastSeenFrame() const { return m_LastSeenFrame; }
    Transform& GetRenderTransform() const;
    // The transform statically batched renderers without a root draw with; made once by the
    // graphics start-up and destroyed at shutdown.
    static void CreateIdentityTransform();
    static void DestroyIdentityTransform();

    // The animation that decides its own visibility from this renderer's; set by the animation.
    Animation* GetCullingAnimation() const { return m_CullingAnimation; }
    void SetCullingAnimation(Animation* animation) { m_CullingAnimation = animation; }

    // Drains the renderers waiting to join, leave or update in the scene.
    static void ProcessPendingUpdates();

    ListNode<Renderer>& GetSceneNode() { return m_SceneNode; }
    // The world bounds the scene culls and sorts with, brought up to date first when stale.
    const AABB& GetCachedWorldAABB();

protected:
    bool m_Visible;

private:
    friend class RendererScene;

    RendererType m_RendererType;
    std::uint8_t m_LightmapIndex;
    std::uint8_t m_CastShadows;
    std::uint8_t m_ReceiveShadows;
    bool m_Enabled;
    bool m_VisibleInScene;
    Vector4f m_LightmapTilingOffset;
    std::vector<PPtr<Material>> m_Materials;
    std::vector<std::uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    Animation* m_CullingAnimation;
    ListNode<Renderer> m_SceneNode;
    ListNode<Renderer> m_PendingNode;
    AABB m_WorldAABB;
    bool m_WorldAABBStale;
    int m_LastSeenFrame;
    int m_StaticIndex;  // the visibility data's object index while static, else -1
};

DECLARE_REGISTER_CLASS(Renderer);
