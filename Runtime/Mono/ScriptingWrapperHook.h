#pragma once
// What the object model needs of the scripting bridge's managed wrappers: clearing the cached
// native pointer that a wrapper keeps behind its instance ID when the engine object lets the
// wrapper go. Until the scripting bridge installs the real field access, the default does nothing
// (there are no wrapper classes yet); tests install recording versions.

typedef struct _MonoObject MonoObject;

class ScriptingWrapperHook
{
public:
    virtual ~ScriptingWrapperHook() {}
    virtual void ClearCachedNativePointer(MonoObject* wrapper) {}
};

ScriptingWrapperHook& GetScriptingWrapperHook();
// Null restores the default. The hook is not owned.
void SetScriptingWrapperHook(ScriptingWrapperHook* hook);
