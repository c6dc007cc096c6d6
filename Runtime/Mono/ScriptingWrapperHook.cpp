#include "Runtime/Mono/ScriptingWrapperHook.h"

namespace
{
ScriptingWrapperHook gNoWrapperFields;
ScriptingWrapperHook* gInstalledHook = nullptr;
}

ScriptingWrapperHook& GetScriptingWrapperHook()
{
    return gInstalledHook != nullptr ? *gInstalledHook : gNoWrapperFields;
}

void SetScriptingWrapperHook(ScriptingWrapperHook* hook)
{
    gInstalledHook = hook;
}
