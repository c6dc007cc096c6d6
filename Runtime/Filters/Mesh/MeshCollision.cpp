// The mesh's collision data: its own triangle list for physics, rebuilt from the sub-meshes when
// triangles are set, and cooked into the kit's triangle and convex meshes. One unscaled kit mesh
// of each kind is shared by the colliders of an unchanged mesh; scaled or changed meshes are
// cooked per collider. Meshes flagged for it are cooked while they load.

#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
const int kTransformScales = 2 | 4;
const int kTransformMirrors = 8;
// Shares no bit with the two masks above, so CookCollisionMesh takes the positions as they are,
// flips nothing and does not read the matrix passed with it.
const int kUnscaledTransform = 1;
const int kUsageCookTriangles = 4;
const int kUsageCookConvex = 2;
const int kAwakeFromFile = 1;
const int kAwakeThreadDone = 2;
} // namespace

// The vertex count is derived from the triangles, not taken from the mesh: triangles 0 1 2 and 2 1
// 5 give 6 even when the mesh has 10 vertices. An empty list gives 0, which CookCollisionMesh
// turns down.
void Mesh::RecalculateCollisionTriangles()
{
    GetTriangles(m_CollisionTriangles);
    const auto largest = std::max_element(m_CollisionTriangles.begin(), m_CollisionTriangles.end());
    m_CollisionVertexCount = largest == m_CollisionTriangles.end() ? 0 : std::int32_t(*largest + 1);
    MarkCollisionStale();
}

// Marks only when something has been cooked. With no kit mesh and no stream, the first request
// cooks from the current data anyway, so there is nothing to be out of date. The old kit meshes
// are kept, not released.
void Mesh::MarkCollisionStale()
{
    if (m_SharedTriangleMesh != nullptr || m_SharedConvexMesh != nullptr || m_PendingTriangleStream != nullptr ||
        m_PendingConvexStream != nullptr)
        m_CollisionStale = true;
}

bool Mesh::CookCollisionMesh(bool convex, const Matrix4x4f& transform, int transformFlags, MemoryStream& out) const
{
    // Rounds down to whole triangles: 8 indices give 6, and the last two are neither checked nor
    // cooked.
    const std::size_t indexCount = m_CollisionTriangles.size() / 3 * 3;
    if (indexCount < 3 || m_CollisionVertexCount == 0)
        return false;
    // The counts come from a file: a count past the positions, or an index past the count, would
    // have the cooker read outside the arrays.
    if (m_CollisionVertexCount < 0 || std::size_t(m_CollisionVertexCount) > m_Vertices.size())
    {
        ErrorStringObject("Mesh '" + std::string(GetName()) + "' cannot be cooked for physics: its collision vertex count " +
                              std::to_string(m_CollisionVertexCount) + " does not fit its " +
                              std::to_string(m_Vertices.size()) + " vertices",
                          GetInstanceID());
        return false;
    }
    for (std::size_t i = 0; i < indexCount; ++i)
    {
        // Zero and negative counts have returned by now, so the cast keeps the value. With a count
        // of 6, index 5 passes and index 6 fails.
        if (m_CollisionTriangles[i] >= std::uint32_t(m_CollisionVertexCount))
        {
            ErrorStringObject("Mesh '" + std::string(GetName()) +
                                  "' cannot be cooked for physics: a collision triangle refers to vertex " +
                                  std::to_string(m_CollisionTriangles[i]) + " of " +
                                  std::to_string(m_CollisionVertexCount),
                              GetInstanceID());
            return false;
        }
    }

    // The cooking descriptor holds bare pointers, so the transformed positions and the doubled
    // triangle are kept in function-level variables that last until the cooker returns.
    const Vector3f* points = m_Vertices.data();
    std::vector<Vector3f> transformed;
    if (transformFlags & kTransformScales)
    {
        // Only the positions below the collision vertex count are transformed, as the cooker is
        // told of no others.
        transformed.resize(std::size_t(m_CollisionVertexCount));
        for (std::size_t i = 0; i < transformed.size(); ++i)
            transformed[i] = transform.MultiplyVector3(m_Vertices[i]);
        points = transformed.data();
    }

    // The cooker wants at least two triangles: a lone one is passed twice.
    std::uint32_t twice[6];
    const std::uint32_t* triangles = m_CollisionTriangles.data();
    std::uint32_t triangleCount = std::uint32_t(indexCount / 3);
    if (triangleCount == 1)
    {
        std::copy(triangles, triangles + 3, twice);
        std::copy(triangles, triangles + 3, twice + 3);
        triangles = twice;
        triangleCount = 2;
    }

    // Mirroring reverses the winding of each triangle. The kit is asked to flip the normals, which
    // leaves the index list untouched for both mesh kinds.
    const std::uint32_t flip = (transformFlags & kTransformMirrors) ? std::uint32_t(PhysicsKit::kMeshFlipNormals) : 0u;
    // Fills the part both descriptor kinds share. It captures by reference, so it has to be called
    // after points, triangles and triangleCount have their final values.
    auto describe = [&](PhysicsKit::MeshCookingDesc& desc) {
        desc.numVertices = std::uint32_t(m_CollisionVertexCount);
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.points = points;
        desc.numTriangles = triangleCount;
        desc.triangleStrideBytes = 3 * sizeof(std::uint32_t);
        desc.triangles = triangles;
    };
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        describe(desc);
        desc.flags = PhysicsKit::kMeshComputeConvex | flip;
        return PhysicsKit::CookConvexMesh(desc, out);
    }
    PhysicsKit::TriangleMeshDesc desc;
    describe(desc);
    desc.flags = flip;
    return PhysicsKit::CookTriangleMesh(desc, out);
}

// The result is empty when there is no SDK, when cooking fails or when the SDK creates nothing;
// otherwise just the pointer of the requested kind is set. The SDK is looked up first so that no
// cooking is done without one.
KitCollisionMesh Mesh::CreateKitMesh(bool convex, const Matrix4x4f& transform, int transformFlags) const
{
    KitCollisionMesh result;
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return result;
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(convex, transform, transformFlags, stream))
        return result;
    if (convex)
        result.convexMesh = sdk->CreateConvexMesh(stream);
    else
        result.triangleMesh = sdk->CreateTriangleMesh(stream);
    return result;
}

namespace
{
// Kit meshes made by an SDK that has since gone went with it.
template <class KitMesh>
void ForgetIfSDKChanged(KitMesh*& mesh, std::uint32_t generation)
{
    // The pointer is dropped without a release, because what it points to no longer exists.
    if (mesh != nullptr && generation != GetPhysicsSDKGeneration())
        mesh = nullptr;
}

// The kit mesh from a stream cooked while loading; the stream is used up either way.
template <class KitMesh>
KitMesh* CreateFromPending(MemoryStream*& pending, KitMesh* (PhysicsKit::SDK::*create)(PhysicsKit::Stream&))
{
    // Ownership moves here before the first return, so the stream is deleted on each path and the
    // caller's pointer never dangles. A null stream ends in the null return below.
    std::unique_ptr<MemoryStream> stream(pending);
    pending = nullptr;
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (stream == nullptr || sdk == nullptr)
        return nullptr;
    return (sdk->*create)(*stream);
}
} // namespace

// Tries the cheapest source first: the mesh already made, then the stream cooked while loading,
// then a fresh cook. A stream that yields no mesh therefore still falls through to cooking.
PhysicsKit::TriangleMesh* Mesh::GetSharedTriangleMesh()
{
    // Both kinds are checked although one is wanted, because they share one generation number that
    // is moved on below. Otherwise a convex mesh made under generation 3 would pass for one of
    // generation 4.
    ForgetIfSDKChanged(m_SharedTriangleMesh, m_CollisionSDKGeneration);
    ForgetIfSDKChanged(m_SharedConvexMesh, m_CollisionSDKGeneration);
    if (m_SharedTriangleMesh == nullptr && m_PendingTriangleStream != nullptr)
        m_SharedTriangleMesh = CreateFromPending(m_PendingTriangleStream, &PhysicsKit::SDK::CreateTriangleMesh);
    if (m_SharedTriangleMesh == nullptr)
        m_SharedTriangleMesh = CreateKitMesh(false, Matrix4x4f::identity, kUnscaledTransform).triangleMesh;
    m_CollisionSDKGeneration = GetPhysicsSDKGeneration();
    return m_SharedTriangleMesh;
}

// Mirrors GetSharedTriangleMesh for the convex kind, including the check of both pointers before
// the shared generation number changes.
PhysicsKit::ConvexMesh* Mesh::GetSharedConvexMesh()
{
    ForgetIfSDKChanged(m_SharedTriangleMesh, m_CollisionSDKGeneration);
    ForgetIfSDKChanged(m_SharedConvexMesh, m_CollisionSDKGeneration);
    if (m_SharedConvexMesh == nullptr && m_PendingConvexStream != nullptr)
        m_SharedConvexMesh = CreateFromPending(m_PendingConvexStream, &PhysicsKit::SDK::CreateConvexMesh);
    if (m_SharedConvexMesh == nullptr)
        m_SharedConvexMesh = CreateKitMesh(true, Matrix4x4f::identity, kUnscaledTransform).convexMesh;
    m_CollisionSDKGeneration = GetPhysicsSDKGeneration();
    return m_SharedConvexMesh;
}

// Leaves only cooked streams behind and creates no kit mesh; AwakeCollision or the first request
// turns them into kit meshes through the SDK.
void Mesh::ThreadAwake()
{
    Super::ThreadAwake();
    // A failed cook keeps no stream: the mesh is cooked again when a collider asks.
    auto cook = [this](bool convex, MemoryStream*& pending) {
        // A stream left from an earlier run is replaced, not leaked.
        delete pending;
        pending = new MemoryStream(nullptr, 0);
        if (!CookCollisionMesh(convex, Matrix4x4f::identity, kUnscaledTransform, *pending))
        {
            delete pending;
            pending = nullptr;
        }
    };
    // The bits are independent: flags of 6 cook both kinds, 4 the triangle mesh alone.
    if (m_MeshUsageFlags & kUsageCookTriangles)
        cook(false, m_PendingTriangleStream);
    if (m_MeshUsageFlags & kUsageCookConvex)
        cook(true, m_PendingConvexStream);
}

// Mode 3, from file with the thread part done, marks nothing stale and turns the streams into kit
// meshes. Mode 0 marks existing collision data stale and stops there.
void Mesh::AwakeCollision(int awakeMode)
{
    if ((awakeMode & kAwakeFromFile) == 0)
        MarkCollisionStale();
    if ((awakeMode & kAwakeThreadDone) == 0)
        return;
    ForgetIfSDKChanged(m_SharedTriangleMesh, m_CollisionSDKGeneration);
    ForgetIfSDKChanged(m_SharedConvexMesh, m_CollisionSDKGeneration);
    // A kind that already has a kit mesh keeps it, and its stream stays pending until it is used
    // or released.
    if (m_PendingTriangleStream != nullptr && m_SharedTriangleMesh == nullptr)
        m_SharedTriangleMesh = CreateFromPending(m_PendingTriangleStream, &PhysicsKit::SDK::CreateTriangleMesh);
    if (m_PendingConvexStream != nullptr && m_SharedConvexMesh == nullptr)
        m_SharedConvexMesh = CreateFromPending(m_PendingConvexStream, &PhysicsKit::SDK::CreateConvexMesh);
    m_CollisionSDKGeneration = GetPhysicsSDKGeneration();
}

// The streams are deleted directly, but kit meshes have to go back through the SDK that made them.
// Those of an earlier SDK are forgotten first, so that the current one is not handed a dead
// pointer. Without an SDK the pointers are just cleared.
void Mesh::ReleaseCollisionMeshes()
{
    delete m_PendingTriangleStream;
    delete m_PendingConvexStream;
    m_PendingTriangleStream = m_PendingConvexStream = nullptr;
    ForgetIfSDKChanged(m_SharedTriangleMesh, m_CollisionSDKGeneration);
    ForgetIfSDKChanged(m_SharedConvexMesh, m_CollisionSDKGeneration);
    if (PhysicsKit::SDK* sdk = GetPhysicsSDK())
    {
        if (m_SharedTriangleMesh != nullptr)
            sdk->ReleaseTriangleMesh(*m_SharedTriangleMesh);
        if (m_SharedConvexMesh != nullptr)
            sdk->ReleaseConvexMesh(*m_SharedConvexMesh);
    }
    // Cleared so that a second call finds nothing to release.
    m_SharedTriangleMesh = nullptr;
    m_SharedConvexMesh = nullptr;
}
