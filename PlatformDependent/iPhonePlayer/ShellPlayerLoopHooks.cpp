#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"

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

void ShellPlayerLoopHooks::SendQueuedPluginMessages()
{
    // The free function, not this member: the names are the same.
    ::SendQueuedPluginMessages();
}

void ShellPlayerLoopHooks::UpdateWebStreams()
{
    ::UpdateWebStreams();
}
