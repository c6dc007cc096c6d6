#pragma once
// Four-component float vector (x, y, z, w). Plain layout of four floats, shared with managed
// code and with the graphics device's shader parameters.

#include <type_traits>

struct Vector4f
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }
};

static_assert(sizeof(Vector4f) == 16, "Vector4f is four floats");
static_assert(std::is_standard_layout<Vector4f>::value && std::is_trivially_copyable<Vector4f>::value,
              "Vector4f is a plain struct");
