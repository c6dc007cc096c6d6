/*
 * Registers the two audio classes and finds the audio manager in the manager table. Both transfers
 * carry the base class's data alone, so the pause state is not serialized.
 */
#include "Runtime/Audio/AudioManagerPlaceholder.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

AudioManager* GetAudioManagerPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kAudioManager);
    // The class is checked before the unchecked downcast; an empty or foreign entry gives null.
    if (manager == nullptr || !manager->IsDerivedFrom(AudioManager::GetClassIDStatic()))
        return nullptr;
    return static_cast<AudioManager*>(manager);
}

IMPLEMENT_CLASS(AudioManager)
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)
IMPLEMENT_CLASS(AudioClip)
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
