#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"

namespace
{
ShellPlayerLoopHooks gDefaultHooks;
ShellPlayerLoopHooks* gHooks = &gDefaultHooks;
}

ShellPlayerLoopHooks& GetShellPlayerLoopHooks()
{
    return *gHooks;
}

void SetShellPlayerLoopHooks(ShellPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
