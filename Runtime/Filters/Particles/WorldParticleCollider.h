#pragma once
// WorldParticleCollider: makes the particles of the emitter on its game object bounce off the
// physics world's colliders. It holds no particles: the emitter's step hands it the array after
// the animator has moved them, and each particle's last move is cast as a ray; a hit reflects and
// damps the particle, may kill it and may tell both game objects.
//
// The class is not in the engine's class table (no scene file or script makes one); the emitter
// finds it by class ID once the physics manager has installed its hook.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Serialize/SerializeMacros.h"

#include <vector>

class WorldParticleCollider : public Component
{
    REGISTER_DERIVED_CLASS(WorldParticleCollider, Component, 76)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit WorldParticleCollider(BaseAllocator* allocator);

    void Reset() override;

    void Collide(std::vector<Particle>& particles, ParticleFrameInfo& frameInfo, float deltaTime);
    // The emitter's hook: the component is a WorldParticleCollider.
    static void CollideHook(Component& collider, std::vector<Particle>& particles, ParticleFrameInfo& frameInfo,
                            float deltaTime);

    float m_MinKillVelocity;
    float m_BounceFactor;
    float m_CollisionEnergyLoss;
    std::uint32_t m_CollidesWith;
    bool m_SendCollisionMessage;
};

DECLARE_REGISTER_CLASS(WorldParticleCollider);
