#pragma once
// ParticleEmitter: the owner of a particle system's particles. Once a frame it emits new particles
// by its rules, then hands the array to the animator and world collider of its game object and
// queues the game object's particle renderer. Subclasses decide where particles start
// (EllipsoidParticleEmitter here, MeshParticleEmitter in its own header). The four particle
// random generators and the world-collider hook live here too.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

// The particle system's generators, each with its fixed seed.
enum ParticleRandomUser
{
    kParticleAnimatorRandom = 0,   // seed 2
    kEllipsoidEmitterRandom = 1,   // seed 3
    kMeshEmitterRandom = 2,        // seed 4
    kParticleEmitterRandom = 3     // seed 5
};
Rand& GetParticleRandom(ParticleRandomUser user);
// Back to seeds 2 to 5: at start-up and after every level load, so effects replay identically.
void ReseedParticleRandomGenerators();

// The world particle collider (physics) is reached through this hook; without one installed,
// a collider component on the game object does nothing.
typedef void (*WorldParticleCollideFunction)(Component& collider, std::vector<Particle>& particles,
                                             ParticleFrameInfo& frameInfo, float deltaTime);
void SetWorldParticleCollideHook(WorldParticleCollideFunction hook);

class ParticleEmitter : public Component
{
    REGISTER_DERIVED_ABSTRACT_CLASS(ParticleEmitter, Component, 88)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ParticleEmitter(BaseAllocator* allocator);
    ~ParticleEmitter() override;

    // Every emitter of the global list, with the time manager's delta time.
    static void UpdateAllEmitters();
    // One emitter's frame: emission, then animator, collider and the renderer queue.
    void UpdateEmitter(float deltaTime);

    void Awake(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void CheckConsistency() override;

    bool IsEmitting() const { return m_Emit; }
    void SetEmit(bool emit);
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    void ClearParticles();
    void ResetEmitterPosition();
    bool IsInEmitterList() const { return m_ListNode.IsInList(); }

    std::vector<Particle>& GetParticles() { return m_Particles; }
    const std::vector<Particle>& GetParticles() const { return m_Particles; }
    ParticleFrameInfo& GetFrameInfo() { return m_FrameInfo; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }

    // Settings, as stored.
    float minSize, maxSize;
    float minEnergy, maxEnergy;
    float minEmission, maxEmission;
    float emitterVelocityScale;
    Vector3f worldVelocity, localVelocity, tangentVelocity, rndVelocity;
    bool rndRotation;
    float rndAngularVelocity;
    float angularVelocity;
    bool m_UseWorldSpace;
    bool m_OneShot;

protected:
    // Sets up particles[firstIndex..end); returns how many it set up from firstIndex (records
    // after those are dropped again).
    virtual size_t InitNewParticles(std::vector<Particle>& particles, const Vector3f& spawnVelocity,
                                    const Matrix3x3f& spawnRotation, size_t firstIndex) = 0;

    // The steps every spawn rule shares, each drawing from the subclass's generator.
    void InitParticleEnergy(Particle& p, Rand& random) const;
    // The start of every spawn position: the time draw along the spawn velocity, then the path
    // draw along the emitter's motion; the rule adds its rotated offset.
    Vector3f SpawnPositionStart(Rand& random, const Vector3f& spawnVelocity) const;
    void AddRandomVelocity(Particle& p, Rand& random, const Matrix3x3f& spawnRotation) const;
    void InitRotation(Particle& p, Rand& random) const;
    void InitColorAndSize(Particle& p, Rand& random) const;
    float GetSpawnDeltaTime() const { return m_DeltaTime; }

private:
    void EmitForFrame(float deltaTime);
    void EmitParticles(unsigned count, float inverseDelta);
    void ComputeSpawnFrame(float inverseDelta, Vector3f& spawnVelocity, Matrix3x3f& spawnRotation);
    void UpdateListMembership(bool wanted);

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    std::vector<Particle> m_Particles;
    ParticleFrameInfo m_FrameInfo;
    float m_EmissionRemainder;
    float m_DeltaTime;
    bool m_Enabled;
    bool m_Emit;
    bool m_FirstEmit;
    ListNode<ParticleEmitter> m_ListNode;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(EllipsoidParticleEmitter, ParticleEmitter, 15)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit EllipsoidParticleEmitter(BaseAllocator* allocator);

    Vector3f m_Ellipsoid;
    float m_MinEmitterRange;

protected:
    size_t InitNewParticles(std::vector<Particle>& particles, const Vector3f& spawnVelocity,
                            const Matrix3x3f& spawnRotation, size_t firstIndex) override;

private:
    void InitParticle(Particle& p, const Vector3f& spawnVelocity, const Matrix3x3f& spawnRotation);
};

DECLARE_REGISTER_CLASS(ParticleEmitter);
DECLARE_REGISTER_CLASS(EllipsoidParticleEmitter);
