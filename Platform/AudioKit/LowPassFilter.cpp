#include "Platform/AudioKit/LowPassFilter.h"

#include <cmath>

namespace AudioKit
{
float LowPassFilter::ClampCutoff(float cutoffHz, int sampleRate)
{
    const float highest = 0.45f * static_cast<float>(sampleRate);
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
    if (channels == 2)
    {
        // Both sides in one pass: their two recurrences run side by side.
        double l1 = m_Z1[0], l2 = m_Z2[0], r1 = m_Z1[1], r2 = m_Z2[1];
        for (std::uint32_t i = 0; i < frameCount; ++i)
        {
            // Transposed direct form II.
            const double xl = frames[2 * i], xr = frames[2 * i + 1];
            const double yl = m_B0 * xl + l1, yr = m_B0 * xr + r1;
            l1 = m_B1 * xl - m_A1 * yl + l2;
            r1 = m_B1 * xr - m_A1 * yr + r2;
            l2 = m_B2 * xl - m_A2 * yl;
            r2 = m_B2 * xr - m_A2 * yr;
            frames[2 * i] = static_cast<float>(yl);
            frames[2 * i + 1] = static_cast<float>(yr);
        }
        StoreState(0, l1, l2);
        StoreState(1, r1, r2);
        return;
    }
    for (int c = 0; c < channels && c < kMaxChannels; ++c)
    {
        double z1 = m_Z1[c], z2 = m_Z2[c];
        float* sample = frames + c;
        for (std::uint32_t i = 0; i < frameCount; ++i, sample += channels)
        {
            const double x = *sample;
            const double y = m_B0 * x + z1;
            z1 = m_B1 * x - m_A1 * y + z2;
            z2 = m_B2 * x - m_A2 * y;
            *sample = static_cast<float>(y);
        }
        StoreState(c, z1, z2);
    }
}

// A decayed state would otherwise sink into denormals, which are slow to compute with.
void LowPassFilter::StoreState(int channel, double z1, double z2)
{
    m_Z1[channel] = std::fabs(z1) < 1e-30 ? 0.0 : z1;
    m_Z2[channel] = std::fabs(z2) < 1e-30 ? 0.0 : z2;
}
} // namespace AudioKit
