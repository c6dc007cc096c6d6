#pragma once
// AudioBehaviour: the abstract component base of audio sources and listeners. It holds nothing of
// its own; the subclasses join and leave the audio manager's lists as they are enabled.

#include "Runtime/GameCode/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    REGISTER_DERIVED_ABSTRACT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    explicit AudioBehaviour(BaseAllocator* allocator) : Behaviour(allocator) {}
};

DECLARE_REGISTER_CLASS(AudioBehaviour);
