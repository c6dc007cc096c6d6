#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// Collects through the runtime once it runs; behaviours whose script instance went away are
// rebuilt or prepared for unloading by the behaviour itself.
class MonoGarbageCollectionHook : public ScriptingGarbageCollectionHook
{
public:
    void CollectGarbage() override
    {
        if (IsMonoRuntimeRunning())
            CollectScriptingGarbage();
    }
    void RebuildScriptInstance(Object* behaviour) override
    {
        if (MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(behaviour))
            script->RebuildScriptInstance(nullptr);
    }
    bool PrepareForUnload(Object* behaviour) override
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(behaviour);
        return script == nullptr || script->WillUnloadScriptableObject();
    }
};

MonoGarbageCollectionHook gDefaultHook;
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
