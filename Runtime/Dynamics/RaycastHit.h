#pragma once
// The hit of a ray or a capsule cast, as the queries answer it and the scripts see it.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Collider;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    std::uint32_t faceIndex;
    float distance;
    Vector2f uv;
    Collider* collider;
};
