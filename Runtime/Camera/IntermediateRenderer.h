#pragma once
// Renderers that live for one frame: one mesh drawn with one material and matrix, without a game
// object. A camera keeps the ones only it draws, the renderer scene the ones every camera draws;
// both lists are culled like the scene's renderers and emptied after each camera render and at the
// end of each frame. A mesh deleted first leaves its renderers without a mesh (they draw nothing).

#include <cstddef>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Material;
class Mesh;

class IntermediateRenderer
{
public:
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int subMesh, int layer);
    virtual ~IntermediateRenderer();
    IntermediateRenderer(const IntermediateRenderer&) = delete;
    IntermediateRenderer& operator=(const IntermediateRenderer&) = delete;

    // The mesh is being destroyed.
    void OnMeshDeleted();
    void OnMeshBoundsChanged() {}

    Mesh* GetMesh() const { return m_Mesh; }
    const Matrix4x4f& GetWorldMatrix() const { return m_Matrix; }
    // The mesh's bounds placed by the matrix, as they were when the renderer was made.
    const AABB& GetWorldAABB() const { return m_WorldAABB; }
    PPtr<Material> GetMaterial() const { return m_Material; }
    int GetSubMesh() const { return m_SubMesh; }
    int GetLayer() const { return m_Layer; }

private:
    Matrix4x4f m_Matrix;
    AABB m_WorldAABB;
    Mesh* m_Mesh;
    ListNode<IntermediateRenderer> m_MeshNode;
    PPtr<Material> m_Material;
    int m_SubMesh;
    int m_Layer;
};

// An owning list of intermediate renderers.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    // Takes the renderer over.
    void Add(IntermediateRenderer* renderer);
    // Destroys every renderer from startIndex on, in order, and keeps the ones before it.
    void Clear(std::size_t startIndex);
    std::size_t Size() const { return m_Renderers.size(); }
    IntermediateRenderer* Get(std::size_t index) const { return m_Renderers[index]; }

private:
    std::vector<IntermediateRenderer*> m_Renderers;
};
