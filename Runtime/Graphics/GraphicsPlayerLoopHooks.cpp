/*
 * Keeps one replaceable pointer through which the player loop reaches its graphics hooks.
 */
#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"

#include "Runtime/Graphics/RenderBufferManager.h"

namespace
{
GraphicsPlayerLoopHooks gDefaultHooks;
GraphicsPlayerLoopHooks* gHooks = &gDefaultHooks;
}

GraphicsPlayerLoopHooks& GetGraphicsPlayerLoopHooks()
{
    return *gHooks;
}

void SetGraphicsPlayerLoopHooks(GraphicsPlayerLoopHooks* hooks)
{
    // gHooks is thus never null, and the getter can dereference it unchecked.
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}

void GraphicsPlayerLoopHooks::GarbageCollectRenderBuffers()
{
    GetRenderBufferManager().GarbageCollect();
}
