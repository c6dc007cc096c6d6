#pragma once
// Three-component float vector (x, y, z): positions, directions, scales and Euler angles.
// Plain layout of three floats, shared with managed code; angles are radians.

#include "External/CoreTypes/FloatConversion.h"

#include <type_traits>

struct Vector3f
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero; // (0, 0, 0)
    static const Vector3f one;  // (1, 1, 1)
};

inline constexpr Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
inline constexpr Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);

inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
inline Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator*(float s, const Vector3f& v) { return Vector3f(v.x * s, v.y * s, v.z * s); }
inline Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }
inline Vector3f Abs(const Vector3f& v) { return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
inline float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }

// v / |v| without a guard: a zero vector gives NaNs.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }

// v / |v| when |v| > 1e-5, else the zero vector.
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}

// InverseSafe per component.
inline Vector3f InverseSafe(const Vector3f& v) { return Vector3f(InverseSafe(v.x), InverseSafe(v.y), InverseSafe(v.z)); }

inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// t * to + (1 - t) * from per component; t is not clamped.
inline Vector3f LerpVector3(const Vector3f& from, const Vector3f& to, float t)
{
    return Vector3f(t * to.x + (1.0f - t) * from.x, t * to.y + (1.0f - t) * from.y, t * to.z + (1.0f - t) * from.z);
}

// Moves current towards target by at most maxDelta.
float StepTowardsValue(float current, float target, float maxDelta);
// Moves current towards target by at most maxDistance along the straight line.
Vector3f StepTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// A unit vector perpendicular to n.
Vector3f PerpendicularUnitVector(const Vector3f& n);
// Makes normal unit length and tangent a unit vector perpendicular to it, both in place.
void OrthonormalizePair(Vector3f& normal, Vector3f& tangent);
// Turns current towards target by at most maxRadiansDelta and changes its length by at most
// maxMagnitudeDelta.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta);

static_assert(sizeof(Vector3f) == 12, "Vector3f is three floats");
static_assert(std::is_standard_layout<Vector3f>::value && std::is_trivially_copyable<Vector3f>::value,
              "Vector3f is a plain struct");
