#pragma once
// Rand: xorshift-128 random number generator of four 32-bit words, with deterministic seeding
// and the float, range and sphere distributions drawn from it. Each owner keeps its own.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <type_traits>

class Rand
{
public:
    uint32_t x, y, z, w;

    // Also used to re-seed: generator = Rand(seed).
    explicit Rand(uint32_t seed = 0)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    // One xorshift-128 step.
    uint32_t Get()
    {
        uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // In [0, 1], both ends reachable; one draw. (Inline: particles draw several per particle per frame.)
    float GetFloat()
    {
        // The float whose bits are 0x34000001 (1.1920930e-7), the float nearest 1/8388607: the largest
        // 23-bit value maps to exactly 1.0.
        const float kMantissaToUnit = 0x1.000002p-23f;
        return static_cast<float>(Get() & 0x7FFFFFu) * kMantissaToUnit;
    }
    // a * t + b * (1 - t) for t = GetFloat(); one draw.
    float RangeFloat(float a, float b)
    {
        const float t = GetFloat();
        return a * t + b * (1.0f - t);
    }
    // In [a, b) for a < b, in (b, a] for a > b; a without drawing when a == b.
    int32_t RangeInt(int32_t a, int32_t b);
    // A point on the unit sphere; two draws.
    Vector3f OnUnitSphere();
    // A point inside the unit sphere; three draws.
    Vector3f InsideUnitSphere();
};

static_assert(sizeof(Rand) == 16, "Rand is four 32-bit words");
static_assert(std::is_standard_layout<Rand>::value && std::is_trivially_copyable<Rand>::value,
              "Rand is a plain struct");
