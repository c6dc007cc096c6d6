#include "PlatformDependent/iPhonePlayer/ShellPlayerLoopHooks.h"

#include "PlatformDependent/iPhonePlayer/PluginMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/VemtaWebStream.h"
#include "Scripts/plugins/peer_to_peer/Native/GameKitManager.h"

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
    // The peer-to-peer sessions queue what happened since the last frame first, so that scripts
    // hear of it in this frame. The free function, not this member: the names are the same.
    GameKitManager::PumpSharedManager();
    ::SendQueuedPluginMessages();
}

void ShellPlayerLoopHooks::UpdateWebStreams()
{
    ::UpdateWebStreams();
}
