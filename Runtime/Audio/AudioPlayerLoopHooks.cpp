/*
 * Keeps the current hooks behind a pointer that is never null, so callers need no check.
 */
#include "Runtime/Audio/AudioPlayerLoopHooks.h"

namespace
{
AudioPlayerLoopHooks gDefaultHooks;
AudioPlayerLoopHooks* gHooks = &gDefaultHooks;
}

AudioPlayerLoopHooks& GetAudioPlayerLoopHooks()
{
    return *gHooks;
}

void SetAudioPlayerLoopHooks(AudioPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
