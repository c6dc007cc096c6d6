#pragma once
// What the player loop asks of the shell's services each frame: the streamed web data files and
// the messages that native plug-ins queued for scripts. The defaults run both; tests install
// recording versions.

class ShellPlayerLoopHooks
{
public:
    virtual ~ShellPlayerLoopHooks() {}

    // Hands the decompression threads' results to the main thread.
    virtual void UpdateWebStreams();
    // Delivers the plug-in messages queued since the last frame.
    virtual void SendQueuedPluginMessages();
};

ShellPlayerLoopHooks& GetShellPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetShellPlayerLoopHooks(ShellPlayerLoopHooks* hooks);
