/*
 * Creates and releases the kit's top object, which owns its scenes, skeletons and cooked meshes in
 * vectors of raw pointers built with KitNew and freed with KitDelete. Its create calls check their
 * input and return null on a refusal; its release calls look the pointer up in the owning vector
 * first, so an object of another SDK is reported and left alone. Meshes also count their users,
 * and a released mesh lives on until the last of them lets go. Parameters are kept here with a
 * version number that scenes compare before they step.
 */
#include "Platform/PhysicsKit/KitSDK.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitScene.h"

#include <algorithm>
#include <cstdio>

namespace PhysicsKit
{
namespace
{
bool gCreationRefused = false;

float DefaultParameter(int parameter)
{
    // The sleep thresholds are squared speeds, here 0.0225 and 0.0196, so they compare with a
    // squared length and need no root. The bounce threshold is negative, and the scene negates it
    // before handing it to Bullet.
    switch (parameter)
    {
    case kParamMinPenetrationForPenalty:
        return 0.025f;
    case kParamSleepLinearVelocitySquared:
        return 0.15f * 0.15f;
    case kParamSleepAngularVelocitySquared:
        return 0.14f * 0.14f;
    case kParamBounceThreshold:
        return -2.0f;
    case kParamMaxAngularVelocity:
        return 7.0f;
    default:
        return 0.0f;
    }
}

// Distance from the vertices' centre to the nearest plane of a triangle; 0 when the mesh is flat.
float InnerRadius(const SimpleTriangleMesh& mesh)
{
    // Strides count bytes, not elements, so both arrays are walked as char pointers: vertex i
    // begins i * pointStrideBytes after the first.
    const char* pointBytes = static_cast<const char*>(mesh.points);
    auto point = [&](std::uint32_t i) {
        const float* p = reinterpret_cast<const float*>(pointBytes + i * mesh.pointStrideBytes);
        return btVector3(p[0], p[1], p[2]);
    };
    btVector3 centre(0, 0, 0);
    for (std::uint32_t i = 0; i < mesh.numVertices; ++i)
        centre += point(i);
    // This is the mean of the vertices, not the centre of mass. The count must not be zero, which
    // the caller's IsValid check has to settle beforehand.
    centre /= static_cast<btScalar>(mesh.numVertices);

    const char* triangleBytes = static_cast<const char*>(mesh.triangles);
    btScalar radius = BT_LARGE_FLOAT;
    for (std::uint32_t i = 0; i < mesh.numTriangles; ++i)
    {
        const std::uint32_t* t = reinterpret_cast<const std::uint32_t*>(triangleBytes + i * mesh.triangleStrideBytes);
        const btVector3 a = point(t[0]);
        const btVector3 normal = (point(t[1]) - a).cross(point(t[2]) - a);
        // A sliver or a triangle with repeated corners has a cross product near zero; normalising
        // it would divide by almost nothing and spoil the minimum.
        if (normal.length2() < SIMD_EPSILON)
            continue;
        // The absolute value makes the winding of the triangle irrelevant. In a cube of side 2
        // each face plane lies 1 from the centre, so the radius is 1.
        radius = std::min(radius, btFabs(normal.normalized().dot(centre - a)));
    }
    // The start value survives when no triangle had a usable normal; 0 then makes the caller
    // refuse the mesh.
    return radius == BT_LARGE_FLOAT ? 0.0f : radius;
}
} // namespace

void ReportRefusal(OutputStream* output, const char* call, const char* problem)
{
    // Callers may report without checking for a stream; with none, the refusal shows in their
    // return value, if they have one.
    if (output == nullptr)
        return;
    char message[256];
    std::snprintf(message, sizeof(message), "%s: %s", call, problem);
    // The file and line are those of this helper, so the call name at the front of the message is
    // what identifies the refused call. Text beyond 255 characters is cut.
    output->ReportError(kErrorInvalidParameter, message, __FILE__, __LINE__);
}

SDKImpl::SDKImpl(Allocator* allocator, OutputStream* output, const SDKDesc& desc)
    : m_Allocator(allocator), m_Output(output), m_Desc(desc), m_ParameterVersion(0)
{
    for (int i = 0; i < kParameterCount; ++i)
        m_Parameters[i] = DefaultParameter(i);
}

SDKImpl::~SDKImpl()
{
    // Scenes go first because they hold a reference to this SDK and use its allocator while they
    // release their actors. ReleaseScene takes the scene out of the vector, which ends the loop.
    // The meshes still listed after that are freed whether or not they were released.
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
    for (CCDSkeletonImpl* skeleton : m_Skeletons)
        KitDelete(m_Allocator, skeleton);
    for (TriangleMeshImpl* mesh : m_TriangleMeshes)
        KitDelete(m_Allocator, mesh);
    for (ConvexMeshImpl* mesh : m_ConvexMeshes)
        KitDelete(m_Allocator, mesh);
}

bool SDKImpl::SetParameter(int parameter, float value)
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        ReportRefusal(m_Output, "SDK::SetParameter", "no such parameter");
        return false;
    }
    bool valid = IsWithin(value, kMaxForce);
    // These two are squares, so their upper bound is the square of the speed limit, and a negative
    // value is refused.
    if (parameter == kParamSleepLinearVelocitySquared || parameter == kParamSleepAngularVelocitySquared)
        valid = valid && value >= 0.0f && value <= kMaxSpeed * kMaxSpeed;
    if (parameter == kParamMaxAngularVelocity)
        valid = valid && value >= 0.0f && value <= kMaxSpeed;
    if (!valid)
    {
        ReportRefusal(m_Output, "SDK::SetParameter", "value is not finite or out of range");
        return false;
    }
    m_Parameters[parameter] = value;
    // The version rises even when the value is the same as before; each scene then reapplies all
    // parameters once, at its next Simulate.
    ++m_ParameterVersion;
    return true;
}

float SDKImpl::GetParameter(int parameter) const
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        ReportRefusal(m_Output, "SDK::GetParameter", "no such parameter");
        // 0 is also a legitimate value, so the report is what tells a bad index apart.
        return 0.0f;
    }
    return m_Parameters[parameter];
}

Scene* SDKImpl::CreateScene(const SceneDesc& desc)
{
    if (!desc.IsValid())
    {
        ReportRefusal(m_Output, "SDK::CreateScene", "invalid scene descriptor");
        return nullptr;
    }
    // Simulate does the whole step before it returns, so a descriptor with this bit is refused
    // rather than quietly run another way.
    if ((desc.flags & 4) != 0)
    {
        ReportRefusal(m_Output, "SDK::CreateScene", "the kit simulates on the calling thread only");
        return nullptr;
    }
    SceneImpl* scene = KitNew<SceneImpl>(m_Allocator, *this, desc);
    if (scene == nullptr)
    {
        m_Output->ReportError(kErrorOutOfMemory, "SDK::CreateScene: out of memory", __FILE__, __LINE__);
        return nullptr;
    }
    m_Scenes.push_back(scene);
    return scene;
}

void SDKImpl::ReleaseScene(Scene& scene)
{
    auto found = std::find(m_Scenes.begin(), m_Scenes.end(), &scene);
    if (found == m_Scenes.end())
    {
        ReportRefusal(m_Output, "SDK::ReleaseScene", "not a scene of this SDK");
        return;
    }
    // The entry leaves the vector before the scene is destroyed, so the list holds no pointer to a
    // scene that is being torn down.
    m_Scenes.erase(found);
    KitDelete(m_Allocator, static_cast<SceneImpl*>(&scene));
}

CCDSkeleton* SDKImpl::CreateCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    if (!mesh.IsValid())
    {
        ReportRefusal(m_Output, "SDK::CreateCCDSkeleton", "invalid mesh (4 to 64 finite vertices, indices in range)");
        return nullptr;
    }
    const float radius = InnerRadius(mesh);
    // Written as a negation so that a NaN radius is refused along with zero. A flat mesh gives
    // zero because its centre lies in the plane of its triangles.
    if (!(radius > 0.0f))
    {
        ReportRefusal(m_Output, "SDK::CreateCCDSkeleton", "the mesh encloses no volume");
        return nullptr;
    }
    // The skeleton keeps just the vertex count and the radius, so the caller's arrays are not
    // needed after this call.
    CCDSkeletonImpl* skeleton = KitNew<CCDSkeletonImpl>(m_Allocator, mesh.numVertices, radius);
    if (skeleton != nullptr)
        m_Skeletons.push_back(skeleton);
    return skeleton;
}

// A skeleton has no user count, unlike a mesh, so it is deleted at once.
void SDKImpl::ReleaseCCDSkeleton(CCDSkeleton& skeleton)
{
    auto found = std::find(m_Skeletons.begin(), m_Skeletons.end(), &skeleton);
    if (found == m_Skeletons.end())
    {
        ReportRefusal(m_Output, "SDK::ReleaseCCDSkeleton", "not a skeleton of this SDK");
        return;
    }
    m_Skeletons.erase(found);
    KitDelete(m_Allocator, static_cast<CCDSkeletonImpl*>(&skeleton));
}

bool SDKImpl::OwnsSkeleton(const CCDSkeleton* skeleton) const
{
    return std::find(m_Skeletons.begin(), m_Skeletons.end(), skeleton) != m_Skeletons.end();
}

namespace
{
// Compares addresses through the interface type and hands back the implementation pointer already
// held in the vector, so an unknown pointer is not dereferenced. Null finds nothing, as the
// vectors hold no null entries.
template <class Impl, class Interface>
Impl* FindMesh(const std::vector<Impl*>& meshes, const Interface* mesh)
{
    for (Impl* candidate : meshes)
    {
        if (static_cast<const Interface*>(candidate) == mesh)
            return candidate;
    }
    return nullptr;
}

// The mesh must be in the vector, since erasing the end iterator is undefined; callers pass what
// FindMesh returned.
template <class Impl>
void RemoveMesh(Allocator* allocator, std::vector<Impl*>& meshes, Impl* mesh)
{
    meshes.erase(std::find(meshes.begin(), meshes.end(), mesh));
    KitDelete(allocator, mesh);
}

// Meshes that were released but are still used by shapes stay in the vector and are left out of
// the count.
template <class Impl>
std::uint32_t CountLive(const std::vector<Impl*>& meshes)
{
    return std::uint32_t(std::count_if(meshes.begin(), meshes.end(), [](Impl* m) { return !m->IsReleased(); }));
}
} // namespace

TriangleMesh* SDKImpl::CreateTriangleMesh(Stream& stream)
{
    CookedMeshData data;
    // Reading comes before allocation, so a stream that fails leaves nothing behind in the vector.
    if (!ReadCookedMesh(stream, kCookedTriangleMesh, data, m_Output, "SDK::CreateTriangleMesh"))
        return nullptr;
    TriangleMeshImpl* mesh = KitNew<TriangleMeshImpl>(m_Allocator, std::move(data));
    if (mesh != nullptr)
        m_TriangleMeshes.push_back(mesh);
    return mesh;
}

ConvexMesh* SDKImpl::CreateConvexMesh(Stream& stream)
{
    CookedMeshData data;
    if (!ReadCookedMesh(stream, kCookedConvexMesh, data, m_Output, "SDK::CreateConvexMesh"))
        return nullptr;
    ConvexMeshImpl* mesh = KitNew<ConvexMeshImpl>(m_Allocator, std::move(data));
    if (mesh != nullptr)
        m_ConvexMeshes.push_back(mesh);
    return mesh;
}

void SDKImpl::ReleaseTriangleMesh(TriangleMesh& mesh)
{
    TriangleMeshImpl* impl = FindMesh(m_TriangleMeshes, &mesh);
    // A mesh that was released but is still in use is found here too; a second release of it is
    // refused.
    if (impl == nullptr || impl->IsReleased())
    {
        ReportRefusal(m_Output, "SDK::ReleaseTriangleMesh", "not a live mesh of this SDK");
        return;
    }
    // With two shapes using the mesh, this marks it and keeps it; the first MeshLetGo leaves it
    // alone and the second frees it.
    if (impl->MarkReleased())
        RemoveMesh(m_Allocator, m_TriangleMeshes, impl);
}

void SDKImpl::ReleaseConvexMesh(ConvexMesh& mesh)
{
    ConvexMeshImpl* impl = FindMesh(m_ConvexMeshes, &mesh);
    if (impl == nullptr || impl->IsReleased())
    {
        ReportRefusal(m_Output, "SDK::ReleaseConvexMesh", "not a live mesh of this SDK");
        return;
    }
    if (impl->MarkReleased())
        RemoveMesh(m_Allocator, m_ConvexMeshes, impl);
}

std::uint32_t SDKImpl::GetNbTriangleMeshes() const
{
    return CountLive(m_TriangleMeshes);
}

std::uint32_t SDKImpl::GetNbConvexMeshes() const
{
    return CountLive(m_ConvexMeshes);
}

bool SDKImpl::OwnsLiveMesh(const TriangleMesh* mesh) const
{
    const TriangleMeshImpl* impl = FindMesh(m_TriangleMeshes, mesh);
    return impl != nullptr && !impl->IsReleased();
}

bool SDKImpl::OwnsLiveMesh(const ConvexMesh* mesh) const
{
    const ConvexMeshImpl* impl = FindMesh(m_ConvexMeshes, mesh);
    return impl != nullptr && !impl->IsReleased();
}

// A mesh or convex descriptor with a null mesh fails here, because null is not found in the
// vectors; other shape types need no mesh and pass.
bool SDKImpl::OwnsShapeMesh(const ShapeDesc& desc) const
{
    if (desc.type == kShapeMesh)
        return OwnsLiveMesh(desc.triangleMesh);
    if (desc.type == kShapeConvex)
        return OwnsLiveMesh(desc.convexMesh);
    return true;
}

// Either pointer may be null, as the lookup then finds nothing. Each call must be matched by one
// MeshLetGo, or a released mesh would stay until the SDK is destroyed.
void SDKImpl::MeshUsed(TriangleMesh* mesh, ConvexMesh* convex)
{
    if (TriangleMeshImpl* impl = FindMesh(m_TriangleMeshes, mesh))
        impl->AddUser();
    if (ConvexMeshImpl* impl = FindMesh(m_ConvexMeshes, convex))
        impl->AddUser();
}

void SDKImpl::MeshLetGo(TriangleMesh* mesh, ConvexMesh* convex)
{
    TriangleMeshImpl* triangles = FindMesh(m_TriangleMeshes, mesh);
    // The mesh may be gone after this, so the caller must not use its pointer again.
    if (triangles != nullptr && triangles->RemoveUser())
        RemoveMesh(m_Allocator, m_TriangleMeshes, triangles);
    ConvexMeshImpl* hull = FindMesh(m_ConvexMeshes, convex);
    if (hull != nullptr && hull->RemoveUser())
        RemoveMesh(m_Allocator, m_ConvexMeshes, hull);
}

SDK* CreateSDK(std::uint32_t version, Allocator* allocator, OutputStream* output, const SDKDesc& desc)
{
    if (gCreationRefused || version != kSDKVersion)
        return nullptr;
    // The allocator appears twice: KitNew takes the memory from it, and the SDK stores it so that
    // ReleaseSDK can return the memory to the same place.
    return KitNew<SDKImpl>(allocator, allocator, output, desc);
}

void ReleaseSDK(SDK* sdk)
{
    if (sdk == nullptr)
        return;
    SDKImpl* impl = static_cast<SDKImpl*>(sdk);
    // The allocator is read from the object before KitDelete starts, since the object cannot be
    // asked once it is destroyed.
    KitDelete(impl->GetAllocator(), impl);
}

void SetSDKCreationRefused(bool refused)
{
    // Affects later CreateSDK calls; an SDK that already exists goes on working.
    gCreationRefused = refused;
}
} // namespace PhysicsKit
