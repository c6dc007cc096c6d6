#include "Runtime/Input/InputPlayerLoopHooks.h"

namespace
{
InputPlayerLoopHooks gDefaultHooks;
InputPlayerLoopHooks* gHooks = &gDefaultHooks;
}

InputPlayerLoopHooks& GetInputPlayerLoopHooks()
{
    return *gHooks;
}

void SetInputPlayerLoopHooks(InputPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
