/*
 * Scales interleaved frames in place with one gain for all channels, kept in m_Gain between calls
 * so that a recovery runs on across blocks.
 */
#include "Platform/AudioKit/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
void PeakLimiter::Process(float* frames, std::uint32_t frameCount, int channels, int sampleRate)
{
    const float release = 1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1)));
    float gain = m_Gain;
    for (std::uint32_t f = 0; f < frameCount; ++f)
    {
        float* frame = frames + static_cast<std::size_t>(f) * channels;
        // Exactly 1 once recovered, so that quiet frames are left untouched.
        gain = std::min(1.0f, gain + release);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::fabs(frame[c]));
        // A peak of 2 at gain 1 sets the gain to 0.4995, so this frame already comes out at 0.999.
        if (peak * gain > kThreshold)
            gain = kCeiling / peak;
        if (gain == 1.0f)
            continue;
        for (int c = 0; c < channels; ++c)
            frame[c] *= gain;
    }
    m_Gain = gain;
}
} // namespace AudioKit
