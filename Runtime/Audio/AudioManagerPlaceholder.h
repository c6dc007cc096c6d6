#pragma once
// Placeholders until the audio subsystem is built: the audio manager's place in the manager table
// (it keeps the player's pause state it was told) and the audio clip asset, registered under their
// own names and class IDs so that data files and the manager table validate.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"

class AudioManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(AudioManager, GlobalGameManager, 11)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioManager(BaseAllocator* allocator) : GlobalGameManager(allocator) {}

    // The player's pause state: 2 pauses the playing sources, 0 resumes them, 1 changes nothing.
    void SetPause(int pauseState) { m_PauseState = pauseState; }
    int GetPause() const { return m_PauseState; }

private:
    int m_PauseState = 0;
};

class AudioClip : public NamedObject
{
    REGISTER_DERIVED_CLASS(AudioClip, NamedObject, 83)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioClip(BaseAllocator* allocator) : NamedObject(allocator) {}
};

// Manager-table entry 3; null when absent.
AudioManager* GetAudioManagerPtr();

DECLARE_REGISTER_CLASS(AudioManager);
DECLARE_REGISTER_CLASS(AudioClip);
