#include "Runtime/Misc/MiscPlayerLoopHooks.h"

namespace
{
MiscPlayerLoopHooks gDefaultHooks;
MiscPlayerLoopHooks* gHooks = &gDefaultHooks;
}

MiscPlayerLoopHooks& GetMiscPlayerLoopHooks()
{
    return *gHooks;
}

void SetMiscPlayerLoopHooks(MiscPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
