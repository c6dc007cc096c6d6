#pragma once
// What the player loop asks of the audio system each frame: the audio sources' fixed-step update
// and the per-frame audio update. Until the audio manager installs its own, the default hooks do
// nothing; tests install recording versions.

class AudioPlayerLoopHooks
{
public:
    virtual ~AudioPlayerLoopHooks() {}

    // Every active audio source's fixed-step update, once per fixed step.
    virtual void FixedUpdate() {}
    // Delayed starts, pause flags, sources and the audio system, once per frame.
    virtual void Update() {}
};

AudioPlayerLoopHooks& GetAudioPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetAudioPlayerLoopHooks(AudioPlayerLoopHooks* hooks);
