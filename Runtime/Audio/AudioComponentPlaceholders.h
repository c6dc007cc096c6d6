#pragma once
// Placeholders for the audio components until the audio subsystem is built: the audio behaviour
// base, sources and listeners, registered under their real names, class IDs and bases so that
// the component requirement rules see them. They play nothing; the audio issues replace this file.

#include "Runtime/GameCode/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    explicit AudioBehaviour(BaseAllocator* allocator) : Behaviour(allocator) {}

protected:
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

class AudioSource : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioSource, AudioBehaviour, 82)
public:
    explicit AudioSource(BaseAllocator* allocator) : AudioBehaviour(allocator) {}
};

class AudioListener : public AudioBehaviour
{
    REGISTER_DERIVED_CLASS(AudioListener, AudioBehaviour, 81)
public:
    explicit AudioListener(BaseAllocator* allocator) : AudioBehaviour(allocator) {}
};

DECLARE_REGISTER_CLASS(AudioBehaviour);
DECLARE_REGISTER_CLASS(AudioSource);
DECLARE_REGISTER_CLASS(AudioListener);
