#include "Platform/PhysicsKit/KitSDK.h"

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
    const char* pointBytes = static_cast<const char*>(mesh.points);
    auto point = [&](std::uint32_t i) {
        const float* p = reinterpret_cast<const float*>(pointBytes + i * mesh.pointStrideBytes);
        return btVector3(p[0], p[1], p[2]);
    };
    btVector3 centre(0, 0, 0);
    for (std::uint32_t i = 0; i < mesh.numVertices; ++i)
        centre += point(i);
    centre /= static_cast<btScalar>(mesh.numVertices);

    const char* triangleBytes = static_cast<const char*>(mesh.triangles);
    btScalar radius = BT_LARGE_FLOAT;
    for (std::uint32_t i = 0; i < mesh.numTriangles; ++i)
    {
        const std::uint32_t* t = reinterpret_cast<const std::uint32_t*>(triangleBytes + i * mesh.triangleStrideBytes);
        const btVector3 a = point(t[0]);
        const btVector3 normal = (point(t[1]) - a).cross(point(t[2]) - a);
        if (normal.length2() < SIMD_EPSILON)
            continue;
        radius = std::min(radius, btFabs(normal.normalized().dot(centre - a)));
    }
    return radius == BT_LARGE_FLOAT ? 0.0f : radius;
}
} // namespace

void ReportRefusal(OutputStream* output, const char* call, const char* problem)
{
    if (output == nullptr)
        return;
    char message[256];
    std::snprintf(message, sizeof(message), "%s: %s", call, problem);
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
    while (!m_Scenes.empty())
        ReleaseScene(*m_Scenes.back());
    for (CCDSkeletonImpl* skeleton : m_Skeletons)
        KitDelete(m_Allocator, skeleton);
}

bool SDKImpl::SetParameter(int parameter, float value)
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        ReportRefusal(m_Output, "SDK::SetParameter", "no such parameter");
        return false;
    }
    bool valid = IsWithin(value, kMaxForce);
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
    ++m_ParameterVersion;
    return true;
}

float SDKImpl::GetParameter(int parameter) const
{
    if (parameter < 0 || parameter >= kParameterCount)
    {
        ReportRefusal(m_Output, "SDK::GetParameter", "no such parameter");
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
    if (!(radius > 0.0f))
    {
        ReportRefusal(m_Output, "SDK::CreateCCDSkeleton", "the mesh encloses no volume");
        return nullptr;
    }
    CCDSkeletonImpl* skeleton = KitNew<CCDSkeletonImpl>(m_Allocator, mesh.numVertices, radius);
    if (skeleton != nullptr)
        m_Skeletons.push_back(skeleton);
    return skeleton;
}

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

SDK* CreateSDK(std::uint32_t version, Allocator* allocator, OutputStream* output, const SDKDesc& desc)
{
    if (gCreationRefused || version != kSDKVersion)
        return nullptr;
    return KitNew<SDKImpl>(allocator, allocator, output, desc);
}

void ReleaseSDK(SDK* sdk)
{
    if (sdk == nullptr)
        return;
    SDKImpl* impl = static_cast<SDKImpl*>(sdk);
    KitDelete(impl->GetAllocator(), impl);
}

void SetSDKCreationRefused(bool refused)
{
    gCreationRefused = refused;
}
} // namespace PhysicsKit
