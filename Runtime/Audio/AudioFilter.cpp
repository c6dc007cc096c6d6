/*
 * Creates a filter's DSP unit on demand and releases it with the filter. The unit appears at the
 * first enable or GetDSP call, starts bypassed if the filter is disabled, and then gets its
 * settings through the virtual Update.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(AudioFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

AudioFilter::~AudioFilter()
{
    Cleanup();
}

template <class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void AudioFilter::Awake(int awakeMode)
{
    Behaviour::Awake(awakeMode);
    Update();
}

void AudioFilter::CreateDSP()
{
    if (m_DSP != nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    if (manager->GetSystem()->CreateDSPByType(m_DSPType, &m_DSP) != AudioKit::kOK)
    {
        // Null marks the unit as missing, so a later CreateDSP tries again.
        m_DSP = nullptr;
        return;
    }
    m_DSP->SetBypass(!GetEnabled());
    // A unit made again (after the audio system was rebuilt) takes the filter's settings at once.
    Update();
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    CreateDSP();
    return m_DSP;
}

void AudioFilter::Cleanup()
{
    if (m_DSP != nullptr)
        m_DSP->Release();
    // Clearing the pointer makes a repeated Cleanup harmless and lets GetDSP build a new unit.
    m_DSP = nullptr;
}

void AudioFilter::AddToManager()
{
    CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->SetBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}
