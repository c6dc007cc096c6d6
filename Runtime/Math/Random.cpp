#include "Runtime/Math/Random.h"

#include <cmath>

namespace
{
// The float whose bits are 0x34000001 (1.1920930e-7), the float nearest 1/8388607: the largest
// 23-bit value maps to exactly 1.0.
const float kMantissaToUnit = 0x1.000002p-23f;
} // namespace

float Rand::GetFloat()
{
    return static_cast<float>(Get() & 0x7FFFFFu) * kMantissaToUnit;
}

float Rand::RangeFloat(float a, float b)
{
    float t = GetFloat();
    return a * t + b * (1.0f - t);
}

int32_t Rand::RangeInt(int32_t a, int32_t b)
{
    // Differences and the modulo are unsigned 32-bit, so ranges wider than 2^31 work.
    if (a < b)
        return static_cast<int32_t>(static_cast<uint32_t>(a) + Get() % (static_cast<uint32_t>(b) - static_cast<uint32_t>(a)));
    if (a > b)
        return static_cast<int32_t>(static_cast<uint32_t>(a) - Get() % (static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
    return a;
}

Vector3f Rand::OnUnitSphere()
{
    float z = RangeFloat(-1.0f, 1.0f);
    float angle = RangeFloat(0.0f, 6.2831855f);
    float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f Rand::InsideUnitSphere()
{
    Vector3f direction = OnUnitSphere();
    float length = std::pow(GetFloat(), 0.33333334f);
    return direction * length;
}
