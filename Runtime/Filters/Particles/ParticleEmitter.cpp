/*
 * Each frame, the emitters in one global list add particles to their own arrays and pass those
 * arrays on to be animated, collided and queued for drawing. UpdateEmitter fills the frame info
 * first, because the later stages are handed it. Emission goes from a count, through a spawn
 * velocity and rotation, to the subclass, which places each new record. The current and previous
 * emitter positions span the frame's path, along which new particles are spread. Emitters share
 * the random generators, so the number and order of draws decide what later particles get.
 */
#include "Runtime/Filters/Particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// The same seeds as the initialisers below, in the order of ParticleRandomUser, which indexes the
// generators; a change has to be made in all three.
const std::uint32_t kParticleSeeds[4] = {2, 3, 4, 5};
Rand gParticleRandom[4] = {Rand(2), Rand(3), Rand(4), Rand(5)};
IntrusiveList gEmitters;
WorldParticleCollideFunction gCollideHook = nullptr;
const int kWorldParticleColliderClassID = 76;
const float kTwoPi = 6.2831855f;

// Settings from files and scripts: NaN and negatives become 0.
void ClampNonNegative(float& value)
{
    // Written as a negated test because NaN fails every comparison, so value < 0.0f would let it
    // through.
    if (!(value >= 0.0f))
        value = 0.0f;
}

Vector3f Multiply(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
}  // namespace

// Cuts off the fraction, 2.9 to 2, and turns NaN and negatives into 0. The range tests are needed
// because C++ leaves the conversion of a float that does not fit undefined.
unsigned SaturateToUnsigned(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 4294967295.0f)
        return std::numeric_limits<unsigned>::max();
    return unsigned(value);
}

Rand& GetParticleRandom(ParticleRandomUser user)
{
    return gParticleRandom[user];
}

void ReseedParticleRandomGenerators()
{
    for (int i = 0; i < 4; ++i)
        gParticleRandom[i] = Rand(kParticleSeeds[i]);
}

void SetWorldParticleCollideHook(WorldParticleCollideFunction hook)
{
    gCollideHook = hook;
}

// ---- ParticleEmitter ------------------------------------------------------------------------

ParticleEmitter::ParticleEmitter(BaseAllocator* allocator)
    : Component(allocator),
      minSize(0.1f),
      maxSize(0.1f),
      minEnergy(3.0f),
      maxEnergy(3.0f),
      minEmission(50.0f),
      maxEmission(50.0f),
      emitterVelocityScale(0.05f),
      worldVelocity(0, 0, 0),
      localVelocity(0, 0, 0),
      tangentVelocity(0, 0, 0),
      rndVelocity(0, 0, 0),
      rndRotation(false),
      rndAngularVelocity(0.0f),
      angularVelocity(0.0f),
      m_UseWorldSpace(true),
      m_OneShot(false),
      m_EmitterPosition(0, 0, 0),
      m_PreviousEmitterPosition(0, 0, 0),
      m_EmissionRemainder(0.0f),
      m_DeltaTime(0.0f),
      m_Enabled(true),
      m_Emit(true),
      m_FirstEmit(true),
      m_ListNode(this)
{
}

ParticleEmitter::~ParticleEmitter()
{
    m_ListNode.RemoveFromList();
}

// The key strings, the order of the calls and the Align after the two flags shape the stored data.
// A key need not match its field, as m_UseWorldSpace shows.
template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_Emit, "m_Emit", TransferMetaFlags(0x800));
    transfer.Align();
    transfer.Transfer(minSize, "minSize", TransferMetaFlags(0x800));
    transfer.Transfer(maxSize, "maxSize", TransferMetaFlags(0x800));
    transfer.Transfer(minEnergy, "minEnergy", TransferMetaFlags(0x800));
    transfer.Transfer(maxEnergy, "maxEnergy", TransferMetaFlags(0x800));
    transfer.Transfer(minEmission, "minEmission", TransferMetaFlags(0x800));
    transfer.Transfer(maxEmission, "maxEmission", TransferMetaFlags(0x800));
    transfer.Transfer(worldVelocity, "worldVelocity", TransferMetaFlags(0x800));
    transfer.Transfer(localVelocity, "localVelocity", TransferMetaFlags(0x800));
    transfer.Transfer(rndVelocity, "rndVelocity", TransferMetaFlags(0x800));
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", TransferMetaFlags(0x800));
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", TransferMetaFlags(0x800));
    transfer.Transfer(rndRotation, "rndRotation", TransferMetaFlags(0x800));
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

void ParticleEmitter::CheckConsistency()
{
    Super::CheckConsistency();
    // A negative or NaN emission or energy would size the particle array from garbage.
    for (float* value : {&minEmission, &maxEmission, &minEnergy, &maxEnergy, &minSize, &maxSize})
        ClampNonNegative(*value);
    for (float* value : {&emitterVelocityScale, &angularVelocity, &rndAngularVelocity})
        if (!std::isfinite(*value))
            *value = 0.0f;
    for (Vector3f* v : {&worldVelocity, &localVelocity, &tangentVelocity, &rndVelocity})
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            *v = Vector3f(0, 0, 0);
}

// An active emitter starts with an empty path, so its first particles are not strung out from
// where it was before. A burst fires only into an empty array, so clearing it lets a one-shot play
// again.
void ParticleEmitter::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if (IsActive())
    {
        ResetEmitterPosition();
        if (m_OneShot)
            ClearParticles();
    }
    UpdateListMembership(IsActive());
}

void ParticleEmitter::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    m_FrameInfo.hasEmitted = false;
    m_ListNode.RemoveFromList();
}

// The early return keeps a node from being pushed twice. Callers pass IsActive() and not m_Emit,
// so an emitter told to stop stays in the list and its remaining particles are still updated.
void ParticleEmitter::UpdateListMembership(bool wanted)
{
    if (wanted == m_ListNode.IsInList())
        return;
    if (wanted)
        gEmitters.PushBack(m_ListNode);
    else
        m_ListNode.RemoveFromList();
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    UpdateListMembership(IsActive());
    // The position is not followed while emission is off. Without the reset, the first frame back
    // on would spread particles from the old place and give them the speed of the jump.
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership(IsActive());
}

// Makes the frame's path zero long. Local-space particles are stored relative to the emitter, so
// their origin is the zero vector wherever the transform is.
void ParticleEmitter::ResetEmitterPosition()
{
    Transform* transform = QueryComponent<Transform>();
    if (m_UseWorldSpace && transform)
        m_EmitterPosition = transform->GetPosition();
    else
        m_EmitterPosition = Vector3f(0, 0, 0);
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::UpdateAllEmitters()
{
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time ? time->GetDeltaTime() : 0.0f;
    IntrusiveListNode* node = gEmitters.Begin();
    while (node != gEmitters.End())
    {
        // The emitter may leave the list (its game object destroyed by its animator).
        IntrusiveListNode* next = node->GetNext();
        static_cast<ListNode<ParticleEmitter>*>(node)->GetOwner()->UpdateEmitter(deltaTime);
        node = next;
    }
}

// Emission comes first so that new particles take part in the same frame's animation and
// collision; the renderer is queued once the array has been through both.
void ParticleEmitter::UpdateEmitter(float deltaTime)
{
    if (!IsActive() || !m_Enabled)
        return;
    m_DeltaTime = deltaTime;
    m_FrameInfo.maxSpawnSize = m_FrameInfo.maxParticleSize = maxSize;
    // std::clamp hands NaN back unchanged, so the negated test below has to catch it.
    m_FrameInfo.maxEnergy = std::clamp(maxEnergy, 0.0f, 1e20f);
    if (!(m_FrameInfo.maxEnergy >= 0.0f))
        m_FrameInfo.maxEnergy = 0.0f;
    m_FrameInfo.worldSpace = m_UseWorldSpace;
    m_FrameInfo.emitting = m_Emit;
    if (m_Emit)
        m_FrameInfo.hasEmitted = true;

    ParticleAnimator* animator = QueryComponent<ParticleAnimator>();
    if (m_Emit)
    {
        // An empty one-shot array would normally fire the next burst. When the animator reports
        // that the object should go, the burst is held back and the array stays empty.
        const bool spent = animator && m_OneShot && m_Particles.empty() && animator->ShouldAutodestruct(m_FrameInfo);
        if (!spent)
            EmitForFrame(deltaTime);
    }
    if (animator)
        animator->Animate(m_Particles, m_FrameInfo, deltaTime);
    if (gCollideHook)
        if (Component* collider = GetGameObject().QueryComponentByClassID(kWorldParticleColliderClassID))
            gCollideHook(*collider, m_Particles, m_FrameInfo, deltaTime);
    if (ParticleRenderer* renderer = QueryComponent<ParticleRenderer>())
        renderer->SetPendingUpdate(true);
}

void ParticleEmitter::EmitForFrame(float deltaTime)
{
    // The room for living particles: the burst size, or rate times lifetime. A burst rounds to the
    // nearest number, while the steady case rounds a fraction up, so 0.5 a second living 3 seconds
    // (1.5) gets room for 2. A NaN product ends as 0.
    const unsigned capacity =
        m_OneShot ? SaturateToUnsigned(std::floor(std::min(maxEmission, float(kMaxParticlesPerEmitter)) + 0.5f))
                  : SaturateToUnsigned(std::floor(std::min(maxEmission * maxEnergy, float(kMaxParticlesPerEmitter)) +
                                                  0.99999994f));
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);

    float rate = GetParticleRandom(kParticleEmitterRandom).RangeFloat(minEmission, maxEmission);
    if (rate > float(capacity))
        rate = float(capacity);

    unsigned count = 0;
    if (m_OneShot)
        count = m_Particles.empty() ? SaturateToUnsigned(std::floor(rate + 0.5f)) : 0;
    else
    {
        // The fraction is carried over, or low rates would never emit. At 50 a second and steps of
        // 0.016 s, 0.8 gives no particle and carries 0.8; the next frame's 1.6 gives one and
        // carries 0.6.
        const float total = rate * deltaTime + m_EmissionRemainder;
        count = SaturateToUnsigned(total);
        m_EmissionRemainder = total - float(count);
        if (!std::isfinite(m_EmissionRemainder))
            m_EmissionRemainder = 0.0f;
    }
    // Compared before subtracting, since the unsigned result would wrap if the settings had shrunk
    // below the number alive. Particles cut off here are not owed later, as the remainder is
    // already taken.
    const unsigned free = capacity > m_Particles.size() ? capacity - unsigned(m_Particles.size()) : 0;
    count = std::min(count, free);

    Transform* transform = QueryComponent<Transform>();
    if (m_UseWorldSpace && transform)
    {
        // Runs even when no particle is due, so that the path covers one frame and not all the
        // time since the last emission.
        m_PreviousEmitterPosition = m_EmitterPosition;
        m_EmitterPosition = transform->GetPosition();
    }
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f(0, 0, 0);

    if (count > 0)
        EmitParticles(count, deltaTime > 1e-5f ? 1.0f / deltaTime : 1.0f);
}

void ParticleEmitter::EmitParticles(unsigned count, float inverseDelta)
{
    // Drops the path covered before the first emission, so an object moved into place after Awake
    // does not leave a trail or pass on that speed.
    if (m_FirstEmit)
    {
        ResetEmitterPosition();
        m_FirstEmit = false;
    }
    const size_t oldSize = m_Particles.size();
    const size_t newSize = std::min<size_t>(oldSize + count, kMaxParticlesPerEmitter);
    if (newSize <= oldSize)
        return;
    m_Particles.resize(newSize);
    Vector3f spawnVelocity;
    Matrix3x3f spawnRotation;
    ComputeSpawnFrame(inverseDelta, spawnVelocity, spawnRotation);
    const size_t made = InitNewParticles(m_Particles, spawnVelocity, spawnRotation, oldSize);
    // A rule that could not place every particle leaves no half-made records behind.
    m_Particles.resize(oldSize + std::min(made, newSize - oldSize));
}

// In world space a share of the emitter's own motion is added: 0.2 units moved in 0.02 s at a
// scale of 0.05 gives 0.2 * 50 * 0.05 = 0.5 units a second. Local particles are drawn through the
// emitter's transform and follow it anyway, so only the world velocity has to be turned into local
// axes.
void ParticleEmitter::ComputeSpawnFrame(float inverseDelta, Vector3f& spawnVelocity, Matrix3x3f& spawnRotation)
{
    Transform* transform = QueryComponent<Transform>();
    if (m_UseWorldSpace)
    {
        if (transform)
        {
            m_EmitterPosition = transform->GetPosition();
            spawnRotation = QuaternionToMatrix3x3(transform->GetRotation());
        }
        spawnVelocity = Multiply(spawnRotation, localVelocity) + worldVelocity +
                        (m_EmitterPosition - m_PreviousEmitterPosition) * inverseDelta * emitterVelocityScale;
    }
    else
    {
        spawnRotation = Matrix3x3f();
        spawnVelocity = localVelocity + (transform ? transform->InverseTransformDirection(worldVelocity) : worldVelocity);
    }
}

// The animator runs later in the same frame with the same delta time, so energy starts that much
// above startEnergy, plus 0.001. A draw of 3 with a step of 0.02 gives a startEnergy of 3 and an
// energy of 3.021.
void ParticleEmitter::InitParticleEnergy(Particle& p, Rand& random) const
{
    float energy = random.RangeFloat(minEnergy, maxEnergy);
    energy = !(energy > 0.0f) ? 0.0f : std::min(energy, 1e20f);
    p.startEnergy = energy;
    p.energy = energy + m_DeltaTime + 0.001f;
}

// Spreads a frame's particles as if they had left at different moments, which avoids clumps. One
// draw picks how far a particle has already flown, the other where on the path it began. Swapping
// the draws would change every replayed effect.
Vector3f ParticleEmitter::SpawnPositionStart(Rand& random, const Vector3f& spawnVelocity) const
{
    Vector3f position = m_PreviousEmitterPosition;
    position += spawnVelocity * random.RangeFloat(0.0f, m_DeltaTime);
    position += (m_EmitterPosition - m_PreviousEmitterPosition) * random.GetFloat();
    return position;
}

void ParticleEmitter::AddRandomVelocity(Particle& p, Rand& random, const Matrix3x3f& spawnRotation) const
{
    p.velocity += Multiply(spawnRotation, Scale(rndVelocity, random.InsideUnitSphere()));
}

void ParticleEmitter::InitRotation(Particle& p, Rand& random) const
{
    // Without rndRotation no number is drawn here, so the switch also shifts the later draws of
    // the shared generator.
    p.rotation = rndRotation ? random.RangeFloat(0.0f, kTwoPi) : 0.0f;
    // Degrees a second become radians: 90 gives 90 / 360 * 2 pi, about 1.57.
    p.angularVelocity = (angularVelocity + random.RangeFloat(-rndAngularVelocity, rndAngularVelocity)) / 360.0f * kTwoPi;
}

void ParticleEmitter::InitColorAndSize(Particle& p, Rand& random) const
{
    p.color = ColorRGBA32(255, 255, 255, 255);
    p.size = random.RangeFloat(minSize, maxSize);
}

// ---- EllipsoidParticleEmitter ---------------------------------------------------------------

EllipsoidParticleEmitter::EllipsoidParticleEmitter(BaseAllocator* allocator)
    : ParticleEmitter(allocator), m_Ellipsoid(1, 1, 1), m_MinEmitterRange(0.0f)
{
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

// The bounds grow with each placed particle, so new ones lie inside even when no animator rebuilds
// them.
size_t EllipsoidParticleEmitter::InitNewParticles(std::vector<Particle>& particles, const Vector3f& spawnVelocity,
                                                  const Matrix3x3f& spawnRotation, size_t firstIndex)
{
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        InitParticle(particles[i], spawnVelocity, spawnRotation);
        GetFrameInfo().bounds.Encapsulate(particles[i].position);
    }
    return particles.size() - firstIndex;
}

void EllipsoidParticleEmitter::InitParticle(Particle& p, const Vector3f& spawnVelocity, const Matrix3x3f& spawnRotation)
{
    Rand& random = GetParticleRandom(kEllipsoidEmitterRandom);
    InitParticleEnergy(p, random);

    // The time and path draws come first, then the point in the ellipsoid shell.
    Vector3f position = SpawnPositionStart(random, spawnVelocity);
    const Vector3f direction = random.OnUnitSphere();
    // The cube root spreads points evenly by volume: half the radius holds an eighth of it, and a
    // draw of 0.125 gives 0.5. m_MinEmitterRange is therefore a share of volume, and 0.125 leaves
    // the inner half of the radius empty.
    const float shell = std::pow(random.RangeFloat(m_MinEmitterRange, 1.0f), 0.33333334f);
    const Vector3f offset = Scale(m_Ellipsoid, direction) * shell;
    p.position = position + Multiply(spawnRotation, offset);

    p.velocity = spawnVelocity;
    AddRandomVelocity(p, random, spawnRotation);
    InitRotation(p, random);

    // A level direction at right angles to the offset: (2, 0, 0) gives (0, 0, -1). An offset
    // straight up or down gives zero.
    const Vector3f a = NormalizeOrZero(Vector3f(offset.z, 0.0f, -offset.x));
    const Vector3f b = NormalizeOrZero(Vector3f(offset.x, 0.0f, -offset.y));
    const Vector3f c = NormalizeOrZero(offset);
    p.velocity += Multiply(spawnRotation, a * tangentVelocity.x) + Multiply(spawnRotation, b * tangentVelocity.y) +
                  Multiply(spawnRotation, c * tangentVelocity.z);

    InitColorAndSize(p, random);
}

IMPLEMENT_CLASS(ParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
IMPLEMENT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
