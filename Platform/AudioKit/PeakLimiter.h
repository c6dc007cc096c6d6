#pragma once
// Keeps the mix below full scale, which a device output would otherwise clip: each frame's gain
// drops at once to what its loudest channel needs to stay at the ceiling, and recovers linearly
// afterwards. A mix that stays at or below the ceiling passes bit for bit unchanged.

#include <cstdint>

namespace AudioKit
{
class PeakLimiter
{
public:
    // The largest magnitude the limiter lets out, just under full scale (1.0).
    static constexpr float kCeiling = 0.98f;
    // The time a gain of 0 takes to come back to 1.
    static constexpr float kReleaseSeconds = 0.25f;

    void Process(float* frames, std::uint32_t frameCount, int channels, int sampleRate);
    void Reset() { m_Gain = 1.0f; }

private:
    float m_Gain = 1.0f;
};
} // namespace AudioKit
