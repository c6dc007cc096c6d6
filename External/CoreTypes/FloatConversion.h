#pragma once
// Scalar helpers shared by the math types: guarded reciprocals, finiteness checks, the
// degree/radian conversions and the float constants the rest of the engine relies on.

#include <cmath>
#include <cstring>
#include <limits>

constexpr float kPI = 3.1415927f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// 1/x when |x| > 1e-5, else 0.
inline float InverseSafe(float x)
{
    return std::fabs(x) > 1e-5f ? 1.0f / x : 0.0f;
}

inline bool IsFinite(float x)
{
    return std::isfinite(x);
}

// 0 for NaN and +/-infinity, else x unchanged.
inline float CheckFiniteOrZero(float x)
{
    return IsFinite(x) ? x : 0.0f;
}

// Evaluated left to right in single precision: Deg2Rad(1) = 0.017453294.
inline float Deg2Rad(float degrees)
{
    return degrees / 360.0f * 2.0f * kPI;
}

// Evaluated left to right in single precision: Rad2Deg(1) = 57.295776.
inline float Rad2Deg(float radians)
{
    return radians * 0.5f / kPI * 360.0f;
}

// Clears a value of four floats (colour, Vector4f, Rectf, Quaternionf).
template<class T>
inline void ZeroFill16Bytes(T& value)
{
    static_assert(sizeof(T) == 16, "ZeroFill16Bytes takes a value of four floats");
    std::memset(static_cast<void*>(&value), 0, 16);
}
