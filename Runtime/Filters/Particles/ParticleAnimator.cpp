/*
 * Moves live particles forward by one time step and removes those whose energy has run out.
 * Animate works out the factors for the step once, then ages, colours, pushes, turns and moves
 * each particle, and rebuilds the bounds in the shared frame info as it goes. It also keeps the
 * autodestruct state, which queues the game object for destruction once its particles are gone.
 */
#include "Runtime/Filters/Particles/ParticleAnimator.h"

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// Copying the bytes avoids reading the colour through a pointer of another type. Byte order may
// differ by platform, but the blend treats all four channels alike, so it does not matter.
std::uint32_t ToWord(ColorRGBA32 c)
{
    std::uint32_t word;
    std::memcpy(&word, &c, 4);
    return word;
}

ColorRGBA32 FromWord(std::uint32_t word)
{
    ColorRGBA32 c;
    std::memcpy(static_cast<void*>(&c), &word, 4);
    return c;
}
}  // namespace

// Blends two channels at a time, each in its own 16-bit lane. Negative differences wrap in
// unsigned arithmetic and the masks cut off what spills over. The weight is s/256 with s from 0 to
// 255, so b is never quite reached: from 0 to 255, s = 128 gives 127 and s = 255 gives 254.
ColorRGBA32 LerpParticleColor(ColorRGBA32 a, ColorRGBA32 b, int s)
{
    const std::uint32_t wa = ToWord(a), wb = ToWord(b), f = std::uint32_t(s);
    const std::uint32_t rb = wa & 0x00FF00FFu;
    const std::uint32_t ga = wa & 0xFF00FF00u;
    const std::uint32_t rb2 = (rb + ((f * ((wb & 0x00FF00FFu) - rb)) >> 8)) & 0x00FF00FFu;
    const std::uint32_t ga2 = (ga + f * (((wb >> 8) & 0x00FF00FFu) - (ga >> 8))) & 0xFF00FF00u;
    return FromWord(rb2 | ga2);
}

ParticleAnimator::ParticleAnimator(BaseAllocator* allocator)
    : Component(allocator),
      worldRotationAxis(0, 0, 0),
      localRotationAxis(0, 0, 0),
      rndForce(0, 0, 0),
      force(0, 0, 0),
      damping(1.0f),
      sizeGrow(0.0f),
      colorAnimation{ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 255),
                     ColorRGBA32(255, 255, 255, 180), ColorRGBA32(255, 255, 255, 10)},
      doesAnimateColor(true),
      stopSimulation(false),
      m_AutodestructState(0)
{
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(doesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kColorNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                        "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < kColorKeys; ++i)
        transfer.Transfer(colorAnimation[i], kColorNames[i], TransferMetaFlags(0x800));
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", TransferMetaFlags(0x800));
    transfer.Transfer(rndForce, "rndForce", TransferMetaFlags(0x800));
    transfer.Transfer(force, "force", TransferMetaFlags(0x800));
    transfer.Transfer(damping, "damping", TransferMetaFlags(0x800));
    transfer.Transfer(stopSimulation, "stopSimulation", kHideInEditorMask);
    // The state has three values but is stored as one bool. It is written back only when reading,
    // so saving does not disturb a state of 2.
    bool autodestruct = m_AutodestructState != 0;
    transfer.Transfer(autodestruct, "autodestruct");
    if (transfer.IsReading())
        SetAutodestruct(autodestruct);
}

// State 0 is off, 1 is waiting for particles, and 2 means Animate has seen some. In state 1 the
// emitter must have emitted and stopped, which covers particles that were gone before Animate saw
// them.
bool ParticleAnimator::ShouldAutodestruct(const ParticleFrameInfo& frameInfo) const
{
    if (m_AutodestructState == 0)
        return false;
    if (m_AutodestructState == 2)
        return true;
    return frameInfo.hasEmitted && !frameInfo.emitting;
}

// An empty list only leads to the autodestruct check. Otherwise dead particles are taken out of
// the caller's vector, so its size and order can change.
void ParticleAnimator::Animate(std::vector<Particle>& particles, ParticleFrameInfo& frameInfo, float deltaTime)
{
    if (particles.empty())
    {
        if (ShouldAutodestruct(frameInfo))
            QueueDelayedDestroy(GetGameObjectPtr(), -100.0f);
        return;
    }
    // Has to come before the return for stopSimulation, so that a stopped animator still records
    // that particles existed.
    if (m_AutodestructState == 1)
        m_AutodestructState = 2;
    if (stopSimulation)
        return;
    // The bounds start afresh each step, so particles that have died or moved away no longer
    // stretch them.
    frameInfo.bounds.Init();
    frameInfo.maxParticleSize = std::pow(1.0f + sizeGrow, frameInfo.maxEnergy) + frameInfo.maxSpawnSize;

    const Vector3f forceStep = force * deltaTime;
    const Vector3f rndStep = rndForce * deltaTime;
    // Damping is a factor per second, and the power makes it independent of the frame rate: with
    // 0.5, two steps of half a second each multiply by about 0.707, together 0.5. Growth works the
    // same way.
    const float dampStep = std::pow(damping, deltaTime);
    const float growStep = std::pow(1.0f + sizeGrow, deltaTime);
    // Both axes are brought into the space the particles live in. Without a transform only the
    // axis already given in that space counts.
    Vector3f axisStep = frameInfo.worldSpace ? worldRotationAxis : localRotationAxis;
    if (Transform* transform = QueryComponent<Transform>())
        axisStep = frameInfo.worldSpace ? worldRotationAxis + transform->TransformDirection(localRotationAxis)
                                        : localRotationAxis + transform->InverseTransformDirection(worldRotationAxis);
    axisStep = axisStep * deltaTime;
    ColorRGBA32 table[kColorKeys];
    // The keys are reversed because the lookup below runs on remaining energy, which falls over a
    // particle's life: table[4] is the colour at birth and table[0] the colour at death.
    for (int j = 0; j < kColorKeys; ++j)
        table[j] = colorAnimation[kColorKeys - 1 - j];
    Rand& random = GetParticleRandom(kParticleAnimatorRandom);

    size_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        p.energy -= deltaTime;
        // Written as a negation so that an energy of NaN is removed as well.
        if (!(p.energy > 0.0f))
        {
            // The last particle fills the gap, which avoids shifting the rest. The index stays
            // put, so the moved particle still gets its step.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (doesAnimateColor)
        {
            float u = p.energy * 4.0f / p.startEnergy;
            // Keeps k at 3 or below, so table[k + 1] stays inside the five keys. With 3 of 4
            // energy left, u is 3, k is 3 and s is 0, which gives colorAnimation[1].
            if (u > 4.0f - 1e-5f)
                u = 4.0f - 1e-5f;
            // Catches a NaN as well as a negative value before the cast to int.
            if (!(u >= 0.0f))
                u = 0.0f;
            const int k = int(u);
            const int s = int((u - float(k)) * 255.0f + 0.5f);
            p.color = LerpParticleColor(table[k], table[k + 1], s);
        }
        p.velocity = p.velocity * dampStep + forceStep;
        // Three separate statements fix the order of the draws; as arguments of one call they
        // could be evaluated in any order.
        const float rx = random.RangeFloat(-rndStep.x, rndStep.x);
        const float ry = random.RangeFloat(-rndStep.y, rndStep.y);
        const float rz = random.RangeFloat(-rndStep.z, rndStep.z);
        p.velocity += Vector3f(rx, ry, rz);
        // Adds a push at right angles to both the axis and the velocity, which bends the path. It
        // is a one-step approximation of a turn, so the speed can grow slightly.
        p.velocity += Cross(axisStep, p.velocity);
        // Uses the velocity just updated, so this step's forces already move the particle, and the
        // bounds below take in the new position.
        p.position += p.velocity * deltaTime;
        p.size *= growStep;
        frameInfo.bounds.Encapsulate(p.position);
        p.rotation += p.angularVelocity * deltaTime;
        ++i;
    }
}

IMPLEMENT_CLASS(ParticleAnimator)
IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)
