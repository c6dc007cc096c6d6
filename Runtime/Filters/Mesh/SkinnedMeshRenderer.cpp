/*
 * Takes a mesh and its bones to a vertex buffer that can be drawn. SkinMesh runs PrepareSkin,
 * which checks mesh, buffer, bones and indices and fills a SkinMeshInfo, then DeformSkinnedMesh,
 * then FinishSkin, which unmaps the buffer and announces new bounds. Three paths lead there: the
 * per-frame walk over the shared update list, Render when channels are lacking or data is stale,
 * and GetLocalAABB when the bounds are dirty. The mesh-changed and visibility handlers deform
 * nothing themselves; they set flags and list membership that those paths read later.
 */
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

#include <algorithm>
#include <string>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/GraphicsPlayerLoopHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Holds the m_UpdateNode of each renderer due for the per-frame deformation.
// UpdateSkinnedListMembership is the one place that adds nodes.
IntrusiveList gSkinnedMeshUpdateList;

const char* const kBindPoseMismatch = "Number of bind poses doesn't match number of bones in skinned mesh.";

// The player loop reaches the per-frame deformation through the graphics hooks; the pool
// collection of whatever hooks were installed before stays theirs.
class SkinningLoopHooks : public GraphicsPlayerLoopHooks
{
public:
    // Null until InitializeClass has stored the hooks it replaced, and again after CleanupClass,
    // hence the test before forwarding.
    GraphicsPlayerLoopHooks* previous = nullptr;
    void GarbageCollectRenderBuffers() override
    {
        if (previous)
            previous->GarbageCollectRenderBuffers();
    }
    void UpdateAllSkinnedMeshes() override { SkinnedMeshRenderer::UpdateAllSkinnedMeshes(); }
};
SkinningLoopHooks gLoopHooks;

// The cast has no check of its own; it relies on the handlers being registered under this class's
// ID.
SkinnedMeshRenderer& Receiver(Object* receiver)
{
    return *static_cast<SkinnedMeshRenderer*>(receiver);
}

void OnBecameVisibleHandler(Object* receiver, int, MessageData&) { Receiver(receiver).OnBecameVisible(); }
void OnBecameInvisibleHandler(Object* receiver, int, MessageData&) { Receiver(receiver).OnBecameInvisible(); }
void OnDidModifyMeshDelete(Object* receiver, int, MessageData&) { Receiver(receiver).OnMeshDeleted(); }
void OnDidModifyMesh(Object* receiver, int, MessageData&) { Receiver(receiver).OnMeshChanged(); }

// Bytes each channel takes in an interleaved vertex, indexed by channel bit. PrepareSkin adds them
// up to find offsets; a vertex with all six takes 60 bytes.
const int kChannelSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
const std::uint32_t kPositionAndUV0 = kChannelMaskVertex | kChannelMaskUV0;
}  // namespace

// The bounds start dirty, so a renderer no camera has seen can still enter the update list and the
// first GetLocalAABB computes a box.
SkinnedMeshRenderer::SkinnedMeshRenderer(BaseAllocator* allocator)
    : Renderer(allocator, kRendererSkinnedMesh),
      m_Quality(0),
      m_UpdateWhenOffscreen(false),
      m_CachedMesh(nullptr),
      m_Bounds(AABB::zero),
      m_BoundsDirty(true),
      m_SeenByCamera(false),
      m_VBO(nullptr),
      m_SourceStride(0),
      m_BufferChannels(0),
      m_MissingChannels(0),
      m_SourceStale(false),
      m_SkinStale(false),
      m_SkinIndicesChecked(false),
      m_SkinIndicesValid(false),
      m_ReportedBadIndices(false),
      m_MeshUser(this),
      m_UpdateNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    if (m_VBO)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    // Both nodes are members of this object, so they must be unlinked before it goes or the lists
    // would point into freed memory.
    m_UpdateNode.RemoveFromList();
    m_MeshUser.RemoveFromList();
}

void SkinnedMeshRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnBecameVisible, &OnBecameVisibleHandler, 0);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnBecameInvisible, &OnBecameInvisibleHandler, 0);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMeshDelete, &OnDidModifyMeshDelete, 0);
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMesh, &OnDidModifyMesh, 0);
    // Without this test a second call would store gLoopHooks as its own predecessor, and
    // GarbageCollectRenderBuffers would call itself without end.
    if (&GetGraphicsPlayerLoopHooks() != &gLoopHooks)
    {
        gLoopHooks.previous = &GetGraphicsPlayerLoopHooks();
        SetGraphicsPlayerLoopHooks(&gLoopHooks);
    }
}

void SkinnedMeshRenderer::CleanupClass()
{
    // Hooks that someone installed over these are left in place.
    if (&GetGraphicsPlayerLoopHooks() == &gLoopHooks)
        SetGraphicsPlayerLoopHooks(gLoopHooks.previous);
    gLoopHooks.previous = nullptr;
}

// The order of the calls is the stored layout, so moving a field changes how existing data is
// read. The alignment after the bool keeps the mesh reference from starting at an odd offset.
template <class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
}

void SkinnedMeshRenderer::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // Runs before the membership update because it may compute the bounds and clear m_BoundsDirty,
    // which the membership test reads.
    UpdateCachedMesh();
    UpdateSkinnedListMembership(IsActive());
}

void SkinnedMeshRenderer::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    UpdateSkinnedListMembership(false);
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    UpdateSkinnedListMembership(GetEnabled());
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::OnBecameVisible()
{
    m_SeenByCamera = true;
    if (!m_UpdateWhenOffscreen)
    {
        UpdateSkinnedListMembership(IsActive());
        // The buffer may hold the pose from before the renderer was hidden. The flag makes Render
        // deform again unless the per-frame walk gets there first and clears it.
        m_SkinStale = true;
    }
}

// A renderer whose bounds are still dirty stays on the list even when hidden, until a deformation
// has produced its box.
void SkinnedMeshRenderer::OnBecameInvisible()
{
    m_SeenByCamera = false;
    if (!m_UpdateWhenOffscreen)
        UpdateSkinnedListMembership(IsActive());
}

void SkinnedMeshRenderer::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Compares pointers only, so edits inside the same mesh do not pass here; they arrive through
// OnMeshChanged. A new mesh invalidates the source copy, the box and the cached index check
// together.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    m_CachedMesh = mesh;
    m_SourceStale = true;
    m_BoundsDirty = true;
    m_SkinIndicesChecked = false;
    // The node can sit in one mesh's user list at a time, so it leaves the old list before joining
    // the new one.
    m_MeshUser.RemoveFromList();
    if (mesh)
        mesh->AddUser(m_MeshUser);
    // The bounds were just marked dirty, so this call runs a full deformation attempt, not a mere
    // lookup.
    if (!IsPersistent())
        GetLocalAABB();
}

void SkinnedMeshRenderer::UpdateSkinnedListMembership(bool active)
{
    // Dirty bounds count as a reason to be listed: an unseen renderer is deformed once for its
    // box, then PrepareSkin clears the flag and calls back here to take it off.
    const bool wanted = active && GetEnabled() && (m_UpdateWhenOffscreen || m_SeenByCamera || m_BoundsDirty);
    if (wanted == m_UpdateNode.IsInList())
        return;
    if (wanted)
        gSkinnedMeshUpdateList.PushBack(m_UpdateNode);
    else
        m_UpdateNode.RemoveFromList();
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes()
{
    IntrusiveListNode* node = gSkinnedMeshUpdateList.Begin();
    while (node != gSkinnedMeshUpdateList.End())
    {
        // A deformation may take the renderer off the list.
        IntrusiveListNode* next = node->GetNext();
        SkinnedMeshRenderer& renderer = *static_cast<ListNode<SkinnedMeshRenderer>*>(node)->GetOwner();
        // Asks for the channels the buffer already has. For a renderer never drawn that can be 0,
        // which makes PrepareSkin deform positions for the bounds only.
        renderer.SkinMesh(renderer.m_BufferChannels);
        node = next;
    }
}

// An m_Quality of 0 means automatic and takes the current quality level's blend weights. A setting
// of 3 ends up as 4.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    // Without a quality manager (tools and tests that make renderers alone) automatic quality is four.
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int bones = m_Quality != 0 ? m_Quality : quality != nullptr ? quality->GetCurrent().blendWeights : 4;
    // Only 1, 2 and 4 have deformation loops; any other count would leave the buffer undeformed
    // while it is still drawn, so it takes all four.
    return bones == 1 || bones == 2 ? bones : 4;
}

// Needs a non-null m_CachedMesh, which PrepareSkin has checked. All four indices of each influence
// are tested whatever their weights or the bones per vertex in use, so one bad index in an unused
// slot rejects the whole skin. The answer is kept until the mesh or its source copy changes.
bool SkinnedMeshRenderer::SkinIndicesFitBindPoses()
{
    if (m_SkinIndicesChecked)
        return m_SkinIndicesValid;
    m_SkinIndicesChecked = true;
    const int bindPoses = int(m_CachedMesh->m_BindPose.size());
    m_SkinIndicesValid = true;
    for (const BoneInfluence& influence : m_CachedMesh->m_Skin)
        for (int k = 0; k < 4 && m_SkinIndicesValid; ++k)
            m_SkinIndicesValid = influence.boneIndex[k] >= 0 && influence.boneIndex[k] < bindPoses;
    if (!m_SkinIndicesValid && !m_ReportedBadIndices)
    {
        m_ReportedBadIndices = true;
        ErrorStringObject(std::string("Skinned mesh \"") + m_CachedMesh->GetName() + "\" names a bone past its " +
                              std::to_string(bindPoses) + " bind poses; it is not deformed.",
                          GetInstanceID());
    }
    return m_SkinIndicesValid;
}

// Fills two copies of the mesh's vertices: the buffer to draw from and m_SkinSource, which each
// deformation reads so that results never build on earlier results. Both are rebuilt when the
// source is stale, the channel set differs or the buffer was lost. A request for no channels
// succeeds without a device or buffer.
bool SkinnedMeshRenderer::SetUpVertexBuffer(std::uint32_t wanted)
{
    if (wanted == 0)
        return true;
    if (m_VBO == nullptr)
    {
        GfxDevice* device = GetGfxDevicePtr();
        if (device == nullptr)
            return false;
        m_VBO = device->CreateVBO();
        // Rewritten every deformation: kept in client memory where the device allows it.
        m_VBO->SetUsage(VBO::kDynamic);
        m_SourceStale = true;
    }
    if (!m_SourceStale && wanted == m_BufferChannels && !m_VBO->IsVertexBufferLost())
        return true;
    m_SourceStale = false;
    m_BufferChannels = wanted;
    std::uint32_t missing = 0;
    m_CachedMesh->UploadToVBO(wanted, missing, m_VBO);
    VertexBufferData streams;
    m_CachedMesh->FillVertexBufferData(streams, m_BufferChannels, m_MissingChannels);
    const size_t size = size_t(GetVertexStreamsSize(streams));
    // The array grows but never shrinks, so its size can exceed the current mesh's data; the
    // extent comes from the stride and the vertex count.
    if (m_SkinSource.size() < size)
        m_SkinSource.resize(size);
    m_SourceStride = size ? CopyVertexStreams(streams, m_SkinSource.data()) : 0;
    // The mesh was just read anew, so its influences and bind poses may have changed as well.
    m_SkinIndicesChecked = false;
    return true;
}

// Each failure stores a zero box and returns false before m_BoundsDirty is cleared, so dirty
// bounds are tried again on the next request. The two vectors belong to the caller because the job
// keeps pointers into them until the deformation is over.
bool SkinnedMeshRenderer::PrepareSkin(std::uint32_t requested, SkinMeshInfo& job,
                                      std::vector<Matrix4x4f>& boneMatrices, std::vector<Vector3f>& scratch)
{
    // Cleared before the checks, so after a failure this flag alone does not make Render try
    // again.
    m_SkinStale = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->m_Skin.empty() || mesh->m_Skin.size() != mesh->GetVertexCount())
    {
        m_Bounds = AABB::zero;
        return false;
    }
    // The channel set only grows. With 0x1 in the buffer and 0x2 requested, 0x3 is built, so
    // materials with different needs do not force a rebuild at every draw.
    if (!SetUpVertexBuffer(requested | m_BufferChannels))
    {
        m_Bounds = AABB::zero;
        return false;
    }

    // A bone that does not resolve keeps the identity matrix; the deformation is refused only when
    // none resolves.
    boneMatrices.assign(m_Bones.size(), Matrix4x4f::identity);
    bool anyBone = false;
    for (size_t i = 0; i < m_Bones.size(); ++i)
        if (Transform* bone = m_Bones[i].Resolve())
        {
            boneMatrices[i] = bone->GetLocalToWorldMatrix();
            anyBone = true;
        }
    if (!anyBone)
    {
        m_Bounds = AABB::zero;
        return false;
    }

    job.bonesPerVertex = GetBonesPerVertex();
    Transform* own = QueryComponent<Transform>();
    job.baseMatrix = own ? own->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    job.boneMatrices = boneMatrices.data();
    job.bindPoses = mesh->m_BindPose.empty() ? nullptr : mesh->m_BindPose.data();
    job.boneCount = int(m_Bones.size());
    // With equal counts, the index check against the bind poses below also covers the bone
    // matrices.
    if (m_Bones.size() != mesh->m_BindPose.size())
    {
        ErrorStringObject(kBindPoseMismatch, GetInstanceID());
        m_Bounds = AABB::zero;
        return false;
    }
    if (!SkinIndicesFitBindPoses())
    {
        m_Bounds = AABB::zero;
        return false;
    }

    // Channels the mesh lacks take no room in the vertex, so they must not count towards the
    // offsets.
    const std::uint32_t present = m_BufferChannels & ~m_MissingChannels;
    job.vertexCount = int(mesh->GetVertexCount());
    if (present != 0)
    {
        VertexBufferData mapped;
        if (m_VBO == nullptr || !m_VBO->MapVertexStream(mapped) || mapped.channelData[0] == nullptr)
        {
            m_Bounds = AABB::zero;
            return false;
        }
        job.destinationMapped = true;
        job.destination = mapped.channelData[0];
        job.source = m_SkinSource.data();
        job.sourceStride = job.destinationStride = m_SourceStride;
        int total = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (c == 1)
                job.normalOffset = total;
            if (c == 5)
                job.tangentOffset = total;
            if (present & (1u << c))
                total += kChannelSizes[c];
        }
        // The copied bytes are those between the normal and the tangent. With position, normal,
        // one 8-byte channel and tangent, total is 48, normalOffset 12 and tangentOffset 32;
        // copyOffset goes from 12 to 24 and copySize from 36 to 24 to 8.
        job.copyOffset = job.normalOffset;
        job.copySize = total - job.normalOffset;
        if (present & kChannelMaskNormal)
        {
            job.hasNormals = true;
            job.copyOffset += 12;
            job.copySize -= 12;
        }
        if (present & kChannelMaskTangent)
        {
            job.hasTangents = true;
            job.copySize -= 16;
        }
    }
    else
    {
        // Never drawn yet: positions alone, for the bounds.
        scratch.resize(mesh->GetVertexCount());
        // The deformed positions in scratch are thrown away when SkinMesh returns; only the box is
        // kept.
        job.destinationMapped = false;
        job.source = mesh->m_Vertices.data();
        job.destination = scratch.data();
        job.sourceStride = job.destinationStride = 12;
    }
    job.influences = mesh->GetSkinInfluence(job.bonesPerVertex);
    if (m_BoundsDirty || m_UpdateWhenOffscreen)
    {
        job.boundsOutput = &m_Bounds;
        // Must be cleared before the membership update, which would otherwise keep a hidden
        // renderer listed. This is the removal that the loop in UpdateAllSkinnedMeshes guards
        // against by fetching the next node first.
        m_BoundsDirty = false;
        UpdateSkinnedListMembership(IsActive());
    }
    job.owner = this;
    return true;
}

// Bounds are announced only when this job wrote them; otherwise m_Bounds is unchanged.
void SkinnedMeshRenderer::FinishSkin(const SkinMeshInfo& job)
{
    if (job.destinationMapped && m_VBO && m_VBO->IsVertexStreamMapped())
        m_VBO->UnmapVertexStream();
    if (job.boundsOutput)
        BoundsChanged();
}

bool SkinnedMeshRenderer::SkinMesh(std::uint32_t requestedChannels)
{
    SkinMeshInfo job;
    std::vector<Matrix4x4f> boneMatrices;
    std::vector<Vector3f> scratch;
    if (!PrepareSkin(requestedChannels, job, boneMatrices, scratch))
    {
        // PrepareSkin can fail after mapping succeeded, when the mapped stream has no position
        // pointer, so the mapping is undone here.
        if (m_VBO && m_VBO->IsVertexStreamMapped())
            m_VBO->UnmapVertexStream();
        return false;
    }
    DeformSkinnedMesh(job);
    FinishSkin(job);
    return true;
}

// Draws what the per-frame walk left in the buffer and deforms only if a wanted channel is absent
// or a stale flag is set. If that deformation fails but the source is current, the buffer is still
// drawn as it stands.
void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const std::uint32_t wanted = channels.GetSourceMap();
    // A failed deformation with a stale source leaves a buffer made from the mesh's old data; the
    // sub-mesh ranges below describe its new data.
    if (((wanted & ~m_BufferChannels) != 0 || m_SkinStale || m_SourceStale) && !SkinMesh(wanted) && m_SourceStale)
        return;
    const unsigned count = mesh->GetSubMeshCount();
    if (m_VBO == nullptr || count == 0 || m_BufferChannels == 0)
        return;
    // Out-of-range subsets are clamped: with three sub-meshes, -1 draws the first and 7 the last.
    const unsigned index = subsetIndex < 0 ? 0u : std::min(unsigned(subsetIndex), count - 1);
    const SubMesh& s = mesh->GetSubMesh(index);
    if (s.indexCount == 0)
        return;
    const std::uint32_t firstByte = mesh->Uses16BitIndices() ? s.firstByte : s.firstByte / 2;
    m_VBO->DrawVBO(channels, firstByte, s.indexCount, s.isTriStrip != 0, s.triangleCount, s.firstVertex,
                   s.vertexCount, m_MissingChannels);
}

// Not a plain getter: dirty bounds cause a deformation, which may create the vertex buffer. If it
// fails, the zero box is returned and the flag stays set, so the next call tries again.
AABB SkinnedMeshRenderer::GetLocalAABB()
{
    if (m_BoundsDirty)
        SkinMesh(m_CachedMesh ? (m_CachedMesh->GetAvailableChannels() & kPositionAndUV0) : kPositionAndUV0);
    return m_Bounds;
}

Matrix4x4f SkinnedMeshRenderer::GetWorldMatrix() const
{
    return GetRenderTransform().GetLocalToWorldMatrixNoScale();
}

IMPLEMENT_CLASS_HAS_INIT(SkinnedMeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
