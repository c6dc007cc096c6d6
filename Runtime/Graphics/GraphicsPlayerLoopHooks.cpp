#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"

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
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
