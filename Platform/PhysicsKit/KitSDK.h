#pragma once
// The kit's SDK object: parameters, the error stream and allocator, and the scenes and
// continuous-collision skeletons it owns.

#include "Platform/PhysicsKit/KitCommon.h"

#include <vector>

namespace PhysicsKit
{
class ConvexMeshImpl;
class SceneImpl;
class TriangleMeshImpl;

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
    TriangleMesh* CreateTriangleMesh(Stream& stream) override;
    void ReleaseTriangleMesh(TriangleMesh& mesh) override;
    ConvexMesh* CreateConvexMesh(Stream& stream) override;
    void ReleaseConvexMesh(ConvexMesh& mesh) override;
    std::uint32_t GetNbTriangleMeshes() const override;
    std::uint32_t GetNbConvexMeshes() const override;
    OutputStream* GetOutputStream() const override { return m_Output; }

    // Inside the kit.
    Allocator* GetAllocator() const { return m_Allocator; }
    // Changes with every parameter change, so scenes know to reapply them.
    std::uint32_t GetParameterVersion() const { return m_ParameterVersion; }
    bool OwnsSkeleton(const CCDSkeleton* skeleton) const;
    // A mesh a new shape may use: one of this SDK's, not released.
    bool OwnsLiveMesh(const TriangleMesh* mesh) const;
    bool OwnsLiveMesh(const ConvexMesh* mesh) const;
    // The descriptor's mesh, when its type takes one, is such a mesh.
    bool OwnsShapeMesh(const ShapeDesc& desc) const;
    // Shapes count their mesh's users through these; the last user of a released mesh frees it.
    void MeshUsed(TriangleMesh* mesh, ConvexMesh* convex);
    void MeshLetGo(TriangleMesh* mesh, ConvexMesh* convex);

private:
    Allocator* m_Allocator;
    OutputStream* m_Output;
    SDKDesc m_Desc;
    float m_Parameters[kParameterCount];
    std::uint32_t m_ParameterVersion;
    std::vector<SceneImpl*> m_Scenes;
    std::vector<CCDSkeletonImpl*> m_Skeletons;
    std::vector<TriangleMeshImpl*> m_TriangleMeshes;
    std::vector<ConvexMeshImpl*> m_ConvexMeshes;
};
} // namespace PhysicsKit
