#pragma once
// ParticleRenderer: draws the particles of the emitter on its game object as textured quads
// (view-aligned, stretched along their velocity, or flat), with an optional grid of texture
// frames played over each particle's life. It owns no particles.

#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Math/Rect.h"

class ParticleEmitter;

enum ParticleRenderMode
{
    kBillboard = 0,
    kStretchedForward = 1,
    kSortedBillboard = 2,
    kStretched = 3,
    kHorizontalBillboard = 4,
    kVerticalBillboard = 5
};

struct UVAnimation
{
    int xTile = 1;
    int yTile = 1;
    float cycles = 1.0f;

    static const char* GetTypeString() { return "UVAnimation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ParticleRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleRenderer, Renderer, 26)
    DECLARE_OBJECT_SERIALIZE()
public:
    // More frames than this in a texture grid are capped (a grid from a file may be absurd).
    enum { kMaxUVFrames = 65536 };

    explicit ParticleRenderer(BaseAllocator* allocator);

    void Awake(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    AABB GetLocalAABB() override;
    void GetWorldAABB(AABB& result) override;

    void UpdateUVFrames();
    const std::vector<Rectf>& GetUVFrames() const { return m_UVFrames; }

    ParticleRenderMode GetRenderMode() const { return ParticleRenderMode(m_StretchParticles); }
    void SetRenderMode(ParticleRenderMode mode) { m_StretchParticles = mode; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    void SetUVAnimation(int xTile, int yTile, float cycles);
    const UVAnimation& GetUVAnimation() const { return m_UVAnimation; }

    int m_StretchParticles;
    float m_LengthScale;
    float m_VelocityScale;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;

private:
    ParticleEmitter* GetEmitter() const;
    // The emitter's box grown for the drawn quads, in the particles' space.
    bool GetParticleBox(AABB& box, bool& worldSpace);

    UVAnimation m_UVAnimation;
    std::vector<Rectf> m_UVFrames;
};

DECLARE_REGISTER_CLASS(ParticleRenderer);
