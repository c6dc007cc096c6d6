/*
 * Builds a collider's shape from a mesh asset, with Create choosing between the mesh's shared kit
 * mesh and a cooked copy. m_UsesSharedMesh records the choice, and ReleaseOwnKitMesh reads it so
 * that only copies go back to the kit. The setters store a value and rebuild through Create when
 * needed, while ReCreate puts the present kit mesh on a new shape if the scale still matches.
 * m_MeshUser links the collider to the mesh's users, and the mesh's delete message leads to
 * Cleanup.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

namespace
{
const std::uint32_t kSmoothSphereCollisions = 1;

void OnDidModifyMeshDelete(Object* receiver, int, MessageData&)
{
    // The cast holds because the handler is registered under this class's own ID.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}
} // namespace

MeshCollider::MeshCollider(BaseAllocator* allocator)
    : Collider(allocator),
      m_SmoothSphereCollisions(false),
      m_Convex(false),
      m_UsesSharedMesh(false),
      m_BuiltFromMesh(0),
      m_CookedScaleType(ScaleNone),
      m_MeshUser(this)
{
}

MeshCollider::~MeshCollider()
{
    m_MeshUser.RemoveFromList();
    // Has to run here: once this destructor is done, a virtual Cleanup reaches only the base
    // version, which does not release the collider's own kit mesh.
    Cleanup();
}

void MeshCollider::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidModifyMeshDelete, &OnDidModifyMeshDelete, 0);
}

void MeshCollider::Reset()
{
    Collider::Reset();
    // A mesh already chosen is kept; only an unset reference is filled from the MeshFilter on the
    // same game object.
    if (m_Mesh.GetInstanceID() == 0)
    {
        GameObject* go = GetGameObjectPtr();
        MeshFilter* filter = go != nullptr ? go->QueryComponent<MeshFilter>() : nullptr;
        if (filter != nullptr && filter->GetSharedMesh().GetInstanceID() != 0)
        {
            m_Mesh = filter->GetSharedMesh();
            if (IsActive())
                Create(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::Awake(int awakeMode)
{
    // Loading writes the fields without the setters, so the live shape is compared with them here
    // and rebuilt where it disagrees.
    if (m_Shape != nullptr)
    {
        if (m_Convex != (m_Shape->GetType() == PhysicsKit::kShapeConvex))
            SetConvex(m_Convex);
        // The shape is tested again because the rebuild in SetConvex can end without one.
        if (m_Shape != nullptr && m_SmoothSphereCollisions != ((m_Shape->GetMeshFlags() & kSmoothSphereCollisions) != 0))
            SetSmoothSphereCollisions(m_SmoothSphereCollisions);
        SetSharedMesh(m_Mesh);
    }
    Collider::Awake(awakeMode);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // The mesh last built from needs no second build. A stored ID of 0 means nothing was built, so
    // the call then goes through.
    if (mesh.GetInstanceID() == m_BuiltFromMesh && m_BuiltFromMesh != 0)
        return;
    m_Mesh = mesh;
    if (IsActive())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (m_Shape != nullptr)
        Create(nullptr);
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    // The old shape goes before m_UsesSharedMesh is changed below, since Cleanup needs the flag to
    // tell whether the old kit mesh is the collider's own.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == nullptr)
    {
        m_BuiltFromMesh = 0;
        return;
    }
    m_BuiltFromMesh = mesh->GetInstanceID();
    // Fewer than three indices make no triangle. The mesh still counts as built from, so setting
    // it again through SetSharedMesh does nothing.
    if (mesh->GetIndexCount() <= 2 || mesh->GetVertexCount() == 0)
        return;

    Matrix4x4f scale;
    const int transformType = GetTransform().GetWorldScaleMatrix(scale);
    // Kept for ScaleDiffersFromCooked, which lets ReCreate decide whether this kit mesh can be
    // used again.
    m_CookedScale = scale;
    m_CookedScaleType = transformType;
    PhysicsKit::TriangleMesh* triangles = nullptr;
    PhysicsKit::ConvexMesh* hull = nullptr;
    if ((transformType & (ScaleUniform | ScaleNonUniform)) != 0 || mesh->IsCollisionStale())
    {
        m_UsesSharedMesh = false;
        const KitCollisionMesh own = mesh->CreateKitMesh(m_Convex, scale, transformType);
        triangles = own.triangleMesh;
        hull = own.convexMesh;
    }
    else
    {
        m_UsesSharedMesh = true;
        if (m_Convex)
            hull = mesh->GetSharedConvexMesh();
        else
            triangles = mesh->GetSharedTriangleMesh();
    }
    if (triangles == nullptr && hull == nullptr)
        return;
    // The node leaves the list it may still be in before it joins this mesh's users.
    m_MeshUser.RemoveFromList();
    mesh->AddUser(m_MeshUser);
    CreateShapeFromKitMesh(triangles, hull, ignore);
    // A shape refused by the kit leaves a copy nobody holds.
    if (m_Shape == nullptr)
        ReleaseOwnKitMesh(triangles, hull);
}

void MeshCollider::CreateShapeFromKitMesh(PhysicsKit::TriangleMesh* triangles, PhysicsKit::ConvexMesh* hull,
                                          const Rigidbody* ignore)
{
    // One of the two pointers is expected to be set; a hull is taken first. The smooth flag is
    // added to the hull description's flags but replaces those of the triangle description.
    if (hull != nullptr)
    {
        PhysicsKit::ConvexShapeDesc desc;
        desc.convexMesh = hull;
        if (m_SmoothSphereCollisions)
            desc.meshFlags |= kSmoothSphereCollisions;
        FinalizeCreate(desc, true, ignore);
        return;
    }
    PhysicsKit::TriangleMeshShapeDesc desc;
    desc.triangleMesh = triangles;
    desc.meshFlags = m_SmoothSphereCollisions ? kSmoothSphereCollisions : 0;
    FinalizeCreate(desc, true, ignore);
}

void MeshCollider::ReleaseOwnKitMesh(PhysicsKit::TriangleMesh* triangles, PhysicsKit::ConvexMesh* hull)
{
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    // A shared kit mesh belongs to the mesh asset and must outlive this shape, as other colliders
    // may stand on it.
    if (m_UsesSharedMesh || sdk == nullptr)
        return;
    if (triangles != nullptr)
        sdk->ReleaseTriangleMesh(*triangles);
    if (hull != nullptr)
        sdk->ReleaseConvexMesh(*hull);
}

void MeshCollider::Cleanup()
{
    m_MeshUser.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    // Both pointers are read while the shape exists, and the kit mesh is released only after the
    // shape that uses it is gone.
    PhysicsKit::TriangleMesh* triangles = m_Shape->GetTriangleMesh();
    PhysicsKit::ConvexMesh* hull = m_Shape->GetConvexMesh();
    Collider::Cleanup();
    ReleaseOwnKitMesh(triangles, hull);
}

bool MeshCollider::ScaleDiffersFromCooked() const
{
    Matrix4x4f scale;
    const int kinds = ScaleUniform | ScaleNonUniform | ScaleNegative;
    const int type = GetTransform().GetWorldScaleMatrix(scale);
    // Only the three scale kinds are compared, other bits are ignored. After that each matrix
    // element may differ by up to 1e-5: 2 to 2.001 is a change, 2 to 2.000001 is not.
    if ((type & kinds) != (m_CookedScaleType & kinds))
        return true;
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(scale.GetPtr()[i] - m_CookedScale.GetPtr()[i]) > 1e-5f)
            return true;
    }
    return false;
}

// Moved under another parent: the same kit mesh on a new shape, with no cooking, unless the new
// parents scale it differently.
void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    if (ScaleDiffersFromCooked())
    {
        Create(nullptr);
        return;
    }
    PhysicsKit::TriangleMesh* triangles = m_Shape->GetTriangleMesh();
    PhysicsKit::ConvexMesh* hull = m_Shape->GetConvexMesh();
    // The base version is called on purpose: this class's Cleanup would also release the kit mesh
    // about to be used again and take the collider off the mesh's users.
    Collider::Cleanup();
    CreateShapeFromKitMesh(triangles, hull, nullptr);
    if (m_Shape == nullptr)
        ReleaseOwnKitMesh(triangles, hull);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    // One alignment after both bools puts the mesh reference on a boundary. m_BuiltFromMesh is not
    // transferred, which lets Awake notice that a loaded mesh differs from the built one.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_CLASS_HAS_INIT(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
