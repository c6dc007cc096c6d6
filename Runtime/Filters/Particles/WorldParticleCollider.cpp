/*
 * Checks the last move of every particle against the physics world and edits the array in place,
 * so indices and order do not survive a call. CollideHook is the static entry that forwards to
 * Collide, which does all casts and bounces in world space. Particles kept in local space are
 * converted on the way in and back on the way out. The remaining methods handle the settings that
 * Collide reads.
 */
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

namespace
{
// n must have unit length. With v = (1, -1, 0) and n = (0, 1, 0) the dot product is -1, so the
// result is (1, 1, 0).
Vector3f Reflect(const Vector3f& v, const Vector3f& n)
{
    return v - n * (2.0f * Dot(v, n));
}

// The rotation part of a rigid matrix, and its transpose (the inverse rotation).
Vector3f Rotate(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// This undoes Rotate only while the matrix has no scale, which is why Collide asks for the matrix
// without it.
Vector3f RotateBack(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(m.Get(0, 0) * v.x + m.Get(1, 0) * v.y + m.Get(2, 0) * v.z,
                    m.Get(0, 1) * v.x + m.Get(1, 1) * v.y + m.Get(2, 1) * v.z,
                    m.Get(0, 2) * v.x + m.Get(1, 2) * v.y + m.Get(2, 2) * v.z);
}
} // namespace

WorldParticleCollider::WorldParticleCollider(BaseAllocator* allocator)
    : Component(allocator),
      m_MinKillVelocity(0.0f),
      m_BounceFactor(0.5f),
      m_CollisionEnergyLoss(0.0f),
      m_CollidesWith(0xFFFFFFFFu),
      m_SendCollisionMessage(false)
{
}

// These defaults repeat the constructor's, so change both together.
void WorldParticleCollider::Reset()
{
    Component::Reset();
    m_MinKillVelocity = 0.0f;
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
}

void WorldParticleCollider::CollideHook(Component& collider, std::vector<Particle>& particles,
                                        ParticleFrameInfo& frameInfo, float deltaTime)
{
    static_cast<WorldParticleCollider&>(collider).Collide(particles, frameInfo, deltaTime);
}

void WorldParticleCollider::Collide(std::vector<Particle>& particles, ParticleFrameInfo& frameInfo, float deltaTime)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    // Squared once here to spare a square root per particle. At the default 0 the speed test below
    // can never kill.
    const float minKillSquared = m_MinKillVelocity * m_MinKillVelocity;
    const bool local = !frameInfo.worldSpace;
    const Matrix4x4f toWorld = local ? QueryComponent<Transform>()->GetLocalToWorldMatrixNoScale() : Matrix4x4f();
    const Vector3f origin = toWorld.GetPosition();

    // The loop header does not advance i: a surviving particle steps it, while a removal leaves it
    // for the particle moved into the slot.
    for (std::size_t i = 0; i < particles.size();)
    {
        Particle& particle = particles[i];
        Vector3f step = particle.velocity * deltaTime;
        Vector3f position = particle.position;
        if (local)
        {
            step = Rotate(toWorld, step);
            position = toWorld.MultiplyPoint3(position);
        }
        const float length = Magnitude(step);
        // Too short a step has no usable direction, and dividing by its length below would blow
        // up. A zero deltaTime ends here for all particles.
        if (length < 1e-5f)
        {
            ++i;
            continue;
        }
        // The particle has already moved, so the ray starts where the step began. It runs half a
        // size past the end to let the particle's edge make contact: a step of 0.2 with size 0.1
        // casts 0.25.
        const Vector3f from = position - step;
        RaycastHit hit;
        if (!manager->Raycast(Ray(from, step / length), length + 0.5f * particle.size, hit, int(m_CollidesWith)))
        {
            ++i;
            continue;
        }

        // The factor damps the whole velocity, sliding part included. With 0.5 and an upward
        // normal, (2, -4, 0) becomes (1, 2, 0).
        Vector3f velocity = particle.velocity * m_BounceFactor;
        if (local)
            velocity = Rotate(toWorld, velocity);
        velocity = Reflect(velocity, hit.normal);
        // Slightly more than half the size, so that the next ray starts off the surface. The part
        // of the step left after the hit is dropped.
        position = hit.point + hit.normal * (0.51f * particle.size);
        if (local)
        {
            particle.position = RotateBack(toWorld, position - origin);
            particle.velocity = RotateBack(toWorld, velocity);
        }
        else
        {
            particle.position = position;
            particle.velocity = velocity;
        }

        // Sent once per hit, before the kill test, so a particle that dies on impact is still
        // reported.
        if (m_SendCollisionMessage && hit.collider != nullptr)
        {
            GameObject& own = GetGameObject();
            GameObject& other = hit.collider->GetGameObject();
            own.SendMessage(kOnParticleCollision, static_cast<Object*>(&other), GameObject::kClassID);
            other.SendMessage(kOnParticleCollision, static_cast<Object*>(&own), GameObject::kClassID);
        }

        particle.energy -= m_CollisionEnergyLoss;
        // The negated comparison also removes a particle whose energy is NaN. The speed tested is
        // the one after damping.
        if (!(particle.energy > 0.0f) || minKillSquared > SqrMagnitude(particle.velocity))
        {
            particles[i] = particles.back();
            particles.pop_back();
            continue;
        }
        // Grows the bounds by the corrected position, in the particles' own space; particles that
        // missed add nothing here.
        frameInfo.bounds.Encapsulate(particle.position);
        ++i;
    }
}

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    TransferBitField(transfer, m_CollidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // Pads after the one-byte flag so that the float behind it starts aligned; the order of these
    // calls is the order of the data.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

IMPLEMENT_CLASS(WorldParticleCollider)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)
