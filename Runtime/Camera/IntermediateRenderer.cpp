/*
 * Links each one-frame renderer into its mesh's list of users, so that a mesh destroyed first can
 * be dropped, and deletes the renderers an IntermediateRenderers list owns.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Filters/Mesh/LodMesh.h"

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material,
                                           int subMesh, int layer)
    : m_Matrix(matrix), m_Mesh(mesh), m_MeshNode(this), m_Material(material), m_SubMesh(subMesh), m_Layer(layer)
{
    if (m_Mesh != nullptr)
    {
        TransformAABB(m_Mesh->GetLocalAABB(), m_Matrix, m_WorldAABB);
        m_Mesh->AddIntermediateUser(m_MeshNode);
    }
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_MeshNode.RemoveFromList();
}

void IntermediateRenderer::OnMeshDeleted()
{
    // Unlinks before forgetting the mesh; the destructor unlinks again, which must stay harmless
    // for a node in no list.
    m_MeshNode.RemoveFromList();
    m_Mesh = nullptr;
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    m_Renderers.push_back(renderer);
}

void IntermediateRenderers::Clear(std::size_t startIndex)
{
    // Without this check, resize would lengthen the list with null pointers.
    if (startIndex >= m_Renderers.size())
        return;
    for (std::size_t i = startIndex; i < m_Renderers.size(); ++i)
        delete m_Renderers[i];
    m_Renderers.resize(startIndex);
}
