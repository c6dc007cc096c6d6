#pragma once
// The bounds of a game object from its renderer, else from its mesh filter's mesh: local, in the
// world, and whether a renderer counts as enabled. Renderers and meshes answer through hooks; until
// the rendering and mesh subsystems install theirs, no renderer is enabled and no mesh filter has
// a mesh, so every game object has the zero box.

#include "Runtime/Math/AABB.h"

class Component;
class GameObject;

class GameObjectBoundsHooks
{
public:
    virtual ~GameObjectBoundsHooks() {}
    // The renderer's own enabled flag (its game object's activity is tested separately).
    virtual bool GetRendererEnabledFlag(Component& renderer) { return false; }
    virtual AABB GetRendererLocalBounds(Component& renderer) { return AABB::zero; }
    virtual AABB GetRendererWorldBounds(Component& renderer) { return AABB::zero; }
    // The local bounds of the mesh the filter refers to; false when the reference does not resolve.
    virtual bool GetMeshFilterMeshBounds(Component& meshFilter, AABB& bounds) { return false; }
};
GameObjectBoundsHooks& GetGameObjectBoundsHooks();
// Null restores the default. The hooks are not owned.
void SetGameObjectBoundsHooks(GameObjectBoundsHooks* hooks);
// The default that null restores (the renderers' own once they are initialised); null: none.
void SetDefaultGameObjectBoundsHooks(GameObjectBoundsHooks* hooks);

// The renderer's game object is active and its enabled flag set.
bool IsRendererEnabled(Component& renderer);
// False with the zero box when the game object has neither an enabled renderer nor a mesh.
bool GetGameObjectLocalAABB(GameObject& go, AABB& bounds);
bool GetGameObjectWorldAABB(GameObject& go, AABB& bounds);
AABB ReturnGameObjectWorldAABB(GameObject& go);
