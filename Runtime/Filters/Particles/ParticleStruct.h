#pragma once
// The plain records of the legacy particle system: one Particle per live particle (owned by the
// emitter's array) and the per-frame summary the emitter shares with its animator, collider and
// renderer.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

struct Particle
{
    Vector3f position;         // world, or the emitter's local frame when not simulating in world space
    Vector3f velocity;         // units per second, same frame as position
    float size;
    float rotation;            // radians
    float angularVelocity;     // radians per second
    float energy;              // remaining life in seconds; dead when not above 0
    float startEnergy;
    ColorRGBA32 color;
};

struct ParticleFrameInfo
{
    MinMaxAABB bounds;
    float maxSpawnSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool worldSpace = false;
    bool hasEmitted = false;
    bool emitting = false;
};

// One emitter's array never holds more than this many particles.
enum { kMaxParticlesPerEmitter = 16250 };

// Float to unsigned with NaN and negatives at 0 and large values at the top: particle settings
// come from files and scripts.
unsigned SaturateToUnsigned(float value);
