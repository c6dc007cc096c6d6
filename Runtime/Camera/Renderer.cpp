/*
 * Decides when a renderer is part of the scene and tells scripts and animations when it comes into
 * or goes out of view. Joining is deferred: the renderer is linked into a global pending list, and
 * ProcessPendingUpdates() later drains that list and adds it or refreshes its bounds. Leaving
 * takes effect at once. While it is in the scene, MarkSeen() reports it as visible, and removal
 * reports the opposite. The rest resolves the transform to draw with and keeps the materials and
 * subset indices the same length.
 */
#include "Runtime/Camera/Renderer.h"

#include <algorithm>

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RendererServiceHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Shared by all renderers; each links in through its own m_PendingNode and so can be queued only
// once.
IntrusiveList gPendingRenderers;
Transform* gIdentityTransform = nullptr;

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->BoundsChanged();
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->BoundsChanged();
}
}  // namespace

Renderer::Renderer(BaseAllocator* allocator, RendererType type)
    : Component(allocator),
      m_Visible(true),
      m_RendererType(type),
      m_LightmapIndex(kNoLightmap),
      m_CastShadows(1),
      m_ReceiveShadows(1),
      m_Enabled(true),
      m_VisibleInScene(false),
      m_LightmapTilingOffset(1, 1, 0, 0),
      m_CullingAnimation(nullptr),
      m_SceneNode(this),
      m_PendingNode(this),
      m_WorldAABBStale(false),
      m_LastSeenFrame(-10),
      m_StaticIndex(-1)
{
}

// The animation, the scene and the pending list refer to this object, so it leaves all three. It
// goes to the scene directly and not through RemoveFromScene(), which could send a message during
// destruction.
Renderer::~Renderer()
{
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RemoveContainedRenderer(*this);
    if (IsInScene())
        GetRendererScene().RemoveRenderer(*this);
    m_PendingNode.RemoveFromList();
}

void Renderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnTransformChanged, &OnTransformChanged,
                                       kIntParameterClass);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnLayersChanged, &OnLayersChanged, 0);
    InstallRendererServiceHooks();
}

void Renderer::CleanupClass()
{
    UninstallRendererServiceHooks();
}

template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHideInEditorMask);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kHideInEditorMask);
    transfer.Transfer(m_Materials, "m_Materials", kDontRemapMask);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHideInEditorMask);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHideInEditorMask);
}

void Renderer::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Passing the unchanged flag just re-evaluates whether the renderer belongs in the scene.
    if ((awakeMode & 1) == 0)
        SetVisible(m_Visible);
    // An active renderer is queued even if it is in the scene already, which refreshes its bounds;
    // an inactive one is taken off the list.
    SetPendingUpdate(IsActive());
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data may hold a different number of subset indices than materials.
    UpdateSubsetIndices();
}

void Renderer::ResetFromContext()
{
    Super::ResetFromContext();
    SetMaterialCount(1);
}

void Renderer::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    RemoveFromScene();
    SetPendingUpdate(false);
}

bool Renderer::ShouldBeInScene() const
{
    return m_Enabled && m_Visible && IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Visibility itself does not change; the call applies the new enabled flag to scene
    // membership.
    SetVisible(m_Visible);
}

// Showing only queues the renderer, while hiding removes it immediately. If it is shown and hidden
// again before the list is drained, the second call returns early and leaves it queued;
// UpdateRenderer() then finds it should not be in the scene and adds nothing.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool want = ShouldBeInScene();
    if (want == IsInScene())
        return;
    if (want)
        SetPendingUpdate(true);
    else
    {
        RemoveFromScene();
        SetPendingUpdate(false);
        // RemoveFromScene() informs the animation only if the renderer had been seen, so this
        // covers one that was in the scene but unseen.
        if (m_CullingAnimation != nullptr)
            m_CullingAnimation->RecomputeVisibility();
    }
}

void Renderer::SetPendingUpdate(bool pending)
{
    // A node that is already linked must not be inserted a second time.
    if (pending == m_PendingNode.IsInList())
        return;
    // Goes to the front, so the renderer queued last is updated first.
    if (pending)
        IntrusiveList::InsertBefore(*gPendingRenderers.Begin(), m_PendingNode);
    else
        m_PendingNode.RemoveFromList();
}

void Renderer::RemoveFromScene()
{
    if (!IsInScene())
        return;
    GetRendererScene().RemoveRenderer(*this);
    if (m_VisibleInScene)
    {
        // Cleared before the message, so a script that causes another removal does not trigger a
        // second one.
        m_VisibleInScene = false;
        RendererBecameInvisible();
    }
}

void Renderer::BoundsChanged()
{
    // Outside the scene there is no entry to refresh.
    if (IsInScene())
        GetRendererScene().UpdateRendererBounds(*this);
}

// Recomputes the box only when it was marked stale. The reference is to the member, so its
// contents can change with a later call.
const AABB& Renderer::GetCachedWorldAABB()
{
    if (m_WorldAABBStale)
    {
        m_WorldAABBStale = false;
        GetWorldAABB(m_WorldAABB);
    }
    return m_WorldAABB;
}

// Brings the scene in line with the current flags, whatever they were when the renderer was
// queued: it removes, refreshes or adds.
void Renderer::UpdateRenderer()
{
    if (!ShouldBeInScene())
        RemoveFromScene();
    else if (IsInScene())
        GetRendererScene().UpdateRendererBounds(*this);
    else
        GetRendererScene().AddRenderer(*this);
}

void Renderer::ProcessPendingUpdates()
{
    // Each renderer is unlinked before its update, so it may be queued again during it. The loop
    // runs until the list is empty and includes renderers queued meanwhile; an update that always
    // requeued itself would keep it from ending.
    while (IntrusiveListNode* node = gPendingRenderers.GetFirst())
    {
        node->RemoveFromList();
        static_cast<ListNode<Renderer>*>(node)->GetOwner()->UpdateRenderer();
    }
}

// Notifies only on the change from unseen to seen: calls for frames 5, 6 and 7 in a row send one
// message, on frame 5, and then just move the stamp.
void Renderer::MarkSeen(int frame)
{
    m_LastSeenFrame = frame;
    if (!m_VisibleInScene)
    {
        m_VisibleInScene = true;
        RendererBecameVisible();
    }
}

void Renderer::RendererBecameVisible()
{
    // One seen renderer is enough to make the animation visible, so this is set outright; becoming
    // invisible asks the animation to work it out again. Here the animation is updated before
    // scripts hear the message, there afterwards.
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->SetVisible(true);
    MessageData data;
    SendMessageToGameObject(kOnBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    MessageData data;
    SendMessageToGameObject(kOnBecameInvisible, data);
    if (m_CullingAnimation != nullptr)
        m_CullingAnimation->RecomputeVisibility();
}

// Subset indices mark a statically batched renderer, which draws with the batch root's transform.
// If that root cannot be resolved, the identity transform is used and not the renderer's own.
Transform& Renderer::GetRenderTransform() const
{
    if (m_SubsetIndices.empty())
    {
        if (Transform* transform = QueryComponent<Transform>())
            return *transform;
    }
    else if (Transform* root = m_StaticBatchRoot.Resolve())
        return *root;
    // Drawing before the graphics start-up (tools, tests) still finds one.
    CreateIdentityTransform();
    return *gIdentityTransform;
}

void Renderer::CreateIdentityTransform()
{
    if (gIdentityTransform != nullptr)
        return;
    gIdentityTransform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
    gIdentityTransform->SetHideFlags(13);
    gIdentityTransform->Reset();
}

void Renderer::DestroyIdentityTransform()
{
    if (gIdentityTransform == nullptr)
        return;
    Object::DestroyAndDelete(gIdentityTransform);
    // Reset to null so that a later request creates a new one.
    gIdentityTransform = nullptr;
}

Matrix4x4f Renderer::GetWorldMatrix() const
{
    Matrix4x4f matrix;
    GetRenderTransform().GetLocalToWorldMatrixAndType(matrix);
    return matrix;
}

void Renderer::GetWorldAABB(AABB& result)
{
    TransformAABB(GetLocalAABB(), GetWorldMatrix(), result);
}

int Renderer::GetLayer() const
{
    GameObject* go = GetGameObjectPtr();
    return go ? int(go->GetLayer()) : 0;
}

// The index must lie in [0, GetMaterialCount()); the array is not grown here.
void Renderer::SetMaterial(int instanceID, int index)
{
    m_Materials[size_t(index)] = PPtr<Material>::FromInstanceID(instanceID);
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    // Keeps the materials that still fit and fills new slots with null references.
    std::vector<PPtr<Material>> resized(m_Materials.begin(), m_Materials.begin() + std::min<size_t>(count, m_Materials.size()));
    resized.resize(size_t(count));
    m_Materials.swap(resized);
    // Must follow the swap, as it compares against the new material count.
    UpdateSubsetIndices();
}

// No indices means that material i draws subset i, so an empty list stays empty. Otherwise it is
// cut or extended with each new slot's own position: {4, 7} becomes {4, 7, 2, 3} for four
// materials and {4} for one.
void Renderer::UpdateSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    std::vector<std::uint32_t> resized(m_SubsetIndices.begin(),
                                       m_SubsetIndices.begin() + std::min(old, m_Materials.size()));
    for (size_t i = resized.size(); i < m_Materials.size(); ++i)
        resized.push_back(std::uint32_t(i));
    m_SubsetIndices.swap(resized);
}

int Renderer::GetSubsetIndex(int index) const
{
    return m_SubsetIndices.empty() ? index : int(m_SubsetIndices[size_t(index)]);
}

Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool quiet)
{
    // An index outside the array counts as having no source material.
    Material* source = index >= 0 && index < GetMaterialCount() ? m_Materials[size_t(index)].Resolve() : nullptr;
    Material* result = Material::GetInstantiatedMaterial(source, this, quiet);
    if (result != source)
    {
        // Grows the array before storing: with one material and index 2 it becomes three long and
        // slot 1 stays null.
        SetMaterialCount(std::max(GetMaterialCount(), index + 1));
        m_Materials[size_t(index)] = PPtr<Material>(result);
    }
    return result;
}

// The index is kept in one byte. -1 clears it silently, while other values outside 0 to 255 clear
// it and log an error; without the range check, 256 would wrap around to lightmap 0.
void Renderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = kNoLightmap;
    else if (index >= 0 && index <= 255)
        m_LightmapIndex = std::uint8_t(index);
    else
    {
        m_LightmapIndex = kNoLightmap;
        ErrorString("Lightmap index must be less than 256");
    }
}

IMPLEMENT_CLASS_HAS_INIT(Renderer)
IMPLEMENT_OBJECT_SERIALIZE(Renderer)
