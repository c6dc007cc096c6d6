#pragma once
// A plane as normal and distance: p lies on the positive side when Dot(normal, p) + distance >= 0.
// Culling uses six of them in sequence.

#include "Runtime/Math/Vector3.h"

#include <type_traits>

struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

static_assert(sizeof(Plane) == 16, "Plane is four floats");
static_assert(std::is_standard_layout<Plane>::value && std::is_trivially_copyable<Plane>::value,
              "Plane is a plain struct");
