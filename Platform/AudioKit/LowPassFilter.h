#pragma once
// A second-order low-pass (biquad, 12 dB per octave) over interleaved frames, one state per
// channel. Cutoff is held below the Nyquist rate and resonance to a sane range, so no setting can
// make it unstable.

#include <cstdint>

namespace AudioKit
{
class LowPassFilter
{
public:
    enum { kMaxChannels = 2 };

    LowPassFilter() { Reset(); }
    // Recomputes the coefficients when a value changed.
    void Configure(float cutoffHz, float resonance, int sampleRate);
    void Reset();
    void Process(float* frames, std::uint32_t frameCount, int channels);

    static float ClampCutoff(float cutoffHz, int sampleRate);
    static float ClampResonance(float resonance);

private:
    float m_Cutoff = -1.0f;
    float m_Resonance = -1.0f;
    int m_SampleRate = 0;
    double m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    double m_Z1[kMaxChannels];
    double m_Z2[kMaxChannels];
};
} // namespace AudioKit
