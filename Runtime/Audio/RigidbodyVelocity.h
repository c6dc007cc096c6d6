#pragma once
// What the audio sources read of a Rigidbody on their game object: its linear velocity, for the
// doppler shift. The physics integration installs the reader; until then every body stands still.

#include "Runtime/Math/Vector3.h"

class Component;

typedef Vector3f (*RigidbodyVelocityReader)(Component& rigidbody);

// Null restores the reader that answers (0, 0, 0).
void SetRigidbodyVelocityReader(RigidbodyVelocityReader reader);
Vector3f GetRigidbodyVelocity(Component& rigidbody);
