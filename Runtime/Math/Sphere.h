#pragma once
// A sphere as centre and radius, as the bounds tests for lights and culling take it.

#include "Runtime/Math/Vector3.h"

#include <type_traits>

struct Sphere
{
    Vector3f m_Center;
    float m_Radius = 0.0f;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}
};

static_assert(sizeof(Sphere) == 16, "Sphere is four floats");
static_assert(std::is_standard_layout<Sphere>::value && std::is_trivially_copyable<Sphere>::value,
              "Sphere is a plain struct");
