#pragma once
// AudioLowPassFilter: a kit low-pass unit (cutoff in Hz, resonance). A source on the same game
// object can drive its cutoff by the listener's distance through the filter's curve.

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioLowPassFilter : public AudioFilter
{
    REGISTER_DERIVED_CLASS(AudioLowPassFilter, AudioFilter, 169)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioLowPassFilter(BaseAllocator* allocator);

    void CheckConsistency() override;
    // Pushes the cutoff and resonance to the unit.
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float hz) { m_CutoffFrequency = hz; }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float q) { m_LowpassResonanceQ = q; }
    AnimationCurve& GetLowpassLevelCustomCurve() { return m_LowpassLevelCustomCurve; }

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_CutoffFrequency;
    float m_LowpassResonanceQ;
};

DECLARE_REGISTER_CLASS(AudioLowPassFilter);
