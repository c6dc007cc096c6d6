#include "Runtime/Dynamics/Tests/PhysicsObjectInput.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <algorithm>
#include <cstring>

namespace
{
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
    kRecordKinds,
};

const int kMaxRecords = 24;
const int kSteps = 12;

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
        slot = m_Manager;
        m_Manager->Awake(0);
    }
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

private:
    PhysicsManager* m_Manager;
    GameManager* m_Previous;
};

void PlaceGameObject(InputWorld& world, const std::vector<std::uint8_t>& body)
{
    float values[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    if (!body.empty())
        std::memcpy(values, body.data(), std::min(body.size(), sizeof(values)));
    GameObject& go = CreateGameObjectWithComponents("Fuzzed", {"Transform"});
    Transform& transform = *go.QueryComponent<Transform>();
    if ((body.size() & 1) != 0 && !world.gameObjects.empty())
        transform.SetParent(world.gameObjects.back()->QueryComponent<Transform>());
    transform.SetPosition(Vector3f(values[0], values[1], values[2]));
    transform.SetRotation(Quaternionf(values[3], values[4], values[5], values[6]));
    transform.SetLocalScale(Vector3f(values[7], values[8], values[9]));
    world.gameObjects.push_back(&go);
    world.gameObjectIDs.push_back(go.GetInstanceID());
}

void AddComponentFromBody(InputWorld& world, int classID, const std::vector<std::uint8_t>& body,
                          PhysicMaterial* material, int& read)
{
    if (world.gameObjects.empty())
        PlaceGameObject(world, {});
    Component* component = static_cast<Component*>(Object::Produce(classID));
    component->Reset();
    read += ReadObjectFromVector(*component, body) ? 1 : 0;
    component->CheckConsistency();
    GameObject& go = *world.gameObjects.back();
    go.AddComponentInternal(*component);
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
    for (int record = 0; record < kMaxRecords && at + 3 <= size; ++record)
    {
        const int kind = data[at] % kRecordKinds;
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
        else if (kind == kMaterialRecord)
        {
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
    for (int step = 0; step < kSteps; ++step)
    {
        world.Manager().ResetInterpolatedPoses();
        GetFixedBehaviourManager().Update();
        world.Manager().Simulate();
        world.Manager().Interpolate();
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
void AppendRecord(std::vector<std::uint8_t>& bytes, int kind, const std::vector<std::uint8_t>& body)
{
    bytes.push_back(static_cast<std::uint8_t>(kind));
    bytes.push_back(static_cast<std::uint8_t>(body.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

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

template <class T>
T& Fresh()
{
    T& object = *static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    object.Reset();
    return object;
}
} // namespace

std::vector<std::uint8_t> MakePhysicsObjectSeed()
{
    std::vector<std::uint8_t> bytes;
    PhysicsManager& settings = Fresh<PhysicsManager>();
    AppendObject(bytes, kSettingsRecord, settings);
    Object::DestroyAndDelete(&settings);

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
        AppendRecord(bytes, kGameObjectRecord, Floats({1.5f * i, 1.0f, 0, 0, 0.38f, 0, 0.92f, 1, 1, 1}));
        Rigidbody& body = Fresh<Rigidbody>();
        AppendObject(bytes, kRigidbodyRecord, body);
        Object::DestroyAndDelete(&body);
        Component& shape = *static_cast<Component*>(Object::Produce(ClassIDOf(shapes[i])));
        shape.Reset();
        AppendObject(bytes, shapes[i], shape);
        Object::DestroyAndDelete(&shape);
    }
    ConstantForce& force = Fresh<ConstantForce>();
    force.SetRelativeForce(Vector3f(0, 0, 3));
    force.SetTorque(Vector3f(0, 1, 0));
    AppendObject(bytes, kConstantForceRecord, force);
    Object::DestroyAndDelete(&force);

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
