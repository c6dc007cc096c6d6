#include "Runtime/GUI/GUIPlayerLoopHooks.h"

namespace
{
GUIPlayerLoopHooks gDefaultHooks;
GUIPlayerLoopHooks* gHooks = &gDefaultHooks;
}

GUIPlayerLoopHooks& GetGUIPlayerLoopHooks()
{
    return *gHooks;
}

void SetGUIPlayerLoopHooks(GUIPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
