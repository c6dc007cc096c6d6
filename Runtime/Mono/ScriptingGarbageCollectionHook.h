#pragma once
// What unloading unused assets asks of the scripting runtime and its behaviours: one full
// collection, and for a behaviour whose script instance was collected, rebuilding the instance or
// preparing the behaviour for deletion. Until the scripting bridge installs its own, the default
// collects nothing and lets every behaviour go; tests install recording versions.

class Object;

class ScriptingGarbageCollectionHook
{
public:
    virtual ~ScriptingGarbageCollectionHook() {}

    virtual void CollectGarbage() {}
    virtual void RebuildScriptInstance(Object* behaviour) {}
    // False keeps the behaviour.
    virtual bool PrepareForUnload(Object* behaviour) { return true; }
};

ScriptingGarbageCollectionHook& GetScriptingGarbageCollectionHook();
// Null restores the default. The hook is not owned.
void SetScriptingGarbageCollectionHook(ScriptingGarbageCollectionHook* hook);
