/*
 * Chooses which hooks the player loop calls, falling back to the input manager's own set.
 */
#include "Runtime/Input/InputPlayerLoopHooks.h"

namespace
{
InputPlayerLoopHooks* gHooks = nullptr;
}

InputPlayerLoopHooks& GetInputPlayerLoopHooks()
{
    return gHooks != nullptr ? *gHooks : GetInputManagerPlayerLoopHooks();
}

void SetInputPlayerLoopHooks(InputPlayerLoopHooks* hooks)
{
    gHooks = hooks;
}
