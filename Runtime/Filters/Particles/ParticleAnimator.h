#pragma once
// ParticleAnimator: ages, moves, colours and grows the particles of the emitter on its game
// object, rebuilds the frame bounds, and can destroy the game object once its particles are gone.
// It holds no particles; the emitter's frame step calls it with its array.

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/ParticleStruct.h"
#include "Runtime/Serialize/SerializeMacros.h"

class ParticleAnimator : public Component
{
    REGISTER_DERIVED_CLASS(ParticleAnimator, Component, 12)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kColorKeys = 5 };

    explicit ParticleAnimator(BaseAllocator* allocator);

    void Animate(std::vector<Particle>& particles, ParticleFrameInfo& frameInfo, float deltaTime);
    bool ShouldAutodestruct(const ParticleFrameInfo& frameInfo) const;
    void SetAutodestruct(bool on) { m_AutodestructState = on ? (m_AutodestructState ? m_AutodestructState : 1) : 0; }
    int GetAutodestructState() const { return m_AutodestructState; }

    Vector3f worldRotationAxis;
    Vector3f localRotationAxis;
    Vector3f rndForce;
    Vector3f force;
    float damping;
    float sizeGrow;
    ColorRGBA32 colorAnimation[kColorKeys];
    bool doesAnimateColor;
    bool stopSimulation;

private:
    int m_AutodestructState;
};

// a moved towards b by s / 256 per channel, two channels per 32-bit operation.
ColorRGBA32 LerpParticleColor(ColorRGBA32 a, ColorRGBA32 b, int s);

DECLARE_REGISTER_CLASS(ParticleAnimator);
