/*
 * Builds a small fixed level, overlays it with objects read from a byte string and renders it. The
 * input is cut into records; a component record makes a new game object and attaches what was
 * read, while a settings or Scene record is read over one of three managers swapped into the
 * global table. After the last record each camera in the level renders once, the ones read from
 * the input included. The level's game objects are remembered by instance ID, and teardown runs in
 * reverse: game objects, then their material, shader and mesh, then the managers.
 */
#include "Runtime/Camera/Tests/LevelObjectFuzzInput.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Caps the objects one input can add; bytes after the eighth record are ignored.
const int kMaxRecords = 8;
const char* const kLitShader =
    "Shader \"Fuzz/Lit\" { SubShader { Pass { Material { Diffuse (1,1,1,1) Ambient (1,1,1,1) } Lighting On } } }";

// Fresh render settings, lightmap settings and Scene in the table for one input, the previous ones
// put back after.
class ScopedLevelManagers
{
public:
    enum { kManagers = 3 };
    ScopedLevelManagers()
    {
        for (int i = 0; i < kManagers; ++i)
        {
            GameManager*& slot = GetManagerTable().managers[kSlots[i]];
            m_Previous[i] = slot;
            slot = static_cast<GameManager*>(CreateDefaultGameManager(GetManagerTable().managerClassIDs[kSlots[i]]));
            m_Made[i] = slot;
        }
    }
    // Each slot gets its previous pointer back before the temporary manager is deleted, so the
    // table never points at a destroyed object.
    ~ScopedLevelManagers()
    {
        for (int i = 0; i < kManagers; ++i)
        {
            GetManagerTable().managers[kSlots[i]] = m_Previous[i];
            Object::DestroyAndDelete(m_Made[i]);
        }
    }
    // The index is a position in kSlots, not a ManagerTable slot: 0 is render settings, 1 lightmap
    // settings, 2 the Scene.
    GameManager& Get(int i) { return *m_Made[i]; }

private:
    static constexpr int kSlots[kManagers] = {ManagerTable::kRenderSettings, ManagerTable::kLightmapSettings,
                                              ManagerTable::kScene};
    // Borrowed, not owned: put back as found, a null slot included.
    GameManager* m_Previous[kManagers];
    GameManager* m_Made[kManagers];
};
// Indexing the array with a runtime value needs it to have storage, and before C++17 a static
// constexpr member gets that only from a definition outside the class.
constexpr int ScopedLevelManagers::kSlots[ScopedLevelManagers::kManagers];

class LevelScene
{
public:
    // The shader, material and mesh are made first because the cubes are wired to them as they are
    // created.
    LevelScene()
    {
        m_Shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
        m_Shader->SetScript(kLitShader, true);
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
        m_Mesh->Reset();
        m_Mesh->Awake(4);
        const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
        m_Mesh->SetVertices(corners, 4);
        m_Mesh->SetNormals(normals, 4);
        // Both triangles wind so that their geometric normal points to -z, matching the vertex
        // normals and facing the camera at z -5. For 0, 2, 1 the edges (2,2,0) and (2,0,0) have
        // the cross product (0,0,-4).
        const std::int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        m_Mesh->SetTriangles(triangles, 6, 0, false);
        m_Mesh->RecalculateBounds();

        AddObject("Camera", {"Camera"}).QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
        AddObject("Light", {"Light"});
        // The quads are two units wide, so centres at -1.5 and 1.5 leave a gap of one unit between
        // them.
        for (float x : {-1.5f, 1.5f})
        {
            GameObject& cube = AddObject("Cube", {"MeshFilter", "MeshRenderer"});
            cube.QueryComponent<Transform>()->SetPosition(Vector3f(x, 0, 0));
            cube.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
            cube.QueryComponent<Renderer>()->SetMaterial(m_Material->GetInstanceID(), 0);
        }
    }
    // Game objects go before the shared assets, since their filters and renderers refer to the
    // mesh and material.
    ~LevelScene()
    {
        // By instance ID: components read from outside bytes may have been destroyed already.
        for (int id : m_ObjectIDs)
        {
            GameObject* go = static_cast<GameObject*>(FindLoadedObject(id));
            if (go != nullptr && !go->IsDestroying())
                DestroyObjectNow(go, true);
        }
        Object::DestroyAndDelete(m_Material);
        Object::DestroyAndDelete(m_Shader);
        Object::DestroyAndDelete(m_Mesh);
    }

    // Every game object of the level must be made here: the recorded ID is how RendererAt,
    // RenderFrame and the destructor find it.
    GameObject& AddObject(const char* name, const std::vector<std::string>& components)
    {
        GameObject& go = CreateGameObjectWithComponents(name, components);
        m_ObjectIDs.push_back(go.GetInstanceID());
        return go;
    }
    // A cube whose renderer comes from the body; the filter hands it the mesh once it is there.
    bool AddCubeFromBody(float x, const std::vector<std::uint8_t>& body)
    {
        GameObject& go = AddObject("Fuzzed cube", {"MeshFilter"});
        go.QueryComponent<Transform>()->SetPosition(Vector3f(x, 0, 0));
        const bool read = AddFromBody(go, MeshRenderer::GetClassIDStatic(), body);
        go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(m_Mesh));
        return read;
    }

    // A component of the class read from the body, added to a game object of its own.
    bool AddFromBody(GameObject& go, int classID, const std::vector<std::uint8_t>& body)
    {
        // The class must derive from Component, as the cast is unchecked. The component is
        // attached even when the read fails, so a damaged body still takes part in the frame; the
        // result only feeds the count.
        Component* component = static_cast<Component*>(Object::Produce(classID));
        component->Reset();
        const bool read = ReadObjectFromVector(*component, body);
        component->CheckConsistency();
        go.AddComponentInternal(*component);
        return read;
    }

    // The renderer at a position among the scene's renderers (instance ID modulo their count);
    // none for 0.
    PPtr<Renderer> RendererAt(int id) const
    {
        // The list is rebuilt on each call, so it holds the renderers that exist at that moment,
        // in order of creation. The unsigned cast keeps negative IDs in range: with two renderers,
        // ID 5 gives index 1, and -1 becomes 4294967295, also index 1.
        std::vector<Renderer*> renderers;
        for (int objectID : m_ObjectIDs)
            if (GameObject* go = static_cast<GameObject*>(FindLoadedObject(objectID)))
                if (Renderer* renderer = go->QueryComponent<Renderer>())
                    renderers.push_back(renderer);
        if (id == 0 || renderers.empty())
            return PPtr<Renderer>();
        return PPtr<Renderer>(renderers[size_t(std::uint32_t(id) % renderers.size())]);
    }

    void RenderFrame()
    {
        // Renderers join the scene and refresh their bounds when pending updates run, so this must
        // come before the first camera renders.
        Renderer::ProcessPendingUpdates();
        for (int id : m_ObjectIDs)
        {
            GameObject* go = static_cast<GameObject*>(FindLoadedObject(id));
            if (go == nullptr)
                continue;
            if (Camera* camera = go->QueryComponent<Camera>())
                camera->Render();
        }
    }

private:
    Shader* m_Shader;
    Material* m_Material;
    Mesh* m_Mesh;
    std::vector<int> m_ObjectIDs;
};
}  // namespace

// Writes the layout RunLevelObjectInput parses. A body of 300 bytes gets the length bytes 0x2c and
// 0x01; one longer than 65535 bytes is cut so that its length fits in two.
void AppendLevelObjectRecord(std::vector<std::uint8_t>& input, int kind, const std::vector<std::uint8_t>& body)
{
    const std::size_t length = std::min<std::size_t>(body.size(), 0xffff);
    input.push_back(std::uint8_t(kind));
    input.push_back(std::uint8_t(length & 0xff));
    input.push_back(std::uint8_t(length >> 8));
    input.insert(input.end(), body.begin(), body.begin() + std::ptrdiff_t(length));
}

int RunLevelObjectInput(const std::uint8_t* data, std::size_t size)
{
    // Declared outside the inner block so that the scene is torn down while these managers are
    // still in the table.
    ScopedLevelManagers managers;
    int read = 0;
    {
        LevelScene scene;
        std::size_t at = 0;
        // A tail shorter than a three-byte header ends the loop.
        for (int record = 0; record < kMaxRecords && at + 3 <= size; ++record)
        {
            // The modulo lets any byte name a kind: with six kinds, 7 is read as kind 1, a light.
            const int kind = data[at] % kLevelRecordKinds;
            // A length larger than what is left is clamped, so a header claiming 500 bytes with 20
            // remaining gets 20. The loop condition keeps the subtraction from wrapping.
            const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
            const std::vector<std::uint8_t> body(data + at + 3, data + at + 3 + length);
            at += 3 + length;
            switch (kind)
            {
            case kLevelCameraRecord:
                read += scene.AddFromBody(scene.AddObject("Fuzzed camera", {"Transform"}), Camera::GetClassIDStatic(),
                                          body);
                break;
            case kLevelLightRecord:
                read += scene.AddFromBody(scene.AddObject("Fuzzed light", {"Transform"}), Light::GetClassIDStatic(),
                                          body);
                break;
            case kLevelRendererRecord:
                // The record number spaces the cubes along x, from -3 for the first record to 4
                // for the eighth.
                read += scene.AddCubeFromBody(float(record) - 3.0f, body);
                break;
            case kLevelSceneRecord:
            {
                Scene& level = static_cast<Scene&>(managers.Get(2));
                read += ReadObjectFromVector(level, body) ? 1 : 0;
                level.CheckConsistency();
                // The IDs read from the body are arbitrary, so each is mapped to a renderer of
                // this level before Awake. Null results are kept, so the list has as many entries
                // as were read. Only renderers made by earlier records can be named.
                std::vector<PPtr<Renderer>> objects;
                for (const PPtr<Renderer>& object : level.GetPVSObjects())
                    objects.push_back(scene.RendererAt(object.GetInstanceID()));
                level.SetPVSData(level.GetPVSData(), objects);
                level.Awake(1);
                break;
            }
            default:
            {
                // Only the two settings kinds get here, as the modulo rules out any other value.
                GameManager& manager = managers.Get(kind == kLevelRenderSettingsRecord ? 0 : 1);
                read += ReadObjectFromVector(manager, body) ? 1 : 0;
                manager.CheckConsistency();
                manager.Awake(1);
                break;
            }
            }
        }
        scene.RenderFrame();
    }
    return read;
}
