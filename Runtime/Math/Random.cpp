/*
 * Shapes the raw draws of Rand into bounded integers and sphere points; each draw advances the
 * same four-word state.
 */
#include "Runtime/Math/Random.h"

#include <cmath>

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
    // Equal steps of z cut equal areas from a sphere, so a uniform z spreads points evenly.
    float z = RangeFloat(-1.0f, 1.0f);
    float angle = RangeFloat(0.0f, 6.2831855f);
    float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f Rand::InsideUnitSphere()
{
    Vector3f direction = OnUnitSphere();
    // The cube root offsets volume growing with length cubed.
    float length = std::pow(GetFloat(), 0.33333334f);
    return direction * length;
}
