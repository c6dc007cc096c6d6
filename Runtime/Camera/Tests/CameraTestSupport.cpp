/*
 * Prepares the engine for camera tests and builds the cameras, triangle renderers, shaders and
 * materials they use. Both SetUp methods start the engine through one guarded call, and the device
 * fixture then adds a headless device. What the CameraTest builders create is noted in m_Made or
 * m_Assets, and TearDown destroys whatever those two lists hold. A test that creates an object
 * itself must add it to one of them or destroy it.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Shader.h"

void RegisterCameraTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the two calls, so a nested call made during initialisation would return at once
    // instead of starting the engine again.
    registered = true;
    InitializeEngine();
    InitializeEngineGraphics();
}

bool EnsureManager(int slot)
{
    ManagerTable& table = GetManagerTable();
    // A filled slot is left alone, so this can be called before every test; while the manager
    // stays in place, later calls return false.
    if (table.managers[slot] != nullptr)
        return false;
    table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    return true;
}

std::unique_ptr<HeadlessGfx> MakeHeadlessDevice(int api)
{
    // Only 1 selects the OpenGL ES 1 device; any other value, not just 2, gets the ES 2 one.
    return std::unique_ptr<HeadlessGfx>(new HeadlessGfx(api, api == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20, 480, 320));
}

void CameraTest::SetUp()
{
    RegisterCameraTestClassesOnce();
    GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320));
}

void CameraTest::TearDown()
{
    // Game objects go first, while the meshes their filters refer to still exist. Neither list may
    // hold an object the test has already destroyed, since each entry is destroyed here
    // unconditionally.
    for (GameObject* go : m_Made)
        DestroyObjectNow(go, true);
    for (Object* asset : m_Assets)
        Object::DestroyAndDelete(asset);
}

Camera& CameraTest::MakeCamera(const char* name)
{
    GameObject& go = CreateGameObjectWithComponents(name, {"Camera"});
    m_Made.push_back(&go);
    return *go.QueryComponent<Camera>();
}

Renderer& CameraTest::MakeTriangleRenderer(const char* name, const Vector3f& position)
{
    GameObject& go = CreateGameObjectWithComponents(name, {"MeshFilter", "MeshRenderer"});
    m_Made.push_back(&go);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    m_Assets.push_back(mesh);
    mesh->Reset();
    mesh->Awake(4);
    const Vector3f corners[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(corners, 3);
    const std::int32_t triangle[3] = {0, 1, 2};
    mesh->SetTriangles(triangle, 3, 0, false);
    go.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    go.QueryComponent<Transform>()->SetPosition(position);
    // Puts the new renderer into the scene now, with its mesh and position already set, so the
    // caller can cull or render straight away.
    Renderer::ProcessPendingUpdates();
    return *go.QueryComponent<Renderer>();
}

Shader* CameraTest::ProvideBuiltinShader(const char* name, const char* source)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
    m_Assets.push_back(shader);
    shader->SetScript(source, true);
    GetBuiltinResourceManager().ProvideResource(name, *shader);
    return shader;
}

Material* CameraTest::MakeMaterial(const char* source)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic()));
    m_Assets.push_back(shader);
    shader->SetScript(source, true);
    Material* material = Material::CreateMaterial(shader, 0);
    m_Assets.push_back(material);
    return material;
}

DeviceCameraTest::DeviceCameraTest() = default;
DeviceCameraTest::~DeviceCameraTest() = default;

void DeviceCameraTest::SetUp()
{
    CameraTest::SetUp();
    EnsureManager(ManagerTable::kRenderSettings);
    m_Gfx = MakeHeadlessDevice(GetParam());
    if (!m_Gfx->IsValid())
        GTEST_SKIP() << "no OpenGL ES context";
    GetRenderBufferManager().Cleanup();
}

void DeviceCameraTest::TearDown()
{
    // TearDown also runs after GTEST_SKIP, when the device is invalid, and m_Gfx is null when a
    // derived fixture bypasses DeviceCameraTest::SetUp. The render target calls are made only with
    // a working context.
    if (m_Gfx && m_Gfx->IsValid())
    {
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().Cleanup();
    }
    RenderManager::SetCurrentCamera(nullptr);
    CameraTest::TearDown();
    // Released last, so the objects destroyed by CameraTest::TearDown still have their device.
    m_Gfx.reset();
}

RGBA8Pixel DeviceCameraTest::BackBufferPixel(int x, int y)
{
    RenderTexture::SetActive(nullptr);
    return m_Gfx->ReadPixel(x, y);
}

Material* DeviceCameraTest::MakeTexturedMaterial(Texture* texture, bool vertexColour)
{
    // Without vertexColour the pass outputs the texture alone and binds no colour channel.
    Material* material = MakeMaterial(
        vertexColour ? "Shader \"Test/TexturedColour\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" { } } "
                       "SubShader { Pass { Lighting Off Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                       "BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord0 } "
                       "SetTexture [_MainTex] { combine texture * primary } } } }"
                     : "Shader \"Test/Textured\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" { } } "
                       "SubShader { Pass { Lighting Off Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha "
                       "SetTexture [_MainTex] { combine texture } } } }");
    material->SetTexture(FastPropertyName("_MainTex"), texture);
    return material;
}
