#pragma once
// The kit's SDK object: parameters, the error stream and allocator, and the scenes and
// continuous-collision skeletons it owns.

#include "Platform/PhysicsKit/KitCommon.h"

#include <vector>

namespace PhysicsKit
{
class SceneImpl;

class CCDSkeletonImpl : public CCDSkeleton
{
public:
    CCDSkeletonImpl(std::uint32_t vertexCount, float innerRadius) : m_VertexCount(vertexCount), m_InnerRadius(innerRadius)
    {
    }
    std::uint32_t GetVertexCount() const override { return m_VertexCount; }
    float GetInnerRadius() const override { return m_InnerRadius; }

private:
    std::uint32_t m_VertexCount;
    float m_InnerRadius;
};

class SDKImpl : public SDK
{
public:
    SDKImpl(Allocator* allocator, OutputStream* output, const SDKDesc& desc);
    ~SDKImpl() override;

    bool SetParameter(int parameter, float value) override;
    float GetParameter(int parameter) const override;
    Scene* CreateScene(const SceneDesc& desc) override;
    void ReleaseScene(Scene& scene) override;
    CCDSkeleton* CreateCCDSkeleton(const SimpleTriangleMesh& mesh) override;
    void ReleaseCCDSkeleton(CCDSkeleton& skeleton) override;
    OutputStream* GetOutputStream() const override { return m_Output; }

    // Inside the kit.
    Allocator* GetAllocator() const { return m_Allocator; }
    // Changes with every parameter change, so scenes know to reapply them.
    std::uint32_t GetParameterVersion() const { return m_ParameterVersion; }
    bool OwnsSkeleton(const CCDSkeleton* skeleton) const;

private:
    Allocator* m_Allocator;
    OutputStream* m_Output;
    SDKDesc m_Desc;
    float m_Parameters[kParameterCount];
    std::uint32_t m_ParameterVersion;
    std::vector<SceneImpl*> m_Scenes;
    std::vector<CCDSkeletonImpl*> m_Skeletons;
};
} // namespace PhysicsKit
