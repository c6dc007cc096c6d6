#pragma once
// What the player loop asks of textures and meshes each frame: the temporary render-texture
// pool's garbage collection (the default hooks run it) and the skinning of every skinned mesh
// before the cameras render (nothing until skinning installs its own). Tests install recording
// versions.

class GraphicsPlayerLoopHooks
{
public:
    virtual ~GraphicsPlayerLoopHooks() {}

    // Advances the pool's frame counter and releases temporary render textures unused for long.
    virtual void GarbageCollectRenderBuffers();
    virtual void UpdateAllSkinnedMeshes() {}
};

GraphicsPlayerLoopHooks& GetGraphicsPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetGraphicsPlayerLoopHooks(GraphicsPlayerLoopHooks* hooks);
