#pragma once
// What engine threads ask of the scripting runtime: the current domain (read on the main thread),
// attaching a thread to it for the thread's life, and detaching it again. Until the scripting
// bridge installs the runtime's calls, the default does nothing; tests install recording versions.

typedef struct _MonoDomain MonoDomain;
typedef struct _MonoThread MonoThread;

class ScriptingThreadAttachHook
{
public:
    virtual ~ScriptingThreadAttachHook() {}

    virtual MonoDomain* GetCurrentDomain() { return nullptr; }
    // Called on the thread being attached.
    virtual MonoThread* AttachCurrentThread(MonoDomain* domain) { return nullptr; }
    // Called on the attached thread before it ends.
    virtual void DetachThread(MonoThread* thread) {}
};

ScriptingThreadAttachHook& GetScriptingThreadAttachHook();
// Null restores the default. The hook is not owned.
void SetScriptingThreadAttachHook(ScriptingThreadAttachHook* hook);
