/*
 * Places new particles on the surface of a mesh and gives them a speed along its normals.
 * InitNewParticles checks the mesh, prepares the scale and normal matrices once, and then picks a
 * spot for each particle in one of three ways: the next vertex, a random point on a triangle, or a
 * random vertex. Each spot goes through InitParticleAt, which turns it into a position, velocity,
 * rotation, colour and size. The paths share one random stream, so the order of the draws shapes
 * the result.
 */
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

#include <cmath>
#include <cstring>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A vector of zero length, or one holding a NaN, fails the comparison and gives zero instead of a
// division by zero. (3, 0, 4) becomes (0.6, 0, 0.8).
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float squared = SqrMagnitude(v);
    return squared > 0.0f ? v * (1.0f / std::sqrt(squared)) : Vector3f(0, 0, 0);
}

// Returns three weights that are not negative and add up to 1. Pairs beyond the diagonal are
// folded back, which keeps the points even over the triangle: 0.7 and 0.6 become 0.3 and 0.4,
// leaving 0.3, where unfolded they would leave -0.3.
Vector3f RandomBarycentric(Rand& random)
{
    float a = random.GetFloat();
    float b = random.GetFloat();
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    return Vector3f(a, b, 1.0f - a - b);
}

// Looks at the window that ends at last, so last must be at least 2. It compares indices, not
// positions.
bool IsDegenerate(const std::uint16_t* indices, unsigned last)
{
    const std::uint16_t a = indices[last - 2], b = indices[last - 1], c = indices[last];
    return a == b || b == c || a == c;
}
}  // namespace

// Values that are the same for every particle of one InitNewParticles call, worked out once and
// passed to InitParticleAt.
struct MeshParticleEmitter::Surface
{
    const Mesh* mesh;
    Matrix3x3f scale;
    Matrix3x3f normalMatrix;
    bool hasNormals;
};

MeshParticleEmitter::MeshParticleEmitter(BaseAllocator* allocator)
    : ParticleEmitter(allocator),
      m_InterpolateTriangles(false),
      m_Systematic(false),
      m_MinNormalVelocity(0.0f),
      m_MaxNormalVelocity(0.0f),
      systematicCounter(0)
{
}

// The mesh and systematicCounter keep their values; InitNewParticles brings the counter back into
// range when it needs to.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = false;
    m_Systematic = false;
    m_MinNormalVelocity = 0.0f;
    m_MaxNormalVelocity = 0.0f;
}

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    transfer.Transfer(m_Systematic, "m_Systematic");
    // Two bools come before this, so the stream is aligned before the floats. systematicCounter is
    // not stored.
    transfer.Align();
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

// Takes a point and normal in mesh space. The point is scaled, then rotated, then added to the
// start position; the normal uses its own matrix and is brought back to unit length, so the
// velocity range is a true speed.
void MeshParticleEmitter::InitParticleAt(Particle& p, const Surface& surface, const Vector3f& localOffset,
                                         const Vector3f& normal, const Vector3f& spawnVelocity,
                                         const Matrix3x3f& spawnRotation)
{
    Rand& random = GetParticleRandom(kMeshEmitterRandom);
    const Vector3f offset = surface.scale.MultiplyVector3(localOffset);
    const Vector3f n = surface.hasNormals ? NormalizeOrZero(surface.normalMatrix.MultiplyVector3(normal)) : Vector3f(0, 0, 0);
    p.position = SpawnPositionStart(random, spawnVelocity) + spawnRotation.MultiplyVector3(offset);
    // Without normals n is zero and the speed has no effect, but the random number is still drawn,
    // so later draws do not shift.
    p.velocity = spawnVelocity + n * random.RangeFloat(m_MinNormalVelocity, m_MaxNormalVelocity);
    AddRandomVelocity(p, random, spawnRotation);
    InitRotation(p, random);
    InitColorAndSize(p, random);
}

// The caller has already grown the vector; entries from firstIndex to its end are set up here. The
// result says how many were finished, which can be fewer than asked for, or 0 when the mesh cannot
// be used.
size_t MeshParticleEmitter::InitNewParticles(std::vector<Particle>& particles, const Vector3f& spawnVelocity,
                                             const Matrix3x3f& spawnRotation, size_t firstIndex)
{
    const Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetSubMesh(0).indexCount == 0)
        return 0;
    // The index data is read as 16-bit values below, so a mesh with wider indices has to be turned
    // away before that cast.
    if (!mesh->Uses16BitIndices())
    {
        ErrorStringObject("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices.",
                          GetInstanceID());
        return 0;
    }
    const unsigned vertexCount = mesh->GetVertexCount();
    const SubMesh& subMesh = mesh->GetSubMesh(0);
    const std::uint16_t* indices = reinterpret_cast<const std::uint16_t*>(mesh->GetSubMeshIndices(0));
    // Normals are looked up by vertex index, so a normal list of another length is treated as
    // having none.
    const bool hasNormals = mesh->m_Normals.size() == vertexCount && vertexCount > 0;

    Surface surface;
    surface.mesh = mesh;
    surface.hasNormals = hasNormals;
    if (Transform* transform = QueryComponent<Transform>())
    {
        Matrix4x4f scale;
        transform->GetWorldScaleMatrix(scale);
        surface.scale = Matrix3x3f(scale);
    }
    surface.normalMatrix = spawnRotation;
    surface.normalMatrix.MultiplyInPlace(surface.scale);
    // Normals need the inverse transpose to stay at right angles to a surface that is scaled
    // unevenly. With a scale of (2, 1, 1) the normal (1, 1, 0) turns to (0.5, 1, 0) before
    // rotation, not to (2, 1, 0).
    surface.normalMatrix.InvertTranspose();

    Rand& random = GetParticleRandom(kMeshEmitterRandom);
    const Vector3f zero(0, 0, 0);
    auto vertexNormal = [&](unsigned i) { return hasNormals ? mesh->m_Normals[i] : zero; };
    // An index past the vertices (a damaged mesh) places nothing.
    auto valid = [vertexCount](unsigned i) { return i < vertexCount; };

    size_t made = 0;
    if (m_Systematic)
    {
        if (vertexCount == 0)
            return 0;
        // The counter lasts from call to call and is public, and the mesh may since have been
        // replaced by one with fewer vertices.
        if (systematicCounter < 0 || unsigned(systematicCounter) >= vertexCount)
            systematicCounter = 0;
        for (size_t i = firstIndex; i < particles.size(); ++i, ++made)
        {
            Particle& p = particles[i];
            const unsigned v = unsigned(systematicCounter);
            // Moves on before the particle is placed and wraps at the end: with 4 vertices the
            // order is 0, 1, 2, 3, 0. The next call continues from there.
            systematicCounter = v + 1 >= vertexCount ? 0 : int(v + 1);
            InitParticleEnergy(p, random);
            InitParticleAt(p, surface, mesh->m_Vertices[v], vertexNormal(v), spawnVelocity, spawnRotation);
            GetFrameInfo().bounds.Encapsulate(p.position);
        }
        return made;
    }
    if (m_InterpolateTriangles)
    {
        const unsigned indexCount = subMesh.indexCount;
        const bool strip = subMesh.isTriStrip != 0;
        // A strip needs one window of three different indices; without one nothing is emitted.
        if (strip && CountStripTriangles(indices, indexCount) == 0)
            return 0;
        // Six list indices make 2 triangles, while six strip indices make 4 windows, degenerate
        // ones included. The check above also matters for the loop below, which would never end on
        // a strip without a real triangle.
        const unsigned triangles = GetPrimitiveCount(indexCount, strip);
        if (triangles == 0)
            return 0;
        for (size_t i = firstIndex; i < particles.size(); ++i, ++made)
        {
            Particle& p = particles[i];
            InitParticleEnergy(p, random);
            unsigned first;
            if (strip)
            {
                // Draws the last index of a window, so it starts at 2. In the strip 0, 1, 2, 2, 3,
                // 4 the windows ending at 3 and 4 are degenerate, and a walk from 3 stops at 5.
                unsigned last = unsigned(random.RangeInt(2, int(indexCount)));
                // A degenerate joint: draw again and walk forward to the next real triangle,
                // drawing once more when the walk runs off the end.
                while (IsDegenerate(indices, last))
                {
                    unsigned start = unsigned(random.RangeInt(2, int(indexCount)));
                    while (start < indexCount && IsDegenerate(indices, start))
                        ++start;
                    // If the walk ran off the end, last still marks a degenerate window and the
                    // outer loop draws again.
                    if (start < indexCount)
                        last = start;
                }
                first = last - 2;
            }
            else
                first = 3 * unsigned(random.RangeInt(0, int(triangles)));
            const unsigned i0 = indices[first], i1 = indices[first + 1], i2 = indices[first + 2];
            // Stops the whole batch, not just this particle. The current one is not in made, so
            // the caller learns that only the earlier ones are ready.
            if (!valid(i0) || !valid(i1) || !valid(i2))
                return made;
            const Vector3f w = RandomBarycentric(random);
            const Vector3f position = mesh->m_Vertices[i0] * w.x + mesh->m_Vertices[i1] * w.y + mesh->m_Vertices[i2] * w.z;
            // Blended unit normals can be shorter than 1; InitParticleAt restores the length.
            const Vector3f normal = vertexNormal(i0) * w.x + vertexNormal(i1) * w.y + vertexNormal(i2) * w.z;
            InitParticleAt(p, surface, position, normal, spawnVelocity, spawnRotation);
            GetFrameInfo().bounds.Encapsulate(p.position);
        }
        return made;
    }
    if (vertexCount == 0)
        return 0;
    for (size_t i = firstIndex; i < particles.size(); ++i, ++made)
    {
        Particle& p = particles[i];
        // The vertex is drawn before the energy, whereas the triangle path draws the energy first.
        // Swapping the two would change the particles a given random state produces.
        const unsigned v = unsigned(random.RangeInt(0, int(vertexCount)));
        InitParticleEnergy(p, random);
        InitParticleAt(p, surface, mesh->m_Vertices[v], vertexNormal(v), spawnVelocity, spawnRotation);
        GetFrameInfo().bounds.Encapsulate(p.position);
    }
    return made;
}

IMPLEMENT_CLASS(MeshParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)
