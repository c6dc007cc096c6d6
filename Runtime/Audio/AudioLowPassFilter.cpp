/*
 * Holds a cutoff and a resonance and writes them to a low-pass unit. The setters only store
 * values, so Update has to run before a change is heard.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(AudioLowPassFilter)
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

namespace
{
float Clamp(float value, float low, float high)
{
    // The negated test also sends NaN to low. With limits 10 and 22000, 5 becomes 10 and 30000
    // becomes 22000.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
} // namespace

AudioLowPassFilter::AudioLowPassFilter(BaseAllocator* allocator)
    : AudioFilter(allocator), m_CutoffFrequency(5000.0f), m_LowpassResonanceQ(1.0f)
{
    // Must be set before CreateDSP runs, which picks the kind of unit from it.
    m_DSPType = AudioKit::kDSPTypeLowPass;
}

template <class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

void AudioLowPassFilter::CheckConsistency()
{
    m_CutoffFrequency = Clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = Clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
}

void AudioLowPassFilter::Update()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->SetParameter(AudioKit::kLowPassCutoff, m_CutoffFrequency);
    m_DSP->SetParameter(AudioKit::kLowPassResonance, m_LowpassResonanceQ);
}
