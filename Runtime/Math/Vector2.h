/*
 * Defines the component-wise arithmetic, exact comparison, dot product and length of a two-float
 * vector. The compound operators change the vector in place and return it, while the free
 * operators build a new one; the length functions are built on Dot. Everything is header-only,
 * with the constants defined after the class.
 */
#pragma once
// Two-component float vector (x, y), used for screen positions, texture coordinates and
// sizes. Plain layout of two floats, shared with managed code.

#include "Runtime/Math/FloatConversion.h"

#include <type_traits>

struct Vector2f
{
    float x = 0.0f, y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Relies on y lying directly after x; i must be 0 or 1 and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    Vector2f& operator+=(const Vector2f& v) { x += v.x; y += v.y; return *this; }
    Vector2f& operator-=(const Vector2f& v) { x -= v.x; y -= v.y; return *this; }
    Vector2f& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2f& operator/=(float s) { x /= s; y /= s; return *this; }
    // Compares without a tolerance; a vector with a NaN component is unequal even to itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    static const Vector2f infinityVec; // (+infinity, +infinity)
    static const Vector2f zero;        // (0, 0)
    static const Vector2f xAxis;       // (1, 0)
    static const Vector2f yAxis;       // (0, 1)
};

// Defined outside the class because Vector2f is still incomplete inside its own body; inline lets
// many source files include the header without duplicate definitions.
inline constexpr Vector2f Vector2f::infinityVec(kInfinity, kInfinity);
inline constexpr Vector2f Vector2f::zero(0.0f, 0.0f);
inline constexpr Vector2f Vector2f::xAxis(1.0f, 0.0f);
inline constexpr Vector2f Vector2f::yAxis(0.0f, 1.0f);

inline Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
inline Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
inline Vector2f operator-(const Vector2f& v) { return Vector2f(-v.x, -v.y); }
inline Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator*(float s, const Vector2f& v) { return Vector2f(v.x * s, v.y * s); }
inline Vector2f operator/(const Vector2f& v, float s) { return Vector2f(v.x / s, v.y / s); }

inline float Dot(const Vector2f& a, const Vector2f& b) { return a.x * b.x + a.y * b.y; }
inline float SqrMagnitude(const Vector2f& v) { return Dot(v, v); }
inline float Magnitude(const Vector2f& v) { return std::sqrt(SqrMagnitude(v)); }

static_assert(sizeof(Vector2f) == 8, "Vector2f is two floats");
static_assert(std::is_standard_layout<Vector2f>::value && std::is_trivially_copyable<Vector2f>::value,
              "Vector2f is a plain struct");
