/*
 * Two stateless adapters turn the engine's hook calls on plain components into calls on Renderer
 * and MeshFilter, so animation and game object bounds can use them through the hook interfaces
 * alone. One static instance of each is registered by address on install, and uninstall puts null
 * back.
 */
#include "Runtime/Camera/RendererServiceHooks.h"

#include "Runtime/Animation/AnimationRenderingHooks.h"
#include "Runtime/BaseClasses/GameObjectBounds.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Both hooks are asked only about components of the renderer and mesh filter classes.
Renderer& AsRenderer(Component& component)
{
    // The cast is unchecked, so a component of another class would give undefined behaviour.
    return static_cast<Renderer&>(component);
}

class RendererAnimationHooks : public AnimationRenderingHooks
{
public:
    Animation* GetCullingAnimation(Component& renderer) override
    {
        return AsRenderer(renderer).GetCullingAnimation();
    }
    void SetCullingAnimation(Component& renderer, Animation* animation) override
    {
        AsRenderer(renderer).SetCullingAnimation(animation);
    }
    bool IsVisibleInScene(Component& renderer) override { return AsRenderer(renderer).IsVisibleInScene(); }
    int GetMaterialCount(Component& renderer) override { return AsRenderer(renderer).GetMaterialCount(); }
    Object* GetAndAssignInstantiatedMaterial(Component& renderer, int index) override
    {
        // The false is the quiet argument.
        return AsRenderer(renderer).GetAndAssignInstantiatedMaterial(index, false);
    }
};

class RendererBoundsHooks : public GameObjectBoundsHooks
{
public:
    bool GetRendererEnabledFlag(Component& renderer) override { return AsRenderer(renderer).GetEnabled(); }
    AABB GetRendererLocalBounds(Component& renderer) override { return AsRenderer(renderer).GetLocalAABB(); }
    AABB GetRendererWorldBounds(Component& renderer) override
    {
        // GetWorldAABB is asked directly instead of the cached box, so this also works for a
        // renderer outside the scene and leaves the stale flag alone.
        AABB bounds;
        AsRenderer(renderer).GetWorldAABB(bounds);
        return bounds;
    }
    bool GetMeshFilterMeshBounds(Component& meshFilter, AABB& bounds) override
    {
        Mesh* mesh = static_cast<MeshFilter&>(meshFilter).GetSharedMesh().Resolve();
        // Without a mesh the caller's bounds stay unwritten, so they mean something only when the
        // result is true.
        if (mesh == nullptr)
            return false;
        bounds = mesh->GetLocalAABB();
        return true;
    }
};

// The engine keeps pointers to these, which is why they have static lifetime.
RendererAnimationHooks gAnimationHooks;
RendererBoundsHooks gBoundsHooks;
}  // namespace

void InstallRendererServiceHooks()
{
    SetDefaultAnimationRenderingHooks(&gAnimationHooks);
    SetDefaultGameObjectBoundsHooks(&gBoundsHooks);
}

void UninstallRendererServiceHooks()
{
    SetDefaultAnimationRenderingHooks(nullptr);
    SetDefaultGameObjectBoundsHooks(nullptr);
}
