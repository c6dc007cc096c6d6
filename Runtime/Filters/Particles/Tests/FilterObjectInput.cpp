/*
 * Turns a byte string into live engine objects, steps them through frames, and builds a seed
 * string in the same record format. The reader fills an InputScene whose newest game object and
 * newest mesh are what later records attach to, so record order decides what is wired to what.
 * Each frame then looks the components up again by instance ID. The scene is torn down before the
 * delayed-call manager that may serve it. Reader and seed writer share the kind numbers and the
 * three-byte record header, so a change to either must be made in both.
 */
#include "Runtime/Filters/Particles/Tests/FilterObjectInput.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "External/shaderform/Library/ChannelAssigns.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// The values are the kind bytes of the input format. Inserting or reordering one changes what
// existing inputs mean.
enum RecordKind
{
    kGameObjectRecord,
    kEllipsoidEmitterRecord,
    kMeshEmitterRecord,
    kAnimatorRecord,
    kParticleRendererRecord,
    kSkinnedRendererRecord,
    kMeshRecord,
    // Count of the kinds above, 7, and the divisor that folds any kind byte into range. It must
    // stay last.
    kRecordKinds,
};

// Bounds the work one input can ask for. Bytes after the last record read are ignored.
const int kMaxRecords = 24;
const int kFrames = 10;
const float kFrameTime = 1.0f / 30.0f;

// Game object records have no class here and give -1, so they must be handled before a call that
// produces an object.
int ClassIDOf(int kind)
{
    switch (kind)
    {
    case kEllipsoidEmitterRecord: return EllipsoidParticleEmitter::GetClassIDStatic();
    case kMeshEmitterRecord: return MeshParticleEmitter::GetClassIDStatic();
    case kAnimatorRecord: return ParticleAnimator::GetClassIDStatic();
    case kParticleRendererRecord: return ParticleRenderer::GetClassIDStatic();
    case kSkinnedRendererRecord: return SkinnedMeshRenderer::GetClassIDStatic();
    case kMeshRecord: return Mesh::GetClassIDStatic();
    default: return -1;
    }
}

// What one input made, found again by instance ID every frame: an autodestructing emitter may
// take its game object with it.
struct InputScene
{
    std::vector<int> gameObjectIDs;
    std::vector<int> componentIDs;
    std::vector<Mesh*> meshes;

    // Gives null both before the first placement and when the newest game object is no longer
    // loaded.
    GameObject* Current()
    {
        return gameObjectIDs.empty() ? nullptr : static_cast<GameObject*>(FindLoadedObject(gameObjectIDs.back()));
    }

    // Game objects go first, because their components may still refer to the meshes deleted after
    // them.
    ~InputScene()
    {
        for (int id : gameObjectIDs)
        {
            GameObject* go = static_cast<GameObject*>(FindLoadedObject(id));
            if (go != nullptr && !go->IsDestroying())
                DestroyObjectNow(go, true);
        }
        for (Mesh* mesh : meshes)
            Object::DestroyAndDelete(mesh);
    }
};

void PlaceGameObject(InputScene& scene, const std::vector<std::uint8_t>& body)
{
    // Position 0, the identity rotation (0, 0, 0, 1) and scale 1 stand wherever the body is too
    // short. A 12-byte body sets the position alone.
    float values[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    // Copies 40 bytes at most and skips an empty body, whose data pointer may be null.
    if (!body.empty())
        std::memcpy(values, body.data(), std::min(body.size(), sizeof(values)));
    GameObject& go = CreateGameObjectWithComponents("Fuzzed", {"Transform"});
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(values[0], values[1], values[2]));
    transform.SetRotation(Quaternionf(values[3], values[4], values[5], values[6]));
    transform.SetLocalScale(Vector3f(values[7], values[8], values[9]));
    scene.gameObjectIDs.push_back(go.GetInstanceID());
}

void AddComponentFromBody(InputScene& scene, int kind, const std::vector<std::uint8_t>& body, int& read)
{
    // A component record ahead of any game object record gets a default one, so the Current() call
    // below has an object to add to.
    if (scene.Current() == nullptr)
        PlaceGameObject(scene, {});
    Component* component = static_cast<Component*>(Object::Produce(ClassIDOf(kind)));
    component->Reset();
    // A body that fails to read is just not counted. The component still joins the scene with
    // whatever was read into it.
    read += ReadObjectFromVector(*component, body) ? 1 : 0;
    component->CheckConsistency();
    Mesh* mesh = scene.meshes.empty() ? nullptr : scene.meshes.back();
    // Set after the read, so the scene's mesh, or null without one, replaces any reference the
    // body held.
    if (kind == kMeshEmitterRecord)
        static_cast<MeshParticleEmitter*>(component)->SetMesh(PPtr<Mesh>(mesh));
    if (kind == kSkinnedRendererRecord)
    {
        SkinnedMeshRenderer& skin = static_cast<SkinnedMeshRenderer&>(*component);
        std::vector<PPtr<Transform>> bones;
        // Bone i is the i-th game object placed so far. Those placed by later records are not
        // included.
        for (int id : scene.gameObjectIDs)
            if (GameObject* go = static_cast<GameObject*>(FindLoadedObject(id)))
                bones.push_back(PPtr<Transform>(go->QueryComponent<Transform>()));
        skin.SetBones(bones);
        skin.SetMesh(PPtr<Mesh>(mesh));
    }
    scene.Current()->AddComponentInternal(*component);
    scene.componentIDs.push_back(component->GetInstanceID());
}

// Keeps the mesh even when its body reads badly, so later records can meet a half-filled one.
void ReadMesh(InputScene& scene, const std::vector<std::uint8_t>& body, int& read)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    read += ReadObjectFromVector(*mesh, body) ? 1 : 0;
    mesh->Awake(1);
    scene.meshes.push_back(mesh);
}

// The order matters: emitters change the particles, pending updates let renderers take that in,
// skinning follows, and drawing comes last. Each loop finds its objects again, since an earlier
// step may have destroyed some.
void RunFrame(InputScene& scene, Camera& camera)
{
    for (int id : scene.componentIDs)
        if (ParticleEmitter* emitter = dynamic_cast<ParticleEmitter*>(FindLoadedObject(id)))
            emitter->UpdateEmitter(kFrameTime);
    Renderer::ProcessPendingUpdates();
    for (int id : scene.componentIDs)
        if (SkinnedMeshRenderer* skin = dynamic_cast<SkinnedMeshRenderer*>(FindLoadedObject(id)))
        {
            // No culling pass runs here, so skinned renderers are told by hand that they became
            // visible before the skinning update.
            MessageData data;
            skin->SendMessageToGameObject(kOnBecameVisible, data);
        }
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    GetGfxDevice().SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
    for (int id : scene.componentIDs)
        if (Renderer* renderer = dynamic_cast<Renderer*>(FindLoadedObject(id)))
            if (renderer->GetGameObjectPtr() != nullptr && renderer->IsActive())
                renderer->Render(0, ChannelAssigns());
}
}  // namespace

int ReadFilterObjectInput(const std::uint8_t* data, std::size_t size, Camera& camera)
{
    ScopedLogCapture quiet;
    // Makes the same bytes give the same particles whatever ran earlier.
    ReseedParticleRandomGenerators();
    RenderManager::SetCurrentCamera(&camera);
    // Autodestructing systems queue their destruction as delayed calls, run after each frame; an
    // input without a delayed-call manager of the program's gets one of its own.
    GameManager*& callsSlot = GetManagerTable().managers[ManagerTable::kDelayedCallManager];
    DelayedCallManager* ownCalls = nullptr;
    if (callsSlot == nullptr)
    {
        ownCalls = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic()));
        callsSlot = ownCalls;
    }
    int read = 0;
    {
        // The inner block ends the scene's life while the delayed-call manager is still installed.
        InputScene scene;
        std::size_t at = 0;
        // A record needs its three header bytes, so one or two bytes left at the end are dropped.
        for (int record = 0; record < kMaxRecords && at + 3 <= size; ++record)
        {
            // Wraps around the seven kinds: byte 9 gives 2, a mesh emitter.
            const int kind = data[at] % kRecordKinds;
            // Low byte first: 0x10, 0x01 means 272. A length beyond the input is cut to what is
            // left, and the loop condition keeps that subtraction from going below zero.
            const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
            const std::vector<std::uint8_t> body(data + at + 3, data + at + 3 + length);
            at += 3 + length;
            if (kind == kGameObjectRecord)
                PlaceGameObject(scene, body);
            else if (kind == kMeshRecord)
                ReadMesh(scene, body, read);
            else
                AddComponentFromBody(scene, kind, body, read);
        }
        for (int frame = 0; frame < kFrames; ++frame)
        {
            RunFrame(scene, camera);
            GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
        }
    }
    // Only a manager made above is removed. One that the program installed stays in its slot.
    if (ownCalls != nullptr)
    {
        callsSlot = nullptr;
        Object::DestroyAndDelete(ownCalls);
    }
    RenderManager::SetCurrentCamera(nullptr);
    return read;
}

namespace
{
// The inverse of the reader's header parsing. Two length bytes are written, so a body must stay
// under 65536 bytes.
void AppendRecord(std::vector<std::uint8_t>& bytes, int kind, const std::vector<std::uint8_t>& body)
{
    bytes.push_back(static_cast<std::uint8_t>(kind));
    bytes.push_back(static_cast<std::uint8_t>(body.size()));
    bytes.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

void AppendPlace(std::vector<std::uint8_t>& bytes, std::initializer_list<float> values)
{
    std::vector<std::uint8_t> body(values.size() * sizeof(float));
    std::memcpy(body.data(), values.begin(), body.size());
    AppendRecord(bytes, kGameObjectRecord, body);
}

// A fresh object of the record's class, as reset, written into a record.
void AppendFresh(std::vector<std::uint8_t>& bytes, int kind, void (*adjust)(Object&) = nullptr)
{
    Object& object = *Object::Produce(ClassIDOf(kind));
    object.Reset();
    if (adjust != nullptr)
        adjust(object);
    std::vector<std::uint8_t> body;
    WriteObjectToVector(object, body);
    AppendRecord(bytes, kind, body);
    Object::DestroyAndDelete(&object);
}

// Ten vertices along x, the right half bound to the second bone, as a strip.
void MakeStrip(Object& object)
{
    Mesh& mesh = static_cast<Mesh&>(object);
    std::vector<Vector3f> vertices;
    std::vector<std::int32_t> strip;
    for (int i = 0; i < 10; ++i)
    {
        // Integer division pairs the vertices: 6 and 7 both get x = 1.5, at y = -0.1 and 0.1. The
        // strip runs from x = 0 to 2.
        vertices.push_back(Vector3f(0.5f * float(i / 2), i % 2 ? 0.1f : -0.1f, 0.0f));
        strip.push_back(i);
    }
    mesh.SetVertices(vertices.data(), unsigned(vertices.size()));
    mesh.SetTriangles(strip.data(), unsigned(strip.size()), 0, true);
    mesh.m_Skin.resize(10);
    for (int i = 0; i < 10; ++i)
    {
        mesh.m_Skin[size_t(i)].weight[0] = 0.75f;
        mesh.m_Skin[size_t(i)].weight[1] = 0.25f;
        // Only x = 1.5 and 2 pass, so vertices 6 to 9 follow bone 1 and the pair at exactly 1
        // stays on bone 0.
        mesh.m_Skin[size_t(i)].boneIndex[0] = vertices[size_t(i)].x > 1.0f ? 1 : 0;
    }
    mesh.m_BindPose.resize(2);
    // Undoes the x = 1 position at which the seed places the second bone.
    mesh.m_BindPose[1].SetTranslate(Vector3f(-1, 0, 0));
}

void Stretch(Object& object)
{
    ParticleRenderer& renderer = static_cast<ParticleRenderer&>(object);
    renderer.SetRenderMode(kStretched);
}
}  // namespace

// The mesh leads because the skinned renderer and the mesh emitter take the newest mesh before
// them. Each placement starts the object that the following components join.
std::vector<std::uint8_t> MakeFilterObjectSeed()
{
    std::vector<std::uint8_t> bytes;
    AppendFresh(bytes, kMeshRecord, &MakeStrip);
    AppendPlace(bytes, {0, 0, 0});
    // The second bone, turned about 45 degrees around z so that skinning really bends the strip.
    // The skinned renderer after it lands on this object.
    AppendPlace(bytes, {1, 0, 0, 0, 0, 0.38f, 0.92f, 1, 1, 1});
    AppendFresh(bytes, kSkinnedRendererRecord);
    AppendPlace(bytes, {0, 1, 2});
    AppendFresh(bytes, kEllipsoidEmitterRecord);
    AppendFresh(bytes, kAnimatorRecord);
    AppendFresh(bytes, kParticleRendererRecord);
    AppendPlace(bytes, {-1, 0, 1});
    AppendFresh(bytes, kMeshEmitterRecord);
    AppendFresh(bytes, kParticleRendererRecord, &Stretch);
    return bytes;
}
