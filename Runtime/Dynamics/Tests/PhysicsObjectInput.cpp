/*
 * Turns a run of bytes into a small physics world, simulates it and tears it down, and also writes
 * a seed in the same format. The bytes are records: a kind byte, a two-byte length with the low
 * byte first, then the body. Order matters, as components go onto the latest game object and a
 * material applies to the colliders added by AddComponentFromBody after it. An InputWorld owns
 * what one input creates and stands in for the current physics manager meanwhile. The reader
 * returns how many serialized objects were read successfully, which lets a test check the seed.
 */
#include "Runtime/Dynamics/Tests/PhysicsObjectInput.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <algorithm>
#include <cstring>

namespace
{
// The values are part of the input format. The reader takes the kind byte modulo kRecordKinds, now
// 11, so byte 12 means a rigidbody just as 1 does. Reordering the kinds changes what stored inputs
// mean, and adding one changes the meaning of bytes from 11 up.
enum RecordKind
{
    kGameObjectRecord,
    kRigidbodyRecord,
    kBoxRecord,
    kSphereRecord,
    kCapsuleRecord,
    kConstantForceRecord,
    kMaterialRecord,
    kSettingsRecord,
    kControllerRecord,
    kHingeRecord,
    kMeshColliderRecord,
    kRecordKinds,
};

// These limits bound the work one input can ask for. The seed has 26 records, so it must stay
// within kMaxRecords to be read to its end.
const int kMaxRecords = 32;
const int kSteps = 12;
const int kMaxMeshVertices = 64;

int ClassIDOf(int kind)
{
    switch (kind)
    {
    case kRigidbodyRecord: return Rigidbody::GetClassIDStatic();
    case kBoxRecord: return BoxCollider::GetClassIDStatic();
    case kSphereRecord: return SphereCollider::GetClassIDStatic();
    case kCapsuleRecord: return CapsuleCollider::GetClassIDStatic();
    case kConstantForceRecord: return ConstantForce::GetClassIDStatic();
    case kMaterialRecord: return PhysicMaterial::GetClassIDStatic();
    case kControllerRecord: return CharacterController::GetClassIDStatic();
    case kHingeRecord: return HingeJoint::GetClassIDStatic();
    // Game objects, settings and mesh colliders have branches of their own in the reader, so they
    // do not come here for a class ID.
    default: return -1;
    }
}

// A fresh physics manager in the table for one input, the previous one put back after it.
class InputWorld
{
public:
    InputWorld()
    {
        GameManager*& slot = GetManagerTable().managers[ManagerTable::kPhysicsManager];
        m_Previous = slot;
        m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::GetClassIDStatic()));
        m_Manager->Reset();
        // The manager is put into the table before its Awake, so a lookup during Awake already
        // finds it.
        slot = m_Manager;
        m_Manager->Awake(0);
    }
    // Game objects go first, while the materials, meshes and manager their components may use
    // still exist. The table gets the previous manager back before this one is deleted, so it does
    // not point to a deleted object.
    ~InputWorld()
    {
        // By instance ID: destroying a parent destroys its children with it.
        for (int id : gameObjectIDs)
        {
            GameObject* go = static_cast<GameObject*>(FindLoadedObject(id));
            if (go != nullptr && !go->IsDestroying())
                DestroyObjectNow(go, true);
        }
        for (PhysicMaterial* material : materials)
            Object::DestroyAndDelete(material);
        for (Mesh* mesh : meshes)
            Object::DestroyAndDelete(mesh);
        GetManagerTable().managers[ManagerTable::kPhysicsManager] = m_Previous;
        Object::DestroyAndDelete(m_Manager);
        // The kit's settings outlive a manager: the next input starts from the defaults.
        if (m_Previous != nullptr)
            static_cast<PhysicsManager*>(m_Previous)->Awake(0);
    }

    PhysicsManager& Manager() { return *m_Manager; }

    std::vector<GameObject*> gameObjects;
    std::vector<int> gameObjectIDs;
    std::vector<PhysicMaterial*> materials;
    std::vector<Mesh*> meshes;

private:
    PhysicsManager* m_Manager;
    GameManager* m_Previous;
};

void PlaceGameObject(InputWorld& world, const std::vector<std::uint8_t>& body)
{
    // The defaults are position zero, the identity rotation and scale one. A short body replaces
    // just the leading values: 12 bytes set the position and leave the rest. Bytes past 40 are not
    // copied and count only towards the odd or even size.
    float values[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    if (!body.empty())
        std::memcpy(values, body.data(), std::min(body.size(), sizeof(values)));
    GameObject& go = CreateGameObjectWithComponents("Fuzzed", {"Transform"});
    Transform& transform = *go.QueryComponent<Transform>();
    // An odd size makes the object a child of the one placed before it. The parent is set before
    // the pose, so that the pose is applied with the parent already in place.
    if ((body.size() & 1) != 0 && !world.gameObjects.empty())
        transform.SetParent(world.gameObjects.back()->QueryComponent<Transform>());
    transform.SetPosition(Vector3f(values[0], values[1], values[2]));
    transform.SetRotation(Quaternionf(values[3], values[4], values[5], values[6]));
    transform.SetLocalScale(Vector3f(values[7], values[8], values[9]));
    world.gameObjects.push_back(&go);
    world.gameObjectIDs.push_back(go.GetInstanceID());
}

// A mesh from the body (flags byte, vertex count, that many float triples, then 16-bit indices
// taken as they come) under a mesh collider of the current game object; flag bit 1 asks for a
// convex one.
void AddMeshColliderFromBody(InputWorld& world, const std::vector<std::uint8_t>& body)
{
    if (world.gameObjects.empty())
        PlaceGameObject(world, {});
    if (body.size() < 2)
        return;
    const bool convex = (body[0] & 1) != 0;
    // The count is held to what the body can supply: a body of 20 bytes that claims 4 vertices has
    // room for (20 - 2) / 12 = 1. This keeps the copy below inside the body.
    const std::size_t count = std::min<std::size_t>({body[1], kMaxMeshVertices, (body.size() - 2) / 12});
    std::vector<Vector3f> vertices(count);
    if (count > 0)
        std::memcpy(vertices.data(), body.data() + 2, count * 12);
    std::vector<std::int32_t> triangles;
    // Whatever follows the vertices is read as indices, low byte first. A single byte left over is
    // ignored, and the resize below drops an unfinished triangle, so 7 indices become 6.
    for (std::size_t at = 2 + count * 12; at + 1 < body.size(); at += 2)
        triangles.push_back(body[at] | (body[at + 1] << 8));
    triangles.resize(triangles.size() / 3 * 3);

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    mesh->Awake(4);
    world.meshes.push_back(mesh);
    mesh->SetVertices(vertices.data(), static_cast<unsigned>(vertices.size()));
    mesh->SetTriangles(triangles.data(), static_cast<unsigned>(triangles.size()), 0, false);

    MeshCollider* collider = static_cast<MeshCollider*>(Object::Produce(MeshCollider::GetClassIDStatic()));
    collider->Reset();
    collider->SetConvex(convex);
    world.gameObjects.back()->AddComponentInternal(*collider);
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
}

void MoveControllers(InputWorld& world, int step)
{
    // The sideways part changes sign with each step, -0.05 on even steps and 0.05 on odd ones, so
    // it cancels out over the 12 steps, while the downward and forward parts add up.
    const Vector3f motion(0.05f * ((step & 1) != 0 ? 1.0f : -1.0f), -0.1f, 0.03f);
    for (int id : world.gameObjectIDs)
    {
        GameObject* go = static_cast<GameObject*>(FindLoadedObject(id));
        CharacterController* controller = go != nullptr ? go->QueryComponent<CharacterController>() : nullptr;
        if (controller != nullptr)
            controller->Move(motion);
    }
    CharacterController::UpdateControllers();
}

void AddComponentFromBody(InputWorld& world, int classID, const std::vector<std::uint8_t>& body,
                          PhysicMaterial* material, int& read)
{
    if (world.gameObjects.empty())
        PlaceGameObject(world, {});
    Component* component = static_cast<Component*>(Object::Produce(classID));
    component->Reset();
    // A failed read is not counted, but the component is still attached with whatever state it has
    // then. CheckConsistency runs before attaching, so the game object receives the component
    // after that pass over the values read.
    read += ReadObjectFromVector(*component, body) ? 1 : 0;
    component->CheckConsistency();
    GameObject& go = *world.gameObjects.back();
    go.AddComponentInternal(*component);
    // The class check makes the cast to Collider valid; other components ignore the current
    // material.
    if (material != nullptr && component->IsDerivedFrom(Collider::GetClassIDStatic()))
        static_cast<Collider*>(component)->SetMaterial(material);
}
} // namespace

int ReadPhysicsObjectInput(const std::uint8_t* data, std::size_t size)
{
    InputWorld world;
    ScopedLogCapture quiet;
    PhysicMaterial* material = nullptr;
    int read = 0;
    std::size_t at = 0;
    // A record needs its full three-byte header, so one or two bytes at the end are ignored. Each
    // round moves on by at least three bytes, even with an empty body.
    for (int record = 0; record < kMaxRecords && at + 3 <= size; ++record)
    {
        const int kind = data[at] % kRecordKinds;
        // A length beyond the end is cut to what is left: a header that says 100 with 10 bytes
        // remaining gives a body of 10. The subtraction cannot wrap, as the loop has checked that
        // the header fits.
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const std::vector<std::uint8_t> body(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        if (kind == kGameObjectRecord)
            PlaceGameObject(world, body);
        else if (kind == kSettingsRecord)
        {
            read += ReadObjectFromVector(world.Manager(), body) ? 1 : 0;
            world.Manager().CheckConsistency();
            world.Manager().Awake(0);
        }
        else if (kind == kMeshColliderRecord)
            AddMeshColliderFromBody(world, body);
        else if (kind == kMaterialRecord)
        {
            // The new material replaces the current one for later colliders; earlier ones stay
            // alive in the world, where colliders may still use them.
            material = static_cast<PhysicMaterial*>(Object::Produce(ClassIDOf(kind)));
            material->Reset();
            read += ReadObjectFromVector(*material, body) ? 1 : 0;
            material->CheckConsistency();
            material->Awake(0);
            world.materials.push_back(material);
        }
        else
            AddComponentFromBody(world, ClassIDOf(kind), body, material, read);
    }
    // The steps run even when no record was read, so an empty input still simulates an empty
    // scene.
    for (int step = 0; step < kSteps; ++step)
    {
        world.Manager().ResetInterpolatedPoses();
        GetFixedBehaviourManager().Update();
        world.Manager().Simulate();
        world.Manager().Interpolate();
        MoveControllers(world, step);
    }
    // Inactive, then active again: the bodies move to the parking scene and back.
    if (!world.gameObjects.empty())
    {
        world.gameObjects.front()->Deactivate(kNormalDeactivate);
        world.Manager().Simulate();
        world.gameObjects.front()->Activate();
        world.Manager().Simulate();
    }
    return read;
}

namespace
{
// The length has two bytes, so a body must be shorter than 65536 bytes. A size of 300 is written
// as 44 and 1.
void AppendRecord(std::vector<std::uint8_t>& bytes, int kind, const std::vector<std::uint8_t>& body)
{
    bytes.push_back(static_cast<std::uint8_t>(kind));
    bytes.push_back(static_cast<std::uint8_t>(body.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

// Floats alone give an even size; the extra byte for a child makes it odd, which is the mark
// PlaceGameObject looks for. Three floats and that byte make 13.
std::vector<std::uint8_t> Floats(std::initializer_list<float> values, bool child = false)
{
    std::vector<std::uint8_t> body(values.size() * sizeof(float));
    std::memcpy(body.data(), values.begin(), body.size());
    if (child)
        body.push_back(0);
    return body;
}

void AppendObject(std::vector<std::uint8_t>& bytes, int kind, Object& object)
{
    std::vector<std::uint8_t> body;
    WriteObjectToVector(object, body);
    AppendRecord(bytes, kind, body);
}

// The caller owns the object and has to destroy it.
template <class T>
T& Fresh()
{
    T& object = *static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    object.Reset();
    return object;
}
} // namespace

// Of the 26 records, 9 are game objects and 2 are mesh colliders, which the reader does not count;
// the other 15 are the number the seed's test expects. Each object is serialized into the bytes
// and then destroyed, so nothing stays loaded.
std::vector<std::uint8_t> MakePhysicsObjectSeed()
{
    std::vector<std::uint8_t> bytes;
    PhysicsManager& settings = Fresh<PhysicsManager>();
    AppendObject(bytes, kSettingsRecord, settings);
    Object::DestroyAndDelete(&settings);

    // The material comes before the first collider, so the box, sphere and capsule records that
    // follow are given it.
    PhysicMaterial& material = Fresh<PhysicMaterial>();
    material.SetBounciness(0.5f);
    material.SetBounceCombine(3);
    AppendObject(bytes, kMaterialRecord, material);
    Object::DestroyAndDelete(&material);

    AppendRecord(bytes, kGameObjectRecord, Floats({0, -0.5f, 0, 0, 0, 0, 1, 20, 1, 20}));
    BoxCollider& floor = Fresh<BoxCollider>();
    AppendObject(bytes, kBoxRecord, floor);
    Object::DestroyAndDelete(&floor);

    const int shapes[] = {kBoxRecord, kSphereRecord, kCapsuleRecord};
    for (int i = 0; i < 3; ++i)
    {
        // The bodies stand 1.5 apart along x, each turned by about 45 degrees around y.
        AppendRecord(bytes, kGameObjectRecord, Floats({1.5f * i, 1.0f, 0, 0, 0.38f, 0, 0.92f, 1, 1, 1}));
        Rigidbody& body = Fresh<Rigidbody>();
        AppendObject(bytes, kRigidbodyRecord, body);
        Object::DestroyAndDelete(&body);
        Component& shape = *static_cast<Component*>(Object::Produce(ClassIDOf(shapes[i])));
        shape.Reset();
        AppendObject(bytes, shapes[i], shape);
        Object::DestroyAndDelete(&shape);
    }
    // No game object record comes between, so the force lands on the last shape's object, the
    // capsule at x = 3.
    ConstantForce& force = Fresh<ConstantForce>();
    force.SetRelativeForce(Vector3f(0, 0, 3));
    force.SetTorque(Vector3f(0, 1, 0));
    AppendObject(bytes, kConstantForceRecord, force);
    Object::DestroyAndDelete(&force);

    // A controller walking on the floor; a hinge on the box body; a mesh floor and a convex cube.
    AppendRecord(bytes, kGameObjectRecord, Floats({4.0f, 0.2f, 0}));
    CharacterController& controller = Fresh<CharacterController>();
    controller.SetCenter(Vector3f(0, 1, 0));
    AppendObject(bytes, kControllerRecord, controller);
    Object::DestroyAndDelete(&controller);
    AppendRecord(bytes, kGameObjectRecord, Floats({-3.0f, 1.0f, 0}));
    Rigidbody& hung = Fresh<Rigidbody>();
    AppendObject(bytes, kRigidbodyRecord, hung);
    Object::DestroyAndDelete(&hung);
    HingeJoint& hinge = Fresh<HingeJoint>();
    hinge.SetAnchor(Vector3f(0, 1, 0));
    JointLimits limits;
    limits.min = -45.0f;
    limits.max = 45.0f;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    hinge.SetSpring(JointSpring{2.0f, 0.5f, 10.0f});
    hinge.SetUseSpring(true);
    hinge.SetBreakForce(50.0f);
    AppendObject(bytes, kHingeRecord, hinge);
    Object::DestroyAndDelete(&hinge);
    for (int convex = 0; convex < 2; ++convex)
    {
        AppendRecord(bytes, kGameObjectRecord, Floats({6.0f, 0.5f + convex, 0}));
        std::vector<std::uint8_t> mesh = {static_cast<std::uint8_t>(convex), 4};
        const std::vector<std::uint8_t> corners = Floats({-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0.5f, 1});
        mesh.insert(mesh.end(), corners.begin(), corners.end());
        // Nine indices make three triangles over the four corners. Each is below 256, so its high
        // byte is 0; the whole body is 2 + 48 + 18 = 68 bytes.
        for (std::uint16_t index : {0, 2, 1, 0, 3, 2, 0, 1, 3})
        {
            mesh.push_back(static_cast<std::uint8_t>(index));
            mesh.push_back(0);
        }
        AppendRecord(bytes, kMeshColliderRecord, mesh);
    }

    // A child body under the capsule, a sphere of its own.
    AppendRecord(bytes, kGameObjectRecord, Floats({0, 2.0f, 0}, true));
    Rigidbody& child = Fresh<Rigidbody>();
    AppendObject(bytes, kRigidbodyRecord, child);
    Object::DestroyAndDelete(&child);
    SphereCollider& sphere = Fresh<SphereCollider>();
    AppendObject(bytes, kSphereRecord, sphere);
    Object::DestroyAndDelete(&sphere);
    return bytes;
}
