#pragma once
// MeshParticleEmitter: starts particles on a mesh, at its vertices (in order or at random) or at
// random points of the triangles of its first sub-mesh, moving away along the interpolated
// normal. Timing and the shared spawn steps are the base emitter's. It is not in the class
// registry, so no file or script makes one; engine code and tests create it directly.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

class Mesh;

class MeshParticleEmitter : public ParticleEmitter
{
    REGISTER_DERIVED_CLASS(MeshParticleEmitter, ParticleEmitter, 87)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshParticleEmitter(BaseAllocator* allocator);

    void Reset() override;
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    bool m_InterpolateTriangles;
    bool m_Systematic;
    float m_MinNormalVelocity;
    float m_MaxNormalVelocity;
    int systematicCounter;

protected:
    size_t InitNewParticles(std::vector<Particle>& particles, const Vector3f& spawnVelocity,
                            const Matrix3x3f& spawnRotation, size_t firstIndex) override;

private:
    struct Surface;
    void InitParticleAt(Particle& p, const Surface& surface, const Vector3f& localOffset, const Vector3f& normal,
                        const Vector3f& spawnVelocity, const Matrix3x3f& spawnRotation);

    PPtr<Mesh> m_Mesh;
};

// Triangles of an index run: strips have count - 2, lists count / 3.
inline unsigned GetPrimitiveCount(unsigned indexCount, bool isStrip)
{
    return isStrip ? (indexCount >= 2 ? indexCount - 2 : 0) : indexCount / 3;
}

DECLARE_REGISTER_CLASS(MeshParticleEmitter);
