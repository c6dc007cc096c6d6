#pragma once
// Keeps the mix below full scale, which a device output would otherwise clip: a frame whose
// loudest channel would go beyond full scale drops the gain at once to what brings that channel to
// the ceiling, and the gain recovers linearly afterwards. A mix that never goes beyond full scale
// passes bit for bit unchanged.

#include <cstdint>

namespace AudioKit
{
class PeakLimiter
{
public:
    // Full scale: frames up to it pass as they are.
    static constexpr float kThreshold = 1.0f;
    // Where a frame beyond full scale is brought, just under it, so that rounding cannot reach it.
    static constexpr float kCeiling = 0.999f;
    // The time a gain of 0 takes to come back to 1.
    static constexpr float kReleaseSeconds = 0.25f;

    void Process(float* frames, std::uint32_t frameCount, int channels, int sampleRate);
    void Reset() { m_Gain = 1.0f; }

private:
    float m_Gain = 1.0f;
};
} // namespace AudioKit
