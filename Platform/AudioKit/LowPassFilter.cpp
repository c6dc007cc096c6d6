/*
 * Filters interleaved audio in place with coefficients that are recomputed only when a setting
 * changes. The caller runs Configure before Process for each block; the per-channel state carries
 * over between blocks, so they join without a seam. Reset clears that state but keeps the
 * coefficients.
 */
#include "Platform/AudioKit/LowPassFilter.h"

#include <cmath>

namespace AudioKit
{
float LowPassFilter::ClampCutoff(float cutoffHz, int sampleRate)
{
    const float highest = 0.45f * static_cast<float>(sampleRate);
    // Written as a negated comparison so that NaN also lands on the lower limit.
    if (!(cutoffHz >= 10.0f))
        return 10.0f;
    return cutoffHz > highest ? highest : cutoffHz;
}

float LowPassFilter::ClampResonance(float resonance)
{
    if (!(resonance >= 0.1f))
        return 0.1f;
    return resonance > 20.0f ? 20.0f : resonance;
}

void LowPassFilter::Configure(float cutoffHz, float resonance, int sampleRate)
{
    cutoffHz = ClampCutoff(cutoffHz, sampleRate);
    resonance = ClampResonance(resonance);
    // Compared after clamping, so two requests beyond the same limit count as equal. The initial
    // members lie outside the clamped ranges, which makes the first call compute.
    if (cutoffHz == m_Cutoff && resonance == m_Resonance && sampleRate == m_SampleRate)
        return;
    m_Cutoff = cutoffHz;
    m_Resonance = resonance;
    m_SampleRate = sampleRate;

    // The usual bilinear low-pass with Q as the resonance.
    const double w0 = 2.0 * M_PI * cutoffHz / sampleRate;
    const double alpha = std::sin(w0) / (2.0 * resonance);
    const double cosw = std::cos(w0);
    const double a0 = 1.0 + alpha;
    m_B0 = (1.0 - cosw) / 2.0 / a0;
    m_B1 = (1.0 - cosw) / a0;
    m_B2 = m_B0;
    m_A1 = -2.0 * cosw / a0;
    m_A2 = (1.0 - alpha) / a0;
}

void LowPassFilter::Reset()
{
    for (int c = 0; c < kMaxChannels; ++c)
        m_Z1[c] = m_Z2[c] = 0.0;
}

void LowPassFilter::Process(float* frames, std::uint32_t frameCount, int channels)
{
    // Channels past kMaxChannels have no state and pass through unfiltered.
    for (int c = 0; c < channels && c < kMaxChannels; ++c)
    {
        double z1 = m_Z1[c], z2 = m_Z2[c];
        float* sample = frames + c;
        for (std::uint32_t i = 0; i < frameCount; ++i, sample += channels)
        {
            // Transposed direct form II.
            const double x = *sample;
            const double y = m_B0 * x + z1;
            z1 = m_B1 * x - m_A1 * y + z2;
            z2 = m_B2 * x - m_A2 * y;
            *sample = static_cast<float>(y);
        }
        // A decayed state would otherwise sink into denormals, which are slow to compute with.
        m_Z1[c] = std::fabs(z1) < 1e-30 ? 0.0 : z1;
        m_Z2[c] = std::fabs(z2) < 1e-30 ? 0.0 : z2;
    }
}
} // namespace AudioKit
