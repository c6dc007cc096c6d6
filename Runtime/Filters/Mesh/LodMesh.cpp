/*
 * Holds a mesh's vertex channels, index bytes and sub-mesh records, and carries them between
 * files, scripts and the graphics device. Loading runs Transfer, which unpacks compressed
 * channels, and then Awake, which can check the data before the first upload. Setters validate
 * their input, change the arrays, and mark them dirty through SetChannelsDirty; nothing reaches
 * the device until GetSharedVBO finds a dirty flag, a new channel or a lost buffer. An empty
 * channel vector means the mesh lacks that channel, and a filled one is kept as long as the
 * positions. Index editing relies on sub-meshes lying back to back in one byte buffer.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// The triangle count and vertex range are stored although they follow from the indices;
// ValidateLoadedData works them out again when it runs, so stored values are not relied on there.
template <class TransferFunction>
void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(isTriStrip, "isTriStrip");
    transfer.Transfer(triangleCount, "triangleCount");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
}

// Each weight and index is a field of its own name. The four-and-four layout matches
// PackedSkinInfluence, which CopyChannelsOut and CopyChannelsIn fill element by element.
template <class TransferFunction>
void BoneInfluence::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

namespace
{
// An empty channel stays empty, so changing the vertex count never gives a mesh a channel it did
// not have. New items at the end get the fill value; a shorter count cuts the end off.
template <class T>
void ResizeChannel(std::vector<T>& channel, size_t count, const T& fill)
{
    if (!channel.empty())
        channel.resize(count, fill);
}

// Like ResizeChannel, but new items repeat the last one: growing from 4 to 6 normals makes items 4
// and 5 copies of item 3. The empty test also guards back(), which needs an item.
template <class T>
void ResizeChannelWithLast(std::vector<T>& channel, size_t count)
{
    if (!channel.empty())
        channel.resize(count, channel.back());
}

// A box that enclosed no point has no meaningful corners to convert, so the caller says through
// any whether one was added, and the zero box is used if not.
void ToAABB(const MinMaxAABB& box, bool any, AABB& out)
{
    out = any ? box.ToAABB() : AABB::zero;
}
}  // namespace

// Both dirty flags start set so that the first GetSharedVBO uploads everything. The owner starts
// as 0, which InstantiateMeshForOwner treats as no owner.
Mesh::Mesh(BaseAllocator* allocator)
    : NamedObject(allocator),
      m_Use16BitIndices(1),
      m_MeshCompression(0),
      m_CollisionVertexCount(0),
      m_MeshUsageFlags(0),
      m_Owner(0),
      m_VBO(nullptr),
      m_UploadedChannels(0),
      m_MissingChannels(0),
      m_VerticesDirty(true),
      m_IndicesDirty(true),
      m_IndicesUndrawable(false),
      m_SharedTriangleMesh(nullptr),
      m_SharedConvexMesh(nullptr),
      m_PendingTriangleStream(nullptr),
      m_PendingConvexStream(nullptr),
      m_CollisionSDKGeneration(0),
      m_CollisionStale(false)
{
    // One empty sub-mesh exists from the start, so SetIndices for sub-mesh 0 works on a new mesh
    // without a call to SetSubMeshCount.
    m_SubMeshes.push_back(SubMesh());
    // Data tools produce meshes without a device; such meshes are never drawn.
    if (GfxDevice* device = GetGfxDevicePtr())
        m_VBO = device->CreateVBO();
}

// Users hear of the deletion first, while the mesh's arrays and buffer still exist. The loop over
// intermediate renderers always takes the first node, so it ends only because OnMeshDeleted
// removes that node from the list.
Mesh::~Mesh()
{
    SendMessageToUsers(kOnDidModifyMeshDelete);
    ReleaseCollisionMeshes();
    // Each unlinks itself.
    while (IntrusiveListNode* node = m_IntermediateUsers.GetFirst())
        static_cast<ListNode<IntermediateRenderer>*>(node)->GetOwner()->OnMeshDeleted();
    // The buffer was made by the device, so it is handed back to the device, and only if one still
    // exists.
    if (m_VBO)
        if (GfxDevice* device = GetGfxDevicePtr())
            device->DeleteVBO(m_VBO);
    m_Users.Clear();
}

void Mesh::SendMessageToUsers(const MessageIdentifier& message)
{
    // A user may unlink itself while handling the message.
    IntrusiveListNode* node = m_Users.Begin();
    while (node != m_Users.End())
    {
        // Read before the message goes out, because afterwards this node may no longer be linked
        // to its neighbours.
        IntrusiveListNode* next = node->GetNext();
        if (Object* user = static_cast<ListNode<Object>*>(node)->GetOwner())
        {
            MessageData data;
            SendMessageToObject(*user, message, data);
        }
        node = next;
    }
}

// Reads or writes the mesh in one fixed field order. With compression on, the plain channel fields
// are still transferred but through empty scratch arrays, and the real data travels in the packed
// mesh; with it off, the packed mesh is written empty. Both cases therefore have the same fields.
template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_Use16BitIndices, "m_Use16BitIndices", kHideInEditorMask);
    transfer.Transfer(m_SubMeshes, "m_SubMeshes", kHideInEditorMask);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Align();

    // Valid only from here on: when reading, m_MeshCompression has just been filled by the
    // transfer above, and it decides where each channel below goes.
    const bool compressed = m_MeshCompression != 0;
    std::vector<std::uint8_t> scratchIndices;
    std::vector<Vector3f> scratchVertices, scratchNormals;
    std::vector<BoneInfluence> scratchSkin;
    std::vector<Vector2f> scratchUV, scratchUV1;
    std::vector<Vector4f> scratchTangents;
    transfer.Transfer(compressed ? scratchIndices : m_IndexBuffer, "m_IndexBuffer", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchVertices : m_Vertices, "m_Vertices", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchSkin : m_Skin, "m_Skin", kHideInEditorMask);
    transfer.Transfer(m_BindPose, "m_BindPose", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchUV : m_UV, "m_UV", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchUV1 : m_UV1, "m_UV1", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchTangents : m_Tangents, "m_Tangents", kHideInEditorMask);
    transfer.Transfer(compressed ? scratchNormals : m_Normals, "m_Normals", kHideInEditorMask);
    transfer.Align();

    CompressedMesh packed;
    if (transfer.IsWriting() && compressed)
    {
        // Packing works on a copy, so writing a mesh leaves its own channels as they were.
        MeshChannels channels;
        CopyChannelsOut(channels);
        CompressedMesh::Compress(packed, channels, m_MeshCompression, GetInstanceID());
    }
    transfer.Transfer(packed, "m_CompressedMesh", kHideInEditorMask);
    // A compile-time test, because the block uses GetReader, which a transfer that does not read
    // need not offer.
    if constexpr (TransferFunction::IsReading())
    {
        if (compressed)
        {
            MeshChannels channels;
            channels.use16BitIndices = m_Use16BitIndices != 0;
            // Decompress may leave bind poses and UV1 untouched, when no packed ones are present.
            // The mesh's own arrays are moved in beforehand, so in that case CopyChannelsIn brings
            // them back instead of replacing them with empty ones.
            channels.bindPoses.swap(m_BindPose);
            channels.uv1.swap(m_UV1);
            if (!CompressedMesh::Decompress(packed, channels))
            {
                ErrorStringObject(std::string("Mesh '") + GetName() + "' in '" +
                                      transfer.GetReader().GetCache()->GetSourcePath() +
                                      "' has damaged compressed data; the channels it could not unpack are left empty.",
                                  GetInstanceID());
            }
            // Runs after a failure too: channels that could not be unpacked arrive empty, the
            // others are kept.
            CopyChannelsIn(channels);
        }
    }

    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHideInEditorMask);
    transfer.Transfer(m_Colors, "m_Colors", kHideInEditorMask);
    transfer.Transfer(m_CollisionTriangles, "m_CollisionTriangles", kHideInEditorMask);
    transfer.Transfer(m_CollisionVertexCount, "m_CollisionVertexCount", kHideInEditorMask);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHideInEditorMask);
}

// Copies rather than moves, as the mesh is const here. Skin goes item by item because the mesh and
// the packed form use two different structs for the same eight values.
void Mesh::CopyChannelsOut(MeshChannels& channels) const
{
    channels.indexBuffer = m_IndexBuffer;
    channels.use16BitIndices = m_Use16BitIndices != 0;
    channels.vertices = m_Vertices;
    channels.uv0 = m_UV;
    channels.uv1 = m_UV1;
    channels.normals = m_Normals;
    channels.tangents = m_Tangents;
    channels.bindPoses = m_BindPose;
    channels.skin.resize(m_Skin.size());
    for (size_t i = 0; i < m_Skin.size(); ++i)
        for (int k = 0; k < 4; ++k)
        {
            channels.skin[i].weight[k] = m_Skin[i].weight[k];
            channels.skin[i].boneIndex[k] = m_Skin[i].boneIndex[k];
        }
}

// Takes the arrays by swapping, so nothing large is copied and the argument is left holding the
// mesh's former arrays. Only skin is converted item by item.
void Mesh::CopyChannelsIn(MeshChannels& channels)
{
    m_IndexBuffer.swap(channels.indexBuffer);
    m_Vertices.swap(channels.vertices);
    m_UV.swap(channels.uv0);
    m_UV1.swap(channels.uv1);
    m_Normals.swap(channels.normals);
    m_Tangents.swap(channels.tangents);
    m_BindPose.swap(channels.bindPoses);
    m_Skin.resize(channels.skin.size());
    for (size_t i = 0; i < m_Skin.size(); ++i)
        for (int k = 0; k < 4; ++k)
        {
            m_Skin[i].weight[k] = channels.skin[i].weight[k];
            m_Skin[i].boneIndex[k] = channels.skin[i].boneIndex[k];
        }
}

// Called once the fields are in place. The skin caches are emptied first because they derive from
// m_Skin, which may have just been replaced. Checking comes before the upload, so that the device
// gets the repaired arrays.
void Mesh::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    m_TwoBoneCache.clear();
    m_OneBoneCache.clear();
    AwakeCollision(awakeMode);
    // Only bit 0 asks for the check. InstantiateMeshForOwner passes 4, which lacks that bit, so
    // its copies skip it.
    if (awakeMode & 1)
        ValidateLoadedData();
    m_VerticesDirty = m_IndicesDirty = true;
    // The mesh is uploaded right away with the channels it has, and the returned buffer is not
    // needed. On a mesh without indices or without a device buffer this does nothing.
    std::uint32_t missing = 0;
    GetSharedVBO(GetAvailableChannels(), missing);
}

// What a file says is not trusted: channels are made as long as the positions, sub-meshes
// outside the index buffer and indices past the vertices are dropped, each with an error naming
// the mesh and its file.
void Mesh::ValidateLoadedData()
{
    // Start of each error text below; the file's path is added when the persistent manager knows
    // one.
    std::string where = std::string("Mesh '") + GetName() + "'";
    if (PersistentManager* manager = GetPersistentManager())
    {
        const std::string path = manager->GetSourcePathName(GetInstanceID());
        if (!path.empty())
            where += " in '" + path + "'";
    }
    const int id = GetInstanceID();

    const size_t vertexCount = m_Vertices.size();
    // Emptying the positions makes n zero, and the steps below do the rest: each non-empty channel
    // then has the wrong length and is dropped, and each sub-mesh with indices refers to missing
    // vertices and is emptied.
    if (vertexCount >= kMaxVertexCount)
    {
        ErrorStringObject(where + " has more than 65535 vertices; it is left empty.", id);
        m_Vertices.clear();
    }
    const size_t n = m_Vertices.size();
    bool channelsRepaired = false;
    // An absent channel has size 0 and is not an error. The sizes are looked at first and the
    // channels dropped afterwards, so that several bad ones give a single message.
    auto check = [&](size_t size) {
        if (size != 0 && size != n)
            channelsRepaired = true;
    };
    check(m_UV.size());
    check(m_UV1.size());
    check(m_Normals.size());
    check(m_Tangents.size());
    check(m_Colors.size());
    check(m_Skin.size());
    if (channelsRepaired)
    {
        ErrorStringObject(where + " has vertex channels not as long as its positions; they are dropped.", id);
        auto drop = [n](auto& channel) {
            if (channel.size() != n)
                channel.clear();
        };
        drop(m_UV);
        drop(m_UV1);
        drop(m_Normals);
        drop(m_Tangents);
        drop(m_Colors);
        drop(m_Skin);
    }

    const unsigned indexSize = m_Use16BitIndices ? 2 : 4;
    if (m_IndexBuffer.size() % indexSize != 0)
    {
        ErrorStringObject(where + " has an index buffer that is not a whole number of indices; it is cut.", id);
        // Cuts the odd bytes at the end: with 4-byte indices, 10 bytes become 8. GetIndexCount
        // divides by the index size and the sub-mesh checks below compare against this length.
        m_IndexBuffer.resize(m_IndexBuffer.size() - m_IndexBuffer.size() % indexSize);
    }
    // Taken before the loop, since emptying a bad sub-mesh also breaks the layout. That way the
    // repacking message appears only when the file itself had gaps, overlaps or leftover bytes.
    const bool layoutWasSound = SubMeshesAreBackToBack();
    for (size_t i = 0; i < m_SubMeshes.size(); ++i)
    {
        SubMesh& s = m_SubMeshes[i];
        // Summed in 64 bits so that it cannot wrap: a first byte of 0xfffffff0 with 16 two-byte
        // indices ends at 0x100000010, which in 32 bits would look like 16 and pass the test.
        const std::uint64_t end = std::uint64_t(s.firstByte) + std::uint64_t(s.indexCount) * indexSize;
        // The range has to be accepted before the loop reads any index, because GetIndex does no
        // bounds check.
        bool bad = s.firstByte % indexSize != 0 || end > m_IndexBuffer.size();
        if (!bad)
            for (unsigned k = 0; k < s.indexCount; ++k)
                if (GetIndex(s, k) >= n)
                {
                    bad = true;
                    break;
                }
        if (bad)
        {
            ErrorStringObject(where + " has sub-mesh " + std::to_string(i) +
                                  " outside its index buffer or referencing vertices it lacks; it is not drawn.",
                              id);
            // An emptied sub-mesh still has its first byte used as an iterator offset in
            // RepackSubMeshes, so it must not point beyond the end of the buffer, even though no
            // bytes are copied from it.
            s.firstByte = std::min<std::uint32_t>(s.firstByte, std::uint32_t(m_IndexBuffer.size()));
            s.indexCount = 0;
            s.triangleCount = 0;
            s.firstVertex = 0;
            s.vertexCount = 0;
            continue;
        }
        // Ranges are recomputed: the drawing code relies on them.
        RecalculateSubMeshVertexRange(unsigned(i));
        s.triangleCount = s.isTriStrip ? 0 : s.indexCount / 3;
        // Strips are expanded to count them, because windows with a repeated index draw nothing
        // and must not be counted.
        if (s.isTriStrip)
        {
            std::vector<std::uint32_t> tris;
            AppendTriangles(tris, unsigned(i));
            s.triangleCount = std::uint32_t(tris.size() / 3);
        }
    }
    if (!layoutWasSound)
        ErrorStringObject(where + " has sub-meshes that do not follow each other in its index buffer; they are repacked.",
                          id);
    // A dropped sub-mesh leaves its bytes behind, so this runs after the drops too.
    if (!SubMeshesAreBackToBack())
        RepackSubMeshes();
}

// True when the sub-meshes, in list order, cover the index buffer exactly, with no gap, overlap or
// rest. With 16-bit indices, a first sub-mesh of 6 indices takes bytes 0 to 11, so the second must
// start at 12; if it has 3 indices, the buffer must be 18 bytes long. An empty sub-mesh passes if
// it starts where the previous one ended.
bool Mesh::SubMeshesAreBackToBack() const
{
    const std::uint64_t indexSize = m_Use16BitIndices ? 2 : 4;
    std::uint64_t end = 0;
    for (const SubMesh& s : m_SubMeshes)
    {
        if (s.firstByte != end)
            return false;
        end += std::uint64_t(s.indexCount) * indexSize;
    }
    // Also decides the case of no sub-meshes: then only an empty buffer is sound.
    return end == m_IndexBuffer.size();
}

// Copies every sub-mesh's indices, in list order, into a fresh buffer; each range must lie inside
// the old buffer.
void Mesh::RepackSubMeshes()
{
    // Ranges that overlapped in the old buffer each get their own copy, so the new buffer can be
    // longer than the old one.
    const size_t indexSize = m_Use16BitIndices ? 2 : 4;
    std::vector<std::uint8_t> packed;
    for (SubMesh& s : m_SubMeshes)
    {
        const size_t bytes = size_t(s.indexCount) * indexSize;
        // Kept aside until the copy is done, because the old firstByte is still needed to find the
        // source bytes.
        const std::uint32_t start = std::uint32_t(packed.size());
        packed.insert(packed.end(), m_IndexBuffer.begin() + s.firstByte, m_IndexBuffer.begin() + s.firstByte + bytes);
        s.firstByte = start;
    }
    m_IndexBuffer.swap(packed);
}

// Reads index i of a sub-mesh, counted from the sub-mesh's start, and widens it to 32 bits. The
// caller must keep i below indexCount and the range inside the buffer. The value is copied out
// with memcpy because the storage is plain bytes with no index type.
std::uint32_t Mesh::GetIndex(const SubMesh& s, unsigned i) const
{
    if (m_Use16BitIndices)
    {
        std::uint16_t v;
        std::memcpy(&v, &m_IndexBuffer[s.firstByte + i * 2], 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, &m_IndexBuffer[s.firstByte + i * 4], 4);
    return v;
}

// The flags are added to those already set, so a change that still waits for upload is not
// forgotten. GetSharedVBO clears them once the data has gone to the device. Users are told at
// once, before any upload.
void Mesh::SetChannelsDirty(bool vertices, bool indices)
{
    m_VerticesDirty |= vertices;
    m_IndicesDirty |= indices;
    SendMessageToUsers(kOnDidModifyMesh);
}

// Tests indices the caller supplies, read as 16 or 32 bits according to flags. A count of zero
// passes without touching the pointer; with no vertices, one index is enough to fail.
bool Mesh::IndicesInRange(unsigned vertexCount, const void* indices, unsigned count, int flags)
{
    if (flags & kIndices16Bit)
    {
        const std::uint16_t* p = static_cast<const std::uint16_t*>(indices);
        for (unsigned i = 0; i < count; ++i)
            if (p[i] >= vertexCount)
                return false;
        return true;
    }
    const std::uint32_t* p = static_cast<const std::uint32_t*>(indices);
    for (unsigned i = 0; i < count; ++i)
        if (p[i] >= vertexCount)
            return false;
    return true;
}

// Tests the whole index buffer, all sub-meshes at once, against a vertex count that may not be set
// yet; SetVertices asks this before it shrinks the positions. The bytes are copied into a typed
// array so that the other overload can read them as integers.
bool Mesh::IndicesInRange(unsigned vertexCount) const
{
    if (m_IndexBuffer.empty())
        return true;
    const unsigned count = GetIndexCount();
    if (m_Use16BitIndices)
    {
        std::vector<std::uint16_t> copy(count);
        std::memcpy(copy.data(), m_IndexBuffer.data(), count * 2);
        return IndicesInRange(vertexCount, copy.data(), count, kIndices16Bit);
    }
    std::vector<std::uint32_t> copy(count);
    std::memcpy(copy.data(), m_IndexBuffer.data(), count * 4);
    return IndicesInRange(vertexCount, copy.data(), count, 0);
}

// Replaces the positions. All refusals come before the first change, so a failed call leaves the
// mesh as it was.
bool Mesh::SetVertices(const Vector3f* data, unsigned count)
{
    // With an unchanged count the other channels and the indices still fit, so only the values are
    // replaced. The bounds are not recomputed here; that takes a call to RecalculateBounds.
    if (count == m_Vertices.size())
    {
        if (count)
            std::copy(data, data + count, m_Vertices.begin());
        SetChannelsDirty(true, false);
        MarkCollisionStale();
        return true;
    }
    if (count >= kMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return false;
    }
    // If the highest index in use is 9, at least 10 positions are needed; fewer would leave
    // triangles pointing past the array.
    if (!IndicesInRange(count))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                    "the triangles array.");
        return false;
    }
    // Recorded before the assignment below. Bounds are computed here only when the mesh had no
    // positions before; later changes of size keep the existing bounds.
    const bool wasEmpty = m_Vertices.empty();
    // The other channels follow the new count, since each must stay as long as the positions. New
    // vertices get zero UVs and white colours, while skin, tangents and normals repeat the last
    // entry, which avoids zero-length directions and weightless skin where the last entry is
    // sound.
    ResizeChannel(m_UV, count, Vector2f(0, 0));
    ResizeChannel(m_UV1, count, Vector2f(0, 0));
    ResizeChannel(m_Colors, count, ColorRGBA32(255, 255, 255, 255));
    ResizeChannelWithLast(m_Skin, count);
    ResizeChannelWithLast(m_Tangents, count);
    ResizeChannelWithLast(m_Normals, count);
    m_Vertices.assign(data, data + count);
    if (wasEmpty)
        RecalculateBounds();
    SetChannelsDirty(true, true);
    MarkCollisionStale();
    return true;
}

namespace
{
// Shared body of the setters whose input type equals the stored type. The count must match the
// number of positions exactly, so positions have to be set first; a mismatch keeps the old channel
// and logs the caller's message.
template <class T>
bool SetChannel(std::vector<T>& channel, const T* data, int count, size_t vertexCount, const char* message, Mesh& mesh)
{
    if (data == nullptr || count == 0)
    {
        channel.clear();
        return true;
    }
    if (size_t(count) != vertexCount || count < 0)
    {
        ErrorString(message);
        return false;
    }
    channel.assign(data, data + count);
    mesh.SetChannelsDirty(true, false);
    return true;
}
}  // namespace

bool Mesh::SetUV(const Vector2f* data, int count)
{
    return SetChannel(m_UV, data, count, m_Vertices.size(),
                      "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                      *this);
}

bool Mesh::SetUV1(const Vector2f* data, int count)
{
    return SetChannel(m_UV1, data, count, m_Vertices.size(),
                      "Mesh.uv2 is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
                      *this);
}

bool Mesh::SetNormals(const Vector3f* data, int count)
{
    return SetChannel(m_Normals, data, count, m_Vertices.size(),
                      "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                      "array.",
                      *this);
}

bool Mesh::SetTangents(const Vector4f* data, int count)
{
    return SetChannel(m_Tangents, data, count, m_Vertices.size(),
                      "Mesh.tangents is out of bounds. The supplied array needs to be the same size as the "
                      "Mesh.vertices array.",
                      *this);
}

// Has its own body because the input is floating-point colour and the mesh stores 8-bit
// components, so each item is converted.
bool Mesh::SetColors(const ColorRGBAf* data, int count)
{
    if (data == nullptr || count == 0)
    {
        m_Colors.clear();
        return true;
    }
    if (count < 0 || size_t(count) != m_Vertices.size())
    {
        ErrorString("Mesh.colors is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
                    "array.");
        return false;
    }
    // The existing storage is resized and then overwritten in full, so no earlier colour remains.
    m_Colors.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        m_Colors[size_t(i)] = ConvertColorToRGBA32(data[i]);
    SetChannelsDirty(true, false);
    return true;
}

// Replaces the indices of one sub-mesh inside the shared buffer. All checks come first and a
// failed one leaves the mesh unchanged. Then the sub-mesh's byte range is resized, the sub-meshes
// behind it are shifted, the indices are written in the mesh's own width, and the derived counts,
// vertex range and bounds are rebuilt from what was stored.
bool Mesh::SetIndices(const void* indices, unsigned count, unsigned subMesh, int flags)
{
    if (count != 0 && indices == nullptr)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    const bool strip = (flags & kIndicesStrip) != 0;
    // Only lists need whole triples. A strip may have any length; below three indices it simply
    // has no triangles.
    if (!strip && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!IndicesInRange(unsigned(m_Vertices.size()), indices, count, flags))
    {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }

    // The shifting below works out each later start from the sub-mesh before it, which gives
    // correct offsets only when the ranges already follow each other.
    if (!SubMeshesAreBackToBack())
    {
        ErrorString("Failed setting triangles. The sub-meshes do not follow each other in the index buffer.");
        return false;
    }
    const unsigned s = m_Use16BitIndices ? 2 : 4;
    SubMesh& target = m_SubMeshes[subMesh];
    const size_t oldBytes = size_t(target.indexCount) * s;
    const size_t newBytes = size_t(count) * s;
    // Byte offsets are 32-bit in the sub-mesh records.
    if (std::uint64_t(m_IndexBuffer.size()) - oldBytes + newBytes > 0xffffffffu)
    {
        ErrorString("Failed setting triangles. The mesh cannot hold that many indices.");
        return false;
    }
    // Only the length of the range matters in the next step, since all its bytes are rewritten
    // afterwards. Replacing 6 two-byte indices at byte 0 by 9 inserts 6 bytes at byte 12, and the
    // next sub-mesh then moves from 12 to 18.
    const size_t start = target.firstByte;
    if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + start + oldBytes, newBytes - oldBytes, 0);
    else if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + start, m_IndexBuffer.begin() + start + (oldBytes - newBytes));
    target.indexCount = count;
    // The code here tests this field only for being non-zero.
    target.isTriStrip = strip ? 2 : 0;
    // Must go in ascending order, because each start depends on the start just computed before it.
    for (size_t i = subMesh + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + m_SubMeshes[i - 1].indexCount * s;

    // Taken after the insert or erase, which may have moved the buffer's storage.
    std::uint8_t* dest = m_IndexBuffer.data() + target.firstByte;
    for (unsigned i = 0; i < count; ++i)
    {
        // The width of the input and the width of the mesh are independent: 32-bit input may go to
        // a 16-bit mesh and the reverse. Each value was checked against the vertex count above.
        const std::uint32_t value = (flags & kIndices16Bit) ? static_cast<const std::uint16_t*>(indices)[i]
                                                            : static_cast<const std::uint32_t*>(indices)[i];
        if (s == 2)
        {
            const std::uint16_t v16 = std::uint16_t(value);
            std::memcpy(dest + i * 2, &v16, 2);
        }
        else
            std::memcpy(dest + i * 4, &value, 4);
    }

    if (!strip)
        target.triangleCount = count / 3;
    else
    {
        // Read back through GetIndex so that the strip is counted in one width, whatever width the
        // caller used.
        std::vector<std::uint32_t> stored(count);
        for (unsigned i = 0; i < count; ++i)
            stored[i] = GetIndex(target, i);
        target.triangleCount = CountStripTriangles(stored.data(), count);
    }
    // Both calls read the stored indices through the sub-mesh record, so they come after the bytes
    // and indexCount are final.
    RecalculateSubMeshVertexRange(subMesh);
    RecalculateSubMeshBounds(subMesh);
    SetChannelsDirty(false, true);
    if (flags & kIndicesRebuildCollision)
        RecalculateCollisionTriangles();
    return true;
}

// Signed input is read as unsigned further down, so a negative index such as -1 becomes 4294967295
// and is refused as out of range.
bool Mesh::SetTriangles(const std::int32_t* indices, unsigned count, unsigned subMesh, bool strip)
{
    return SetIndices(indices, count, subMesh, kIndicesRebuildCollision | (strip ? kIndicesStrip : 0));
}

bool Mesh::SetIndicesUInt16(const std::uint16_t* indices, unsigned count, unsigned subMesh, bool strip)
{
    return SetIndices(indices, count, subMesh, kIndices16Bit | kIndicesRebuildCollision | (strip ? kIndicesStrip : 0));
}

// Removes sub-meshes from the end or adds empty ones there, and keeps them back to back in the
// index buffer either way.
void Mesh::SetSubMeshCount(unsigned count)
{
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    // Cutting the buffer at a sub-mesh's start removes exactly the later ones only if the ranges
    // are in order; otherwise it would take bytes that remaining sub-meshes use.
    if (!SubMeshesAreBackToBack())
    {
        ErrorString("Failed setting the sub-mesh count. The sub-meshes do not follow each other in the index buffer.");
        return;
    }
    if (count < m_SubMeshes.size())
    {
        // The first removed sub-mesh marks the cut: with starts at 0, 12 and 18 and a new count of
        // 1, the buffer keeps 12 bytes. It must be read before the list shrinks.
        m_IndexBuffer.resize(m_SubMeshes[count].firstByte);
        m_SubMeshes.resize(count);
        return;
    }
    while (m_SubMeshes.size() < count)
    {
        SubMesh s;
        // An empty sub-mesh starts at the end of the buffer, which is the place
        // SubMeshesAreBackToBack expects.
        s.firstByte = std::uint32_t(m_IndexBuffer.size());
        m_SubMeshes.push_back(s);
    }
}

// Finds the span from the lowest to the highest vertex used: indices 7, 3 and 5 give a first
// vertex of 3 and a count of 5, although only three vertices are used.
void Mesh::RecalculateSubMeshVertexRange(unsigned i)
{
    SubMesh& s = m_SubMeshes[i];
    // Without this exit the starting values would survive the loop and give 0 - 0xffffffff + 1,
    // which is 2 in 32 bits, as the count of an empty sub-mesh.
    if (s.indexCount == 0)
    {
        s.firstVertex = 0;
        s.vertexCount = 0;
        return;
    }
    std::uint32_t lo = 0xffffffffu, hi = 0;
    for (unsigned k = 0; k < s.indexCount; ++k)
    {
        const std::uint32_t v = GetIndex(s, k);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    s.firstVertex = lo;
    s.vertexCount = hi - lo + 1;
}

// Encloses the vertices the sub-mesh refers to and skips indices past the positions. Sends no
// message, so ComputeBounds can call it for each sub-mesh without one message apiece.
void Mesh::ComputeSubMeshBounds(unsigned i)
{
    SubMesh& s = m_SubMeshes[i];
    MinMaxAABB box;
    bool any = false;
    for (unsigned k = 0; k < s.indexCount; ++k)
    {
        const std::uint32_t v = GetIndex(s, k);
        if (v < m_Vertices.size())
        {
            box.Encapsulate(m_Vertices[v]);
            any = true;
        }
    }
    ToAABB(box, any, s.localAABB);
}

// The mesh's box takes in all positions, including those no triangle uses, so it can be larger
// than the sub-mesh boxes together.
void Mesh::ComputeBounds()
{
    MinMaxAABB box;
    for (const Vector3f& v : m_Vertices)
        box.Encapsulate(v);
    ToAABB(box, !m_Vertices.empty(), m_LocalAABB);
    for (unsigned i = 0; i < m_SubMeshes.size(); ++i)
        ComputeSubMeshBounds(i);
}

// Recomputes the mesh's box and those of its sub-meshes, then sends users a single message once
// all are final.
void Mesh::RecalculateBounds()
{
    ComputeBounds();
    SendMessageToUsers(kOnDidModifyMeshBounds);
}

// Updates one sub-mesh's box; the box of the whole mesh is not changed.
void Mesh::RecalculateSubMeshBounds(unsigned subMesh)
{
    ComputeSubMeshBounds(subMesh);
    SendMessageToUsers(kOnDidModifyMeshBounds);
}

// Replaces only the mesh's box and leaves the sub-mesh boxes alone. One infinite or NaN component
// refuses the whole box. A later RecalculateBounds overwrites what was set here.
void Mesh::SetBounds(const AABB& bounds)
{
    const Vector3f& c = bounds.GetCenter();
    const Vector3f& e = bounds.GetExtent();
    if (!IsFinite(c.x) || !IsFinite(c.y) || !IsFinite(c.z) || !IsFinite(e.x) || !IsFinite(e.y) || !IsFinite(e.z))
    {
        ErrorString("Mesh.bounds must be finite. The bounds are left as they were.");
        return;
    }
    m_LocalAABB = bounds;
    SendMessageToUsers(kOnDidModifyMeshBounds);
}

void Mesh::Clear()
{
    // Leaves one empty sub-mesh, as the constructor does, so indices can be set again straight
    // away.
    m_SubMeshes.assign(1, SubMesh());
    m_Use16BitIndices = 1;
    m_IndexBuffer.clear();
    m_Vertices.clear();
    m_UV.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_Tangents.clear();
    m_Normals.clear();
    m_Skin.clear();
    m_CollisionTriangles.clear();
    m_CollisionVertexCount = 0;
    SetChannelsDirty(true, true);
    MarkCollisionStale();
}

// Looks at each run of three neighbouring indices and counts those with three different ones. The
// strip 0 1 2 2 3 has the runs 0 1 2, 1 2 2 and 2 2 3, so the answer is 1. Writing the test as k +
// 2 < count keeps counts of 0 and 1 from wrapping.
unsigned CountStripTriangles(const std::uint16_t* indices, unsigned count)
{
    unsigned triangles = 0;
    for (unsigned k = 0; k + 2 < count; ++k)
    {
        const unsigned a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

// The same count for 32-bit indices. It must skip the same runs as AppendStripAsTriangles, or a
// sub-mesh's triangleCount would differ from the triangles it expands to.
unsigned CountStripTriangles(const std::uint32_t* indices, unsigned count)
{
    unsigned triangles = 0;
    for (unsigned k = 0; k + 2 < count; ++k)
    {
        const std::uint32_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a != b && a != c && b != c)
            ++triangles;
    }
    return triangles;
}

// Turns a strip into a list with consistent winding by swapping the first two indices of every odd
// run: 0 1 2 3 becomes 0 1 2 and 2 1 3. The results go after what out already holds.
void AppendStripAsTriangles(const std::uint32_t* indices, unsigned count, std::vector<std::uint32_t>& out)
{
    // An upper bound: a strip has fewer runs than indices, and runs with a repeated index are left
    // out.
    out.reserve(out.size() + size_t(count) * 3);
    for (unsigned k = 0; k + 2 < count; ++k)
    {
        const std::uint32_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a == b || a == c || b == c)
            continue;
        // The parity is that of the position in the strip, so skipped runs count too; counting
        // only emitted triangles would flip the winding after a run with a repeated index.
        if (k % 2 == 0)
            out.insert(out.end(), {a, b, c});
        else
            out.insert(out.end(), {b, a, c});
    }
}

// Adds one sub-mesh's triangles as a list, expanding a strip if needed. A bad sub-mesh number logs
// an error and leaves out unchanged.
void Mesh::AppendTriangles(std::vector<std::uint32_t>& out, unsigned subMesh) const
{
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& s = m_SubMeshes[subMesh];
    std::vector<std::uint32_t> indices(s.indexCount);
    for (unsigned k = 0; k < s.indexCount; ++k)
        indices[k] = GetIndex(s, k);
    if (s.isTriStrip)
        AppendStripAsTriangles(indices.data(), s.indexCount, out);
    else
        out.insert(out.end(), indices.begin(), indices.end());
}

// Joins the triangles of all sub-meshes in list order; the borders between them are not kept.
void Mesh::GetTriangles(std::vector<std::uint32_t>& out) const
{
    out.clear();
    for (unsigned i = 0; i < m_SubMeshes.size(); ++i)
        AppendTriangles(out, i);
}

// The output is cleared first, so a bad sub-mesh number gives an empty result, not the caller's
// old contents.
void Mesh::GetSubMeshTriangles(std::vector<std::uint32_t>& out, unsigned subMesh) const
{
    out.clear();
    AppendTriangles(out, subMesh);
}

// Takes effect only while there are no indices. Stored bytes are not converted, and reading them
// in another width would give different indices; on a filled buffer the call silently does
// nothing.
void Mesh::SetUse16BitIndices(bool use16Bit)
{
    if (m_IndexBuffer.empty())
        m_Use16BitIndices = use16Bit ? 1 : 0;
}

unsigned Mesh::GetIndexCount() const
{
    return unsigned(m_IndexBuffer.size() / (m_Use16BitIndices ? 2 : 4));
}

// The caller must pass a valid sub-mesh number. The pointer leads into the mesh's own buffer and
// lasts only until the indices change; the width of the items is that of the mesh.
const std::uint8_t* Mesh::GetSubMeshIndices(unsigned subMesh) const
{
    return m_IndexBuffer.data() + m_SubMeshes[subMesh].firstByte;
}

// Positions are always reported, even when there are none. UV1 is reported only if the mesh has
// its own, although FillVertexBufferData can serve it from the first set.
std::uint32_t Mesh::GetAvailableChannels() const
{
    std::uint32_t mask = kChannelMaskVertex;
    if (!m_Normals.empty())
        mask |= kChannelMaskNormal;
    if (!m_Colors.empty())
        mask |= kChannelMaskColor;
    if (!m_UV.empty())
        mask |= kChannelMaskUV0;
    if (!m_UV1.empty())
        mask |= kChannelMaskUV1;
    if (!m_Tangents.empty())
        mask |= kChannelMaskTangent;
    return mask;
}

// Returns skin data in a layout that depends on the argument: full influences for 4, pairs for 2,
// and a bare bone index for any other value. The two reduced forms are built on first request and
// kept; the pointer belongs to the mesh. Null means the mesh has no skin.
const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_TwoBoneCache.empty())
        {
            // One entry more than there are vertices; it is filled after the loop.
            m_TwoBoneCache.resize(m_Skin.size() + 1);
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& in = m_Skin[i];
                BoneInfluence2& out = m_TwoBoneCache[i];
                out.boneIndex[0] = in.boneIndex[0];
                out.boneIndex[1] = in.boneIndex[1];
                // The first two influences are kept as they stand, without looking for the
                // largest, and scaled to sum to 1: weights 0.5 and 0.3 become 0.625 and 0.375.
                const float sum = in.weight[0] + in.weight[1];
                // Weights that sum to nothing would become NaN: the first bone takes it all.
                if (sum > 0.0f && std::isfinite(sum))
                {
                    out.weight[0] = in.weight[0] * (1.0f / sum);
                    out.weight[1] = in.weight[1] * (1.0f / sum);
                }
                else
                {
                    out.weight[0] = 1.0f;
                    out.weight[1] = 0.0f;
                }
            }
            // The extra entry has no weight but names a bone the skin really uses, so reading one
            // item past the last vertex still finds a valid index.
            BoneInfluence2& last = m_TwoBoneCache.back();
            last.weight[0] = last.weight[1] = 0.0f;
            last.boneIndex[0] = m_Skin[0].boneIndex[0];
            last.boneIndex[1] = m_Skin[0].boneIndex[1];
        }
        return m_TwoBoneCache.data();
    }
    if (m_OneBoneCache.empty())
    {
        m_OneBoneCache.resize(m_Skin.size() + 1);
        for (size_t i = 0; i < m_Skin.size(); ++i)
            m_OneBoneCache[i] = m_Skin[i].boneIndex[0];
        // Here the extra entry repeats the last vertex's bone.
        m_OneBoneCache.back() = m_Skin.back().boneIndex[0];
    }
    return m_OneBoneCache.data();
}

// Describes the requested channels for an upload by pointing into the mesh's own arrays, so the
// description is valid only until those change. Requested channels the mesh cannot supply are
// reported in missing and keep a null pointer; empty positions also give null but are not
// reported.
void Mesh::FillVertexBufferData(VertexBufferData& d, std::uint32_t channels, std::uint32_t& missing)
{
    missing = 0;
    d = VertexBufferData();
    d.indices = m_IndexBuffer.empty() ? nullptr : m_IndexBuffer.data();
    d.bytesPerIndex = m_Use16BitIndices ? 2 : 4;
    d.indexCount = int(GetIndexCount());
    d.vertexCount = int(m_Vertices.size());
    if (channels & kChannelMaskVertex)
        d.channelData[0] = m_Vertices.empty() ? nullptr : m_Vertices.data();
    if (channels & kChannelMaskTangent)
    {
        if (m_Tangents.empty())
            missing |= kChannelMaskTangent;
        else
        {
            d.channelData[5] = m_Tangents.data();
            d.channelStrides[5] = 16;
        }
    }
    if (channels & kChannelMaskNormal)
    {
        if (m_Normals.empty())
            missing |= kChannelMaskNormal;
        else
        {
            d.channelData[1] = m_Normals.data();
            d.channelStrides[1] = 12;
        }
    }
    if (channels & kChannelMaskUV0)
    {
        if (m_UV.empty())
            missing |= kChannelMaskUV0;
        else
        {
            d.channelData[3] = m_UV.data();
            d.channelStrides[3] = 8;
        }
    }
    if (channels & kChannelMaskUV1)
    {
        // A mesh without a second UV set offers the first in its place, so UV1 is missing only
        // when both are empty.
        const std::vector<Vector2f>& source = !m_UV1.empty() ? m_UV1 : m_UV;
        if (source.empty())
            missing |= kChannelMaskUV1;
        else
        {
            d.channelData[4] = const_cast<Vector2f*>(source.data());
            d.channelStrides[4] = 8;
        }
    }
    if (channels & kChannelMaskColor)
    {
        // A request for colours on a mesh without them fills the channel with white. The fill
        // stays in the mesh, so GetAvailableChannels reports colours from then on. With no
        // vertices it remains empty and counts as missing.
        if (m_Colors.empty())
            m_Colors.assign(m_Vertices.size(), ColorRGBA32(255, 255, 255, 255));
        if (m_Colors.empty())
            missing |= kChannelMaskColor;
        else
        {
            d.channelData[2] = m_Colors.data();
            d.channelStrides[2] = 4;
        }
    }
}

// The device draws 16-bit indices: 32-bit ones go as a 16-bit copy when they all fit, else the
// mesh is not drawn (logged once per change).
const VertexBufferData& Mesh::IndexDataForDevice(VertexBufferData& d)
{
    // This result outlives the call: GetSharedVBO consults it later, when nothing has changed and
    // no conversion is run.
    m_IndicesUndrawable = false;
    m_DeviceIndices.clear();
    if (m_Use16BitIndices)
        return d;
    const unsigned count = GetIndexCount();
    m_DeviceIndices.resize(count);
    for (unsigned i = 0; i < count; ++i)
    {
        std::uint32_t v;
        std::memcpy(&v, &m_IndexBuffer[size_t(i) * 4], 4);
        // The value 65535 still fits. One larger index rules out the whole mesh, and clearing the
        // pointer and the count in the description keeps the unconverted 32-bit indices from being
        // uploaded.
        if (v > 0xffff)
        {
            m_DeviceIndices.clear();
            m_IndicesUndrawable = true;
            ErrorStringObject(std::string("Mesh '") + GetName() +
                                  "' has indices over 65535, which the device cannot draw; it is skipped.",
                              GetInstanceID());
            d.indices = nullptr;
            d.indexCount = 0;
            return d;
        }
        m_DeviceIndices[i] = std::uint16_t(v);
    }
    // Points into a member rather than a local array, so the indices still exist when the caller
    // passes the description on.
    d.indices = m_DeviceIndices.empty() ? nullptr : m_DeviceIndices.data();
    d.bytesPerIndex = 2;
    return d;
}

// Gives the mesh's own device buffer, holding at least the wanted channels, and uploads only what
// is out of date. Null means there is nothing to draw or the indices cannot be drawn.
VBO* Mesh::GetSharedVBO(std::uint32_t wanted, std::uint32_t& missing)
{
    // This exit does not write missing, so callers set it beforehand, as Awake does.
    if (m_IndexBuffer.empty() || m_VBO == nullptr)
        return nullptr;
    // Channels add up over time: a request for normals followed by one for colours uploads both,
    // and a later request for either needs no upload. Otherwise two passes with different needs
    // would refill the buffer in turn.
    const std::uint32_t all = wanted | m_UploadedChannels;
    // A lost device buffer is refilled as if the mesh had changed.
    const bool lost = m_VBO->IsVertexBufferLost();
    if (!m_VerticesDirty && !m_IndicesDirty && all == m_UploadedChannels && !lost)
    {
        // The stored mask covers all uploaded channels, so it is narrowed to those this caller
        // asked for.
        missing = m_MissingChannels & wanted;
        return m_IndicesUndrawable ? nullptr : m_VBO;
    }
    VertexBufferData d;
    std::uint32_t stillMissing = 0;
    FillVertexBufferData(d, all, stillMissing);
    if (m_VerticesDirty || all != m_UploadedChannels || lost)
        m_VBO->UpdateVertexData(d);
    // Indices do not depend on the channels, so a request for a new channel alone refills only the
    // vertex side.
    if (m_IndicesDirty || lost)
        m_VBO->UpdateIndexData(IndexDataForDevice(d));
    m_UploadedChannels = all;
    // Cleared only after both updates, which decide by these flags what to send.
    m_VerticesDirty = m_IndicesDirty = false;
    m_MissingChannels = stillMissing;
    missing = stillMissing & wanted;
    return m_IndicesUndrawable ? nullptr : m_VBO;
}

// Fills a buffer the caller supplies, always in full. The mesh's dirty flags and uploaded channels
// stay untouched, since they describe its own buffer only. False means that there was nothing to
// upload or that the indices cannot be drawn.
bool Mesh::UploadToVBO(std::uint32_t channels, std::uint32_t& missing, VBO* vbo)
{
    if (m_IndexBuffer.empty() || vbo == nullptr)
        return false;
    VertexBufferData d;
    FillVertexBufferData(d, channels, missing);
    vbo->UpdateVertexData(d);
    vbo->UpdateIndexData(IndexDataForDevice(d));
    return !m_IndicesUndrawable;
}

void Mesh::CopyTransformed(const Matrix4x4f& matrix, Mesh& dest)
{
    dest.m_Vertices.resize(m_Vertices.size());
    if (!m_Vertices.empty())
        TransformPoints3x4(matrix, m_Vertices.data(), dest.m_Vertices.data(), int(m_Vertices.size()));
    Matrix4x4f inverse;
    InvertMatrix4x4Full(matrix, inverse);
    // Normals go through the inverse transpose of the upper 3x3.
    auto normalTransform = [&inverse](const Vector3f& n) {
        // Get is read with row and column exchanged, which applies the transpose. For a scale of 2
        // along x, the normal (1, 1, 0) becomes (0.5, 1, 0) and, once normalized, about (0.447,
        // 0.894, 0), which stays at right angles to the stretched surface.
        Vector3f r(inverse.Get(0, 0) * n.x + inverse.Get(1, 0) * n.y + inverse.Get(2, 0) * n.z,
                   inverse.Get(0, 1) * n.x + inverse.Get(1, 1) * n.y + inverse.Get(2, 1) * n.z,
                   inverse.Get(0, 2) * n.x + inverse.Get(1, 2) * n.y + inverse.Get(2, 2) * n.z);
        return NormalizeSafe(r);
    };
    dest.m_Normals.resize(m_Normals.size());
    for (size_t i = 0; i < m_Normals.size(); ++i)
        dest.m_Normals[i] = normalTransform(m_Normals[i]);
    dest.m_Tangents.resize(m_Tangents.size());
    for (size_t i = 0; i < m_Tangents.size(); ++i)
    {
        const Vector3f t = normalTransform(Vector3f(m_Tangents[i].x, m_Tangents[i].y, m_Tangents[i].z));
        dest.m_Tangents[i] = Vector4f(t.x, t.y, t.z, m_Tangents[i].w);
    }
    dest.m_Use16BitIndices = m_Use16BitIndices;
    dest.m_IndexBuffer = m_IndexBuffer;
    dest.m_SubMeshes = m_SubMeshes;
    dest.m_Skin = m_Skin;
    dest.m_UV = m_UV;
    dest.m_UV1 = m_UV1;
    dest.m_Colors = m_Colors;
    dest.m_LocalAABB = m_LocalAABB;
    dest.m_CollisionVertexCount = m_CollisionVertexCount;
    dest.m_CollisionTriangles = m_CollisionTriangles;
    // Comes after all arrays are in place, because users of the destination are told at once and
    // may read it.
    dest.SetChannelsDirty(true, true);
    dest.MarkCollisionStale();
}

// Gives the owner a mesh of its own: the one passed in if it already belongs to that owner, else a
// new copy, or a new empty mesh when none is passed. Null is returned only when the object cannot
// be created.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object* owner)
{
    const int ownerID = owner ? owner->GetInstanceID() : 0;
    // An owner ID of 0 means nobody, and unowned meshes carry 0 as well; without the second test a
    // call without an owner would return the shared mesh itself.
    if (mesh && mesh->GetOwner() == ownerID && ownerID != 0)
        return mesh;
    Mesh* copy = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    if (!copy)
        return nullptr;
    copy->Reset();
    if (mesh == nullptr)
    {
        copy->SetName(owner ? owner->GetName() : "");
    }
    else
    {
        // Copies what Transfer covers. The owner is not among those fields, so it is set
        // separately below, and the name is set after the copy, which would otherwise overwrite
        // it.
        CopySerialized(*mesh, *copy);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
    }
    copy->SetOwner(ownerID);
    // Has to come last: it marks the finished arrays dirty and uploads them.
    copy->Awake(4);
    return copy;
}

IMPLEMENT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)
