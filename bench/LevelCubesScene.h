/*
 * Builds a scene of game objects from the cube sizes and grid of GfxDeviceBenchScene.h and renders
 * it through the engine's camera instead of direct device calls. InitializeEngineOnce prepares the
 * process, including a default render settings manager where none exists; LevelScene uses the
 * render settings but does not call that function itself, so callers run it first. The LevelScene
 * constructor creates shaders, materials and meshes, then the cubes that share them, then the
 * light and camera. DrawFrame only renders, so the setup cost stays outside the frames.
 */
#pragma once
// The 2,000 small lit cubes of the device benchmarks as a level drawn by a camera: the engine set up
// once per process, and game objects with mesh renderers and one directional light.

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "bench/GfxDeviceBenchScene.h"

inline void InitializeEngineOnce()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    InitializeEngine();
    InitializeEngineGraphics();
    ManagerTable& table = GetManagerTable();
    // Only empty slots get a default manager, so one that the engine setup has already installed
    // is kept.
    for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kBuildSettings)})
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, kWidth, kHeight), Rectf(0, 0, kWidth, kHeight));
}

// A directional light and an orthographic camera that sees every cube, as the raw loop's projection
// does; both game objects are added to objects.
inline Camera* AddLightAndCamera(std::vector<GameObject*>& objects, std::uint32_t layer = 0)
{
    GameObject& light = CreateGameObjectWithComponents("Light", {"Light"});
    objects.push_back(&light);
    light.SetLayer(layer);
    light.QueryComponent<Light>()->SetType(Light::kDirectional);
    GameObject& eye = CreateGameObjectWithComponents("Camera", {"Camera"});
    objects.push_back(&eye);
    Camera* camera = eye.QueryComponent<Camera>();
    // The camera sees only the given layer: layer 0 gives mask 1, layer 3 gives mask 8. The layer
    // must be below 32 for the shift to be valid. Objects to be drawn must be on the same layer.
    camera->SetCullingMask(1u << layer);
    camera->SetOrthographic(true);
    // Taken as half the view height, 1.5 gives a half width of 1.5 * 320 / 480 = 1, which holds
    // the grid's x range of -0.95 to 0.95 with the cubes' own extent.
    camera->SetOrthographicSize(1.5f);
    camera->SetNear(0.1f);
    camera->SetFar(10.0f);
    camera->SetClearFlags(Camera::kSolidColor);
    return camera;
}

// The cubes as game objects, seen by an orthographic camera as the raw loop's projection sees them,
// switching the given colours of untextured vertex-lit materials.
struct LevelScene
{
    // Owned by the scene, and includes the light and the camera object as well as the cubes.
    std::vector<GameObject*> objects;
    std::vector<Object*> assets;
    // A component of one of the objects above, so it is not deleted separately.
    Camera* camera = nullptr;

    // Expects at least one colour, since cubes choose their material by i % colourCount. Only the
    // first three values of each row are read.
    LevelScene(const float (*colourTable)[4], int colourCount)
    {
        GetRenderSettingsPtr()->SetAmbientLight(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
        std::vector<Material*> materials;
        for (int c = 0; c < colourCount; ++c)
        {
            const float* colour = colourTable[c];
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
            // Each colour is written into the text of a shader of its own, so changing colour
            // between cubes also changes shader.
            const std::string source = "Shader \"Bench/Lit\" { SubShader { Pass { Material { Diffuse (" +
                                       std::to_string(colour[0]) + "," + std::to_string(colour[1]) + "," +
                                       std::to_string(colour[2]) + ",1) Ambient (1,1,1,1) } Lighting On } } }";
            shader->SetScript(source, true);
            Material* material = Material::CreateMaterial(shader, 0);
            assets.push_back(shader);
            assets.push_back(material);
            materials.push_back(material);
        }
        std::vector<Mesh*> meshes;
        for (int i = 0; i < kDistinctMeshes; ++i)
        {
            const CubeMesh cube(MeshSize(i));
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
            mesh->Reset();
            mesh->Awake(4);
            // The cast relies on Vector3f being three packed floats; the 72 floats of a cube are
            // read as 24 vectors.
            mesh->SetVertices(reinterpret_cast<const Vector3f*>(cube.positions.data()), 24);
            mesh->SetNormals(reinterpret_cast<const Vector3f*>(cube.normals.data()), 24);
            mesh->SetIndicesUInt16(cube.indices.data(), 36, 0, false);
            // Bounds come from the vertices, so this follows SetVertices.
            mesh->RecalculateBounds();
            assets.push_back(mesh);
            meshes.push_back(mesh);
        }
        const std::vector<std::vector<float>> worlds = MakeWorldMatrices();
        for (int i = 0; i < kMeshCount; ++i)
        {
            GameObject& go = CreateGameObjectWithComponents("Cube", {"MeshFilter", "MeshRenderer"});
            objects.push_back(&go);
            go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(meshes[size_t(i % kDistinctMeshes)]));
            const float* m = worlds[size_t(i)].data();
            Transform& transform = *go.QueryComponent<Transform>();
            // The matrices place the cubes at z = -2, while this camera looks along positive z.
            // Depth is therefore mirrored to 2, and the rotation changes sign with it: cube 10
            // turns by -1 radian instead of 1.
            transform.SetPosition(Vector3f(m[12], m[13], 2.0f));
            transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), -0.1f * float(i)));
            // Materials cycle with the index: with 4 colours, cubes 0, 4 and 8 share one, and
            // neighbours differ.
            go.QueryComponent<Renderer>()->SetMaterial(materials[size_t(i % colourCount)]->GetInstanceID(), 0);
        }
        camera = AddLightAndCamera(objects);
        // Called once all the cubes exist; DrawFrame does not repeat it.
        Renderer::ProcessPendingUpdates();
    }
    ~LevelScene()
    {
        // Game objects go before the assets, because their filters and renderers still refer to
        // the meshes and materials.
        for (GameObject* go : objects)
            DestroyObjectNow(go, true);
        for (Object* asset : assets)
            Object::DestroyAndDelete(asset);
    }

    void DrawFrame()
    {
        camera->Render();
        GetGfxDevice().FinishRendering();
    }
};
