/*
 * Turns cooked mesh data into Bullet collision geometry. A triangle mesh builds one BVH over its
 * own arrays for shapes to share, while a convex mesh works out its volume once and makes a new
 * hull shape on each request. KitMeshShape gives a shared BVH the inertia of a solid box, taken
 * from its bounds.
 */
#include "Platform/PhysicsKit/KitMesh.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

namespace PhysicsKit
{
namespace
{
// A hull's own rounding, kept small so that rays and contacts meet it close to its faces.
const btScalar kHullMargin = 0.005f;

btVector3 VertexOf(const CookedMeshData& data, std::uint32_t index)
{
    return btVector3(data.vertices[index * 3], data.vertices[index * 3 + 1], data.vertices[index * 3 + 2]);
}
} // namespace

TriangleMeshImpl::TriangleMeshImpl(CookedMeshData data) : m_Data(std::move(data))
{
    // Bullet keeps pointers into m_Data rather than a copy, so these vectors must not be resized
    // afterwards and must outlive the array and the BVH.
    m_Array.reset(new btTriangleIndexVertexArray(
        int(m_Data.indices.size() / 3), reinterpret_cast<int*>(m_Data.indices.data()), 3 * sizeof(std::uint32_t),
        int(m_Data.vertices.size() / 3), m_Data.vertices.data(), 3 * sizeof(float)));
    m_Bvh.reset(new btBvhTriangleMeshShape(m_Array.get(), true));
}

bool TriangleMeshImpl::GetTriangle(std::uint32_t index, Vec3 corners[3]) const
{
    if (index >= GetTriangleCount())
        return false;
    for (int i = 0; i < 3; ++i)
        corners[i] = FromBullet(VertexOf(m_Data, m_Data.indices[index * 3 + i]));
    return true;
}

float TriangleMeshImpl::GetBoundsVolume() const
{
    const btVector3 size = m_Bvh->getLocalAabbMax() - m_Bvh->getLocalAabbMin();
    return float(size.x() * size.y() * size.z());
}

ConvexMeshImpl::ConvexMeshImpl(CookedMeshData data) : m_Data(std::move(data)), m_Volume(0.0f)
{
    // Signed tetrahedra from the hull's centre to each face; the hull's faces wind either way
    // when it was read from bytes, so the magnitude of each is taken.
    btVector3 centre(0, 0, 0);
    const std::uint32_t vertexCount = GetVertexCount();
    for (std::uint32_t i = 0; i < vertexCount; ++i)
        centre += VertexOf(m_Data, i);
    // Needs at least one vertex. The average of a hull's points lies inside it, so the tetrahedra
    // fill it without overlap: a unit cube has 12 triangles of 1/12 each, giving 1.
    centre /= btScalar(vertexCount);
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < m_Data.indices.size(); t += 3)
    {
        const btVector3 a = VertexOf(m_Data, m_Data.indices[t]) - centre;
        const btVector3 b = VertexOf(m_Data, m_Data.indices[t + 1]) - centre;
        const btVector3 c = VertexOf(m_Data, m_Data.indices[t + 2]) - centre;
        volume += btFabs(a.dot(b.cross(c))) / 6.0;
    }
    m_Volume = float(volume);
}

btCollisionShape* ConvexMeshImpl::CreateHullShape() const
{
    btConvexHullShape* hull =
        new btConvexHullShape(m_Data.vertices.data(), int(GetVertexCount()), 3 * sizeof(float));
    hull->setMargin(kHullMargin);
    return hull;
}

void KitMeshShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const
{
    btVector3 min, max;
    getAabb(btTransform::getIdentity(), min, max);
    const btVector3 size = max - min;
    // For mass 12 and a box of 1 by 2 by 3, k is 1 and the inertia is 13, 10 and 5.
    const btScalar k = mass / 12.0f;
    inertia.setValue(k * (size.y() * size.y() + size.z() * size.z()), k * (size.x() * size.x() + size.z() * size.z()),
                     k * (size.x() * size.x() + size.y() * size.y()));
}
} // namespace PhysicsKit
