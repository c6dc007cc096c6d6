#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"

namespace
{
ScriptingGarbageCollectionHook gDefaultHook;
ScriptingGarbageCollectionHook* gHook = &gDefaultHook;
} // namespace

ScriptingGarbageCollectionHook& GetScriptingGarbageCollectionHook()
{
    return *gHook;
}

void SetScriptingGarbageCollectionHook(ScriptingGarbageCollectionHook* hook)
{
    gHook = hook != nullptr ? hook : &gDefaultHook;
}
