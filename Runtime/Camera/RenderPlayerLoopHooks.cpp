/*
 * Keeps the pointer to the hooks in use, which falls back to a static default object.
 */
#include "Runtime/Camera/RenderPlayerLoopHooks.h"

namespace
{
RenderPlayerLoopHooks gDefaultHooks;
RenderPlayerLoopHooks* gHooks = &gDefaultHooks;
}

RenderPlayerLoopHooks& GetRenderPlayerLoopHooks()
{
    return *gHooks;
}

void SetRenderPlayerLoopHooks(RenderPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
