/*
 * Pushes one mesh reference to the mesh renderer and the mesh particle emitter on the same game
 * object. SetSharedMesh stores the reference and passes it on unconditionally.
 * AssignMeshToRenderer, reached from Awake and from the component-added message, passes it on only
 * where the instance IDs differ. InitializeClass has to run before that message can arrive.
 */
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}
}  // namespace

void MeshFilter::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnDidAddComponent, &OnDidAddComponent,
                                       Component::GetClassIDStatic());
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", TransferMetaFlags(2050));
}

void MeshFilter::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = QueryComponent<MeshParticleEmitter>())
        emitter->SetMesh(m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = InstantiateMeshForOwner(m_Mesh.Resolve(), this);
    // A different ID means a new copy was made, and storing it through SetSharedMesh moves the
    // renderer and emitter to it too. Equal IDs need no push.
    if (mesh && mesh->GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(mesh));
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    // Sibling components can be looked up only once the filter is attached to a game object.
    if (GetGameObjectPtr() == nullptr)
        return;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        if (renderer->GetSharedMesh().GetInstanceID() != m_Mesh.GetInstanceID())
            renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = QueryComponent<MeshParticleEmitter>())
        if (emitter->GetMesh().GetInstanceID() != m_Mesh.GetInstanceID())
            emitter->SetMesh(m_Mesh);
}

IMPLEMENT_CLASS_HAS_INIT(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)
