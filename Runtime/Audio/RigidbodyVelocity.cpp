/*
 * Keeps one process-wide function pointer that answers every velocity query; it is never null, so
 * callers need no check.
 */
#include "Runtime/Audio/RigidbodyVelocity.h"

namespace
{
Vector3f StandingStill(Component&)
{
    return Vector3f::zero;
}

RigidbodyVelocityReader gReader = &StandingStill;
} // namespace

void SetRigidbodyVelocityReader(RigidbodyVelocityReader reader)
{
    gReader = reader != nullptr ? reader : &StandingStill;
}

Vector3f GetRigidbodyVelocity(Component& rigidbody)
{
    return gReader(rigidbody);
}
