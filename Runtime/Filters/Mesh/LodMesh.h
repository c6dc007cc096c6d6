#pragma once
// Mesh: the geometry asset. Per-vertex channels, bind poses, an index buffer cut into sub-meshes
// (one per material) and bounds; edited by scripts and engine code, drawn through one device
// vertex buffer that it refreshes lazily, and it tells the components using it when its data,
// bounds or existence change.

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Utilities/IntrusiveList.h"

class IntermediateRenderer;
class MemoryStream;
class VBO;
struct MeshChannels;
struct VertexBufferData;
namespace PhysicsKit
{
class ConvexMesh;
class TriangleMesh;
}

// A cooked kit mesh of one of the two kinds; the caller of Mesh::CreateKitMesh owns it.
struct KitCollisionMesh
{
    PhysicsKit::TriangleMesh* triangleMesh = nullptr;
    PhysicsKit::ConvexMesh* convexMesh = nullptr;
    explicit operator bool() const { return triangleMesh != nullptr || convexMesh != nullptr; }
};

// Channel mask bits, in interleaving order.
enum VertexChannelMask
{
    kChannelMaskVertex = 1,
    kChannelMaskNormal = 2,
    kChannelMaskColor = 4,
    kChannelMaskUV0 = 8,
    kChannelMaskUV1 = 16,
    kChannelMaskTangent = 32
};

struct SubMesh
{
    std::uint32_t firstByte = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t isTriStrip = 0;
    std::uint32_t triangleCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoneInfluence
{
    float weight[4] = {0, 0, 0, 0};
    std::int32_t boneIndex[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BoneInfluence2
{
    float weight[2];
    std::int32_t boneIndex[2];
};

// Index flags of Mesh::SetIndices.
enum
{
    kIndices16Bit = 1,
    kIndicesStrip = 2,
    kIndicesRebuildCollision = 4
};

class Mesh : public NamedObject
{
    REGISTER_DERIVED_CLASS(Mesh, NamedObject, 43)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kMaxVertexCount = 65536 };

    explicit Mesh(BaseAllocator* allocator);
    ~Mesh() override;

    // Validates what came from a file (ranges, channels, indices), then fills the device buffer.
    void Awake(int awakeMode) override;
    // Cooks the collision meshes that m_MeshUsageFlags asks for (4 triangles, 2 convex).
    void ThreadAwake() override;
    bool SkipsReferenceTracing() const override { return true; }

    // Editing; each returns true when it changed the mesh.
    bool SetVertices(const Vector3f* data, unsigned count);
    bool SetUV(const Vector2f* data, int count);
    bool SetUV1(const Vector2f* data, int count);
    bool SetNormals(const Vector3f* data, int count);
    bool SetTangents(const Vector4f* data, int count);
    bool SetColors(const ColorRGBAf* data, int count);
    bool SetIndices(const void* indices, unsigned count, unsigned subMesh, int flags);
    bool SetTriangles(const std::int32_t* indices, unsigned count, unsigned subMesh, bool strip);
    bool SetIndicesUInt16(const std::uint16_t* indices, unsigned count, unsigned subMesh, bool strip);
    void SetSubMeshCount(unsigned count);
    void SetBounds(const AABB& bounds);
    void Clear();
    void SetChannelsDirty(bool vertices, bool indices);
    void RecalculateBounds();
    void RecalculateSubMeshBounds(unsigned subMesh);
    // Every index of the set (at the given width) below vertexCount; an empty set passes.
    static bool IndicesInRange(unsigned vertexCount, const void* indices, unsigned count, int flags);
    bool IndicesInRange(unsigned vertexCount) const;

    // Reading.
    unsigned GetVertexCount() const { return unsigned(m_Vertices.size()); }
    unsigned GetSubMeshCount() const { return unsigned(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(unsigned i) const { return m_SubMeshes[i]; }
    void GetTriangles(std::vector<std::uint32_t>& out) const;
    void GetSubMeshTriangles(std::vector<std::uint32_t>& out, unsigned subMesh) const;
    void AppendTriangles(std::vector<std::uint32_t>& out, unsigned subMesh) const;
    unsigned GetIndexCount() const;
    // The layout every edit relies on: sub-meshes lie in the index buffer in list order without
    // gaps, the first at byte 0, each next one where the one before ends, the last ending with the
    // buffer.
    bool SubMeshesAreBackToBack() const;
    const std::uint8_t* GetSubMeshIndices(unsigned subMesh) const;
    std::uint32_t GetAvailableChannels() const;
    const void* GetSkinInfluence(int bonesPerVertex);
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    bool Uses16BitIndices() const { return m_Use16BitIndices != 0; }
    // Changes the index width of an empty index buffer only.
    void SetUse16BitIndices(bool use16Bit);
    // The packing level the mesh is stored with (0: plain; 1 to 3: packed channels).
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = std::uint8_t(level < 0 ? 0 : level > 255 ? 255 : level); }

    // Drawing.
    VBO* GetSharedVBO(std::uint32_t wantedChannels, std::uint32_t& missingChannels);
    void FillVertexBufferData(VertexBufferData& data, std::uint32_t channels, std::uint32_t& missingChannels);
    bool UploadToVBO(std::uint32_t channels, std::uint32_t& missingChannels, VBO* vbo);

    void CopyTransformed(const Matrix4x4f& matrix, Mesh& destination);

    // Physics collision data: a triangle list of its own, cooked into kit meshes. Transform flags
    // are a transform's scale kind (2 or 4: the positions go through the matrix's 3x3 part first;
    // 8: the triangles flip).
    void RecalculateCollisionTriangles();
    // False, naming the mesh in an error when its collision data is inconsistent, when there is
    // nothing to cook or the cooker refuses.
    bool CookCollisionMesh(bool convex, const Matrix4x4f& transform, int transformFlags, MemoryStream& out) const;
    KitCollisionMesh CreateKitMesh(bool convex, const Matrix4x4f& transform, int transformFlags) const;
    // The unscaled kit meshes, cooked on first request and kept until the mesh goes; null when
    // cooking fails (the next request tries again).
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh();
    PhysicsKit::ConvexMesh* GetSharedConvexMesh();
    // The shared kit meshes no longer match the data: colliders cook their own.
    bool IsCollisionStale() const { return m_CollisionStale; }
    const std::vector<std::uint32_t>& GetCollisionTriangles() const { return m_CollisionTriangles; }
    int GetCollisionVertexCount() const { return m_CollisionVertexCount; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }

    // Users are told about changes ("OnDidModifyMesh", "OnDidModifyMeshBounds",
    // "OnDidModifyMeshDelete"); each user links and unlinks its own node.
    void AddUser(ListNode<Object>& node) { m_Users.PushBack(node); }
    // Intermediate renderers drawing the mesh; each is told when the mesh is destroyed.
    void AddIntermediateUser(ListNode<IntermediateRenderer>& node) { m_IntermediateUsers.PushBack(node); }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }

    // The raw index buffer and sub-mesh records, for code that fills a mesh in place and then
    // calls SetChannelsDirty (generated text meshes, tests of loaded data).
    std::vector<std::uint8_t>& GetIndexBuffer() { return m_IndexBuffer; }
    std::vector<SubMesh>& GetSubMeshes() { return m_SubMeshes; }

    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UV;
    std::vector<Vector2f> m_UV1;
    std::vector<Vector3f> m_Normals;
    std::vector<Vector4f> m_Tangents;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<BoneInfluence> m_Skin;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<std::uint32_t> m_CollisionTriangles;

private:
    void SendMessageToUsers(const class MessageIdentifier& message);
    void MarkCollisionStale();
    void AwakeCollision(int awakeMode);
    void ReleaseCollisionMeshes();
    void RecalculateSubMeshVertexRange(unsigned subMesh);
    void ComputeSubMeshBounds(unsigned subMesh);
    void ComputeBounds();
    // Index i of sub-mesh s at the mesh's width.
    std::uint32_t GetIndex(const SubMesh& subMesh, unsigned i) const;
    void ValidateLoadedData();
    void RepackSubMeshes();
    void CopyChannelsOut(MeshChannels& channels) const;
    void CopyChannelsIn(MeshChannels& channels);
    const VertexBufferData& IndexDataForDevice(VertexBufferData& data);

    std::int32_t m_Use16BitIndices;
    std::vector<SubMesh> m_SubMeshes;
    std::uint8_t m_MeshCompression;
    std::vector<std::uint8_t> m_IndexBuffer;
    AABB m_LocalAABB;
    std::int32_t m_CollisionVertexCount;
    std::int32_t m_MeshUsageFlags;

    std::vector<BoneInfluence2> m_TwoBoneCache;
    std::vector<std::int32_t> m_OneBoneCache;
    IntrusiveList m_Users;
    IntrusiveList m_IntermediateUsers;
    int m_Owner;
    VBO* m_VBO;
    std::uint32_t m_UploadedChannels;
    std::uint32_t m_MissingChannels;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
    // A 16-bit copy of 32-bit indices for the device; empty when they are 16-bit or do not fit.
    std::vector<std::uint16_t> m_DeviceIndices;
    bool m_IndicesUndrawable;

    // Each kind: null, a stream cooked on the loading thread, or the kit mesh.
    PhysicsKit::TriangleMesh* m_SharedTriangleMesh;
    PhysicsKit::ConvexMesh* m_SharedConvexMesh;
    MemoryStream* m_PendingTriangleStream;
    MemoryStream* m_PendingConvexStream;
    std::uint32_t m_CollisionSDKGeneration;  // of the SDK the shared meshes belong to
    bool m_CollisionStale;
};

// Strips: windows whose three indices differ.
unsigned CountStripTriangles(const std::uint16_t* indices, unsigned count);
unsigned CountStripTriangles(const std::uint32_t* indices, unsigned count);
void AppendStripAsTriangles(const std::uint32_t* indices, unsigned count, std::vector<std::uint32_t>& out);

// The owner's own copy of the mesh (null: a new empty mesh named after the owner).
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object* owner);

DECLARE_REGISTER_CLASS(Mesh);
