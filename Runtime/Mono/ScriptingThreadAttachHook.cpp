#include "Runtime/Mono/ScriptingThreadAttachHook.h"

namespace
{
ScriptingThreadAttachHook gDefaultHook;
ScriptingThreadAttachHook* gHook = &gDefaultHook;
} // namespace

ScriptingThreadAttachHook& GetScriptingThreadAttachHook()
{
    return *gHook;
}

void SetScriptingThreadAttachHook(ScriptingThreadAttachHook* hook)
{
    gHook = hook != nullptr ? hook : &gDefaultHook;
}
