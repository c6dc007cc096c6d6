/*
 * Passes requests for the current domain, thread attach and thread detach on to Mono, but only
 * while the runtime runs; otherwise they give null or do nothing. This Mono-backed hook is the
 * default from the start, and a replacement serves until null is set.
 */
#include "Runtime/Mono/ScriptingThreadAttachHook.h"

#include "Runtime/Mono/MonoRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/threads.h>

namespace
{
// The runtime's own calls once it runs; nothing before.
class MonoThreadAttachHook : public ScriptingThreadAttachHook
{
public:
    MonoDomain* GetCurrentDomain() override { return IsMonoRuntimeRunning() ? mono_domain_get() : nullptr; }
    MonoThread* AttachCurrentThread(MonoDomain* domain) override
    {
        if (domain == nullptr || !IsMonoRuntimeRunning())
            return nullptr;
        return mono_thread_attach(domain);
    }
    void DetachThread(MonoThread* thread) override
    {
        // Attaching before the runtime runs gives null, so the result may be handed back here
        // unchecked.
        if (thread != nullptr && IsMonoRuntimeRunning())
            mono_thread_detach(thread);
    }
};

MonoThreadAttachHook gDefaultHook;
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
