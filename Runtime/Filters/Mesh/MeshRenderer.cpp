/*
 * Draws a mesh with its materials and keeps what it derives from that mesh up to date. The
 * renderer links a node into the mesh's user list, so changes to the mesh, its bounds or its
 * existence arrive as messages. Under non-uniform scale it draws a pre-scaled copy, rebuilt lazily
 * at the next draw after something marked it dirty. Property overrides are written into the
 * material by ApplyCustomProperties before a draw and taken out again by Render.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MeshRendererPropertyBlock.h"

namespace
{
// The two bits belong to different sets: the first is tested in the transform message's value, the
// second in the matrix type the transform returns.
enum { kTransformScaleChanged = 8, kNonUniformScaleType = 4 };

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    MeshRenderer* renderer = static_cast<MeshRenderer*>(receiver);
    renderer->BoundsChanged();
    // The scaled copy depends on scale alone, so moving or rotating refreshes the bounds but
    // leaves the copy in place.
    if (data.GetData<int>() & kTransformScaleChanged)
        renderer->OnScaleChanged();
}

void OnDidModifyMeshBounds(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->BoundsChanged();
}

void OnDidModifyMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnDidModifyMesh(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshChanged();
}
}  // namespace

MeshRenderer::MeshRenderer(BaseAllocator* allocator)
    : Renderer(allocator, kRendererMesh),
      m_MeshUser(this),
      m_CachedMesh(nullptr),
      m_ScaledMesh(nullptr),
      m_ScaledMeshDirty(true),
      m_MeshDataChanged(false)
{
}

MeshRenderer::~MeshRenderer()
{
    // The overrides sit in a material that may outlive this renderer, so they are taken out before
    // anything else goes.
    RevertCustomProperties();
    DestroyScaledMesh();
    // Unlinked so that the mesh's user list does not keep a node inside a destroyed renderer.
    m_MeshUser.RemoveFromList();
}

void MeshRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnTransformChanged, &OnTransformChanged,
                                       kIntParameterClass);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMeshBounds, &OnDidModifyMeshBounds, 0);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMeshDelete, &OnDidModifyMeshDelete, 0);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMesh, &OnDidModifyMesh, 0);
}

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void MeshRenderer::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Compares resolved pointers, so setting the same loaded mesh again costs nothing and keeps the
// scaled copy.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_ScaledMeshDirty = true;
    // The dirty flag alone would still let the old copy be reused when the scale matrix matches;
    // this one rules that out, since the geometry is different.
    m_MeshDataChanged = true;
    // An intrusive node can be in one list at a time, so it leaves the old mesh's list before
    // joining the new one.
    m_MeshUser.RemoveFromList();
    if (mesh)
        mesh->AddUser(m_MeshUser);
    BoundsChanged();
}

void MeshRenderer::DestroyScaledMesh()
{
    if (m_ScaledMesh)
    {
        Object::DestroyAndDelete(m_ScaledMesh);
        m_ScaledMesh = nullptr;
    }
}

// Returns null without a mesh, the mesh itself under uniform scale, and a copy with the scale
// applied to it under non-uniform scale. The matrix work runs only while the dirty flag is set;
// other calls return the earlier choice.
Mesh* MeshRenderer::GetMeshUsedForRendering()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // Statically batched renderers draw parts of one combined mesh, which is already in place.
    if (!m_ScaledMeshDirty || HasSubsetIndices())
        return m_ScaledMesh ? m_ScaledMesh : m_CachedMesh;
    m_ScaledMeshDirty = false;
    Transform& transform = GetRenderTransform();
    Matrix4x4f world;
    const int type = transform.GetLocalToWorldMatrixAndType(world);
    if ((type & kNonUniformScaleType) == 0)
    {
        // Without non-uniform scale the source mesh is drawn directly, so a copy left from an
        // earlier scale is freed.
        DestroyScaledMesh();
        m_MeshDataChanged = false;
        return m_CachedMesh;
    }
    // The scale part: the world matrix with rotation and translation taken out.
    const Matrix4x4f scale = MultiplyMatrices4x4(transform.GetWorldToLocalMatrixNoScale(), world);
    // The copy is reused when its source is unchanged and all 16 elements lie within 0.00001 of
    // the matrix it was built with. A scale going from 2 to 2.000001 keeps it, 2.001 rebuilds it.
    // Comparing with the build matrix stops small drifts from adding up unnoticed.
    if (m_ScaledMesh && !m_MeshDataChanged)
    {
        bool same = true;
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(scale[i] - m_ScaledMatrix[i]) < 0.00001f;
        if (same)
            return m_ScaledMesh;
    }
    // The copy is created once and refilled by later rebuilds.
    if (m_ScaledMesh == nullptr)
    {
        m_ScaledMesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        m_ScaledMesh->Reset();
        m_ScaledMesh->Awake(4);
        m_ScaledMesh->SetHideFlags(13);
    }
    m_MeshDataChanged = false;
    m_ScaledMatrix = scale;
    m_CachedMesh->CopyTransformed(scale, *m_ScaledMesh);
    return m_ScaledMesh;
}

void MeshRenderer::SetPropertyBlock(std::unique_ptr<MeshRendererPropertyBlock> block)
{
    // Done before the swap so that the material does not keep values from the outgoing block.
    RevertCustomProperties();
    m_PropertyBlock = std::move(block);
}

// At most one material is overridden at a time: the previous one is reverted first, even when this
// call then returns false for a missing block, a bad index or a null material.
bool MeshRenderer::ApplyCustomProperties(int materialIndex)
{
    RevertCustomProperties();
    if (!m_PropertyBlock || materialIndex < 0 || materialIndex >= GetMaterialCount())
        return false;
    Material* material = GetMaterial(materialIndex).Resolve();
    if (material == nullptr)
        return false;
    material->ApplyPropertyBlock(*m_PropertyBlock);
    m_OverriddenMaterial = material;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->ResetCombinerCache(nullptr);
    return true;
}

// Can be called repeatedly, since an instance ID of 0 means no material is overridden.
void MeshRenderer::RevertCustomProperties()
{
    if (m_OverriddenMaterial.GetInstanceID() == 0)
        return;
    // Only a material still loaded can hold overrides; a reloaded one starts clean.
    Object* loaded = FindLoadedObject(m_OverriddenMaterial.GetInstanceID());
    // The lookup yields a plain Object, so its type is checked before the cast; for anything but a
    // Material only the reference is cleared.
    if (Material* material = loaded != nullptr && loaded->IsDerivedFrom(Material::GetClassIDStatic())
                                 ? static_cast<Material*>(loaded)
                                 : nullptr)
    {
        material->RevertPropertyBlock();
        if (GfxDevice* device = GetGfxDevicePtr())
            device->ResetCombinerCache(nullptr);
    }
    m_OverriddenMaterial = PPtr<Material>();
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (Mesh* mesh = GetMeshUsedForRendering())
        DrawMeshSubMesh(channels, *mesh, subsetIndex);
    // Runs even when no mesh was drawn, so overrides applied for this draw do not leak into the
    // next use of the material.
    RevertCustomProperties();
}

// Gives the bounds of the source mesh, not of the scaled copy. A renderer with subset indices gets
// the union of the boxes of its own sub-meshes, not the box of the whole combined mesh.
AABB MeshRenderer::GetLocalAABB()
{
    if (m_CachedMesh == nullptr)
        return AABB::zero;
    const int materials = GetMaterialCount();
    if (!HasSubsetIndices())
        return m_CachedMesh->GetLocalAABB();
    const unsigned subMeshes = m_CachedMesh->GetSubMeshCount();
    if (subMeshes == 0)
        return m_CachedMesh->GetLocalAABB();
    MinMaxAABB box;
    for (int i = 0; i < materials; ++i)
    {
        // Subsets past the end use the last box: with 4 sub-meshes, subset 9 reads box 3. The zero
        // check above keeps subMeshes - 1 from wrapping.
        const unsigned subset = std::min<unsigned>(unsigned(GetSubsetIndex(i)), subMeshes - 1);
        const AABB& sub = m_CachedMesh->GetSubMesh(subset).localAABB;
        box.Encapsulate(sub.GetMin());
        box.Encapsulate(sub.GetMax());
    }
    return box.ToAABB();
}

// Renderers drawing subsets of the same mesh get the same number; 0 stands for no static batch.
int MeshRenderer::GetStaticBatchIndex()
{
    return HasSubsetIndices() && m_CachedMesh ? m_CachedMesh->GetInstanceID() : 0;
}

void DrawMeshSubMesh(const ChannelAssigns& channels, Mesh& mesh, int subsetIndex)
{
    const unsigned count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    std::uint32_t missing = 0;
    VBO* vbo = mesh.GetSharedVBO(channels.GetSourceMap(), missing);
    if (vbo == nullptr)
        return;
    // Out-of-range subsets are clamped: with 3 sub-meshes, -1 draws the first and 7 the last.
    const unsigned index = subsetIndex < 0 ? 0u : std::min(unsigned(subsetIndex), count - 1);
    const SubMesh& s = mesh.GetSubMesh(index);
    if (s.indexCount == 0)
        return;
    // The device holds 16-bit indices, so a 32-bit mesh's byte offsets halve.
    const std::uint32_t firstByte = mesh.Uses16BitIndices() ? s.firstByte : s.firstByte / 2;
    // Only the byte offset depends on the index width: index 300 lies at byte 1200 in a 32-bit
    // buffer and at byte 600 on the device, while the counts stay as they are.
    vbo->DrawVBO(channels, firstByte, s.indexCount, s.isTriStrip != 0, s.triangleCount, s.firstVertex, s.vertexCount,
                 missing);
}

IMPLEMENT_CLASS_HAS_INIT(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
