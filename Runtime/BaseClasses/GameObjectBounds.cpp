/*
 * Answers a game object's box from the first source that has one: an enabled renderer, then the
 * mesh filter's mesh, then the zero box with a false result. Both box queries share the two lookup
 * helpers and reach renderers and meshes through gHooks, which the setters keep non-null, so
 * callers never test it.
 */
#include "Runtime/BaseClasses/GameObjectBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
enum { kRendererClassID = 25, kMeshFilterClassID = 33 };

GameObjectBoundsHooks gNoRenderersNoMeshes;
GameObjectBoundsHooks* gDefaultHooks = &gNoRenderersNoMeshes;
GameObjectBoundsHooks* gHooks = gDefaultHooks;

Component* EnabledRenderer(GameObject& go)
{
    Component* renderer = go.QueryComponentByClassID(kRendererClassID);
    return renderer != nullptr && IsRendererEnabled(*renderer) ? renderer : nullptr;
}

bool GetMeshBounds(GameObject& go, AABB& bounds)
{
    Component* meshFilter = go.QueryComponentByClassID(kMeshFilterClassID);
    return meshFilter != nullptr && gHooks->GetMeshFilterMeshBounds(*meshFilter, bounds);
}
}  // namespace

GameObjectBoundsHooks& GetGameObjectBoundsHooks()
{
    return *gHooks;
}

void SetGameObjectBoundsHooks(GameObjectBoundsHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : gDefaultHooks;
}

void SetDefaultGameObjectBoundsHooks(GameObjectBoundsHooks* hooks)
{
    // Tested before the default is replaced, because afterwards gHooks could no longer be
    // recognised as the old default. Hooks installed explicitly stay in force, and the new default
    // waits until null is passed to SetGameObjectBoundsHooks.
    const bool usingDefault = gHooks == gDefaultHooks;
    gDefaultHooks = hooks != nullptr ? hooks : &gNoRenderersNoMeshes;
    if (usingDefault)
        gHooks = gDefaultHooks;
}

bool IsRendererEnabled(Component& renderer)
{
    return renderer.IsActive() && gHooks->GetRendererEnabledFlag(renderer);
}

bool GetGameObjectLocalAABB(GameObject& go, AABB& bounds)
{
    if (Component* renderer = EnabledRenderer(go))
    {
        bounds = gHooks->GetRendererLocalBounds(*renderer);
        return true;
    }
    if (GetMeshBounds(go, bounds))
        return true;
    bounds = AABB::zero;
    return false;
}

bool GetGameObjectWorldAABB(GameObject& go, AABB& bounds)
{
    if (Component* renderer = EnabledRenderer(go))
    {
        bounds = gHooks->GetRendererWorldBounds(*renderer);
        return true;
    }
    AABB local;
    if (GetMeshBounds(go, local))
    {
        Matrix4x4f localToWorld;
        // Stays the identity when the game object has no Transform, so the mesh box is then used
        // untransformed.
        localToWorld.SetIdentity();
        if (Transform* transform = go.QueryComponent<Transform>())
            transform->GetLocalToWorldMatrixAndType(localToWorld);
        TransformAABB(local, localToWorld, bounds);
        return true;
    }
    bounds = AABB::zero;
    return false;
}

AABB ReturnGameObjectWorldAABB(GameObject& go)
{
    AABB bounds;
    // The result is dropped: callers cannot tell a missing box from a real zero box.
    GetGameObjectWorldAABB(go, bounds);
    return bounds;
}
