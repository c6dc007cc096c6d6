// Cameras drawing their renderers with a replacement shader, the depth textures rendered that way
// before the camera's own image, and cameras drawing into one face of a cube render texture. On
// both GL devices.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/TexEnv.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Draws red itself; green through a replacement that reads its "_Color".
const char* const kOwnRedShader =
    "Shader \"Test/OwnRed\" { Properties { _Color (\"Color\", Color) = (0,1,0,1) } "
    "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color (1,0,0,1) } } }";
// Has neither a "RenderType" tag nor a "_Color" property, so it tests both the matching by tag and
// the lookup of a value the material lacks.
const char* const kUntaggedShader = "Shader \"Test/Untagged\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }";
// Outputs whatever "_Color" the drawn renderer's material supplies, so the pixel shows which
// material the value came from.
const char* const kColorReplacement =
    "Shader \"Test/ColorReplacement\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
    "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color [_Color] } } }";
// Carries the name the camera looks up for its depth-normals pass, but draws plain magenta. That
// can't be mistaken for the red of the objects' own shader or the grey background.
const char* const kDepthNormalsShader =
    "Shader \"Hidden/Camera-DepthNormalTexture\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } "
    "Pass { Cull Off Color (1,0,1,1) } } }";
const char* const kDepthShader =
    "Shader \"Hidden/Camera-DepthTexture\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }";

// The texture a global shader property holds (0: none).
TextureID GlobalTexture(const char* name)
{
    const ShaderForm::TexEnv* env = ShaderForm::GetGlobalProperties()->FindTexEnv(FastPropertyName(name));
    return env != nullptr ? env->GetTextureID() : 0;
}

// The background of MakeGreyCamera as it reads back, expected wherever nothing was drawn.
const RGBA8Pixel kGrey = MakePixel(0.2f, 0.2f, 0.2f, 1);

// Reads the camera's depth textures while they exist: after its loop, before they are released.
class DepthTextureProbe : public CameraRenderable
{
public:
    explicit DepthTextureProbe(HeadlessGfx& gfx) : m_Gfx(gfx) {}
    void BeforeCameraRender(Camera&) override {}
    void AfterCameraRender(Camera& camera) override
    {
        depth = camera.GetDepthTexture();
        depthNormals = camera.GetDepthNormalsTexture();
        if (depthNormals == nullptr)
            return;
        // ReadPixel works on the active target, so the depth-normals texture is made active for
        // the two reads and the camera's target is put back afterwards. Both switches leave the
        // viewport as the camera set it.
        RenderTexture* target = RenderTexture::GetActive();
        RenderTexture::SetActive(depthNormals, -1, RenderTexture::kDontSetViewport);
        // The centre of a 480 by 320 target, which the triangle covers; the corner read next lies
        // outside it and shows the clear colour.
        centre = m_Gfx.ReadPixel(240, 160);
        corner = m_Gfx.ReadPixel(2, 2);
        RenderTexture::SetActive(target, -1, RenderTexture::kDontSetViewport);
    }

    // Both stay null when the camera made no such texture. After the render they point at textures
    // that have gone back to the pool.
    RenderTexture* depth = nullptr;
    RenderTexture* depthNormals = nullptr;
    RGBA8Pixel centre{}, corner{};

private:
    HeadlessGfx& m_Gfx;
};

// The demo's data folder as the data writer wrote it, read in this process: the main data file's
// script mapper, which names shaders of the built-in resources file. Everything read is destroyed
// with it, and the previous folder comes back.
class DemoDataScriptMapper
{
public:
    DemoDataScriptMapper() : m_PreviousDirectory(GetCurrentDirectory())
    {
        // A persistent manager that already exists is left alone. Nothing is loaded then, and Get
        // returns null, which the user of this class has to check.
        if (GetPersistentManager() != nullptr)
            return;
        m_Manager.reset(new PathNamePersistentManager(0, 2));  // the global one while it lives
        const std::string data = DemoDataFolder() + "/Data";
        SetCurrentDirectory(data);
        // Has to be in place before a shader is looked up: the mapper names shaders by the library
        // path, and this leads that path to the file in the demo's data folder.
        m_Manager->SetPathRemap("library/vemta default resources", data + "/vemta default resources");
        m_Mapper = PPtr<ScriptMapper>::FromInstanceID(m_Manager->GetInstanceIDFromPathAndFileID("mainData", 5)).Resolve();
    }
    // Undoes the constructor backwards: the loaded shaders and the mapper go first, then the
    // manager they were read through, and last the working directory is restored.
    ~DemoDataScriptMapper()
    {
        for (Shader* shader : m_Found)
            Object::DestroyAndDelete(shader);
        if (m_Mapper != nullptr)
            Object::DestroyAndDelete(m_Mapper);
        m_Manager.reset();
        SetCurrentDirectory(m_PreviousDirectory);
    }

    ScriptMapper* Get() const { return m_Mapper; }
    Shader* FindShader(const char* name)
    {
        // Shaders handed out are noted, so that the destructor can destroy them before it drops
        // the manager.
        Shader* shader = m_Mapper != nullptr ? m_Mapper->FindShader(name) : nullptr;
        if (shader != nullptr)
            m_Found.push_back(shader);
        return shader;
    }

private:
    std::string m_PreviousDirectory;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    ScriptMapper* m_Mapper = nullptr;
    std::vector<Shader*> m_Found;
};

// Camera tests on a real device with an empty script mapper in the manager table. Shaders can't be
// found by name until MapShaders fills the mapper or a test puts another one in its place.
class ReplacementDevice : public DeviceCameraTest
{
protected:
    void SetUp() override
    {
        DeviceCameraTest::SetUp();
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetClassIDStatic()));
        GetManagerTable().managers[ManagerTable::kScriptMapper] = m_Mapper;
    }
    void TearDown() override
    {
        // The base class is torn down while the mapper is still in the table. The slot is then
        // cleared before the mapper is destroyed, so the table doesn't keep a pointer to a dead
        // object.
        DeviceCameraTest::TearDown();
        GetManagerTable().managers[ManagerTable::kScriptMapper] = nullptr;
        Object::DestroyAndDelete(m_Mapper);
    }

    // Makes the shaders findable by their names.
    void MapShaders(const std::vector<Shader*>& shaders)
    {
        // Builds the mapper's serialized form, a count and then two integers and a name for each
        // shader, and lets the mapper read it as if from a file. The order of the fields must
        // match what the mapper reads.
        SerializedBytes data;
        data.Int(std::int32_t(shaders.size()));
        for (Shader* shader : shaders)
            data.Int(shader->GetInstanceID()).Int(0).String(shader->GetName());
        ReadObjectFromVector(*m_Mapper, data.bytes);
    }

    Camera& MakeGreyCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(Camera::kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 1));
        return camera;
    }

    ScriptMapper* m_Mapper = nullptr;
};
}  // namespace

TEST_P(ReplacementDevice, AReplacementShaderDrawsWithTheMaterialsValuesOrLeavesUntaggedOnesOut)
{
    Camera& camera = MakeGreyCamera();
    Material* own = MakeMaterial(kOwnRedShader);
    // Blue differs from the shader's default green and from the red it draws itself, so a blue
    // pixel proves that the replacement read this material's own value.
    own->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    MakeTriangleRenderer("Tagged", Vector3f(-1.5f, 0, 5)).SetMaterial(own->GetInstanceID(), 0);
    MakeTriangleRenderer("Untagged", Vector3f(1.5f, 0, 5)).SetMaterial(MakeMaterial(kUntaggedShader)->GetInstanceID(), 0);
    Shader* replacement = MakeMaterial(kColorReplacement)->GetShader();
    const int left = 240 - 70, right = 240 + 70;  // the triangles' centres on screen

    camera.Render();
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);

    // RenderCulled draws what the last Cull gathered, so the cull has to come first. The second
    // RenderCulled below uses the same list again.
    camera.Cull();
    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "RenderType");
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 1, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    // The right triangle's shader has no "RenderType" tag to match, so it is left out and the
    // cleared background shows in its place.
    EXPECT_TRUE(PixelNear(kGrey, BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);

    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "");
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 1, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    // The untagged material has no "_Color" of its own: the lookup falls through to the global zero.
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 0, 0), BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);
}

// Has the camera make both depth textures with simple shaders. On ES 1.1 none may appear; on ES
// 2.0 the probe must see them filled, and they must be back in the pool when Render returns.
TEST_P(ReplacementDevice, DepthTexturesRenderBeforeTheCameraOnShaderLevelTwentyOnly)
{
    Shader* depthNormals = MakeMaterial(kDepthNormalsShader)->GetShader();
    Shader* depth = MakeMaterial(kDepthShader)->GetShader();
    // The camera finds its depth shaders by name through the script mapper, so they must be mapped
    // before it renders.
    MapShaders({depthNormals, depth});
    Camera& camera = MakeGreyCamera();
    camera.SetDepthTextureMode(Camera::kDepthTexture | Camera::kDepthNormalsTexture);
    MakeTriangleRenderer("Tagged", Vector3f(0, 0, 5)).SetMaterial(MakeMaterial(kOwnRedShader)->GetInstanceID(), 0);
    MakeTriangleRenderer("Untagged", Vector3f(2.5f, 0, 5))
        .SetMaterial(MakeMaterial(kUntaggedShader)->GetInstanceID(), 0);
    DepthTextureProbe probe(*m_Gfx);
    // The probe is called back as a render layer during Render, the only time the textures can be
    // read. It is a local object, so it is taken off the camera again right after.
    camera.AddRenderLayer(probe);
    camera.Render();
    camera.RemoveRenderLayer(probe);

    // The camera's own image is untouched either way.
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(240, 150), 2)) << BackBufferPixel(240, 150);
    // No temporary texture may still be in use after the render, on either device.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    if (GetParam() == 1)
    {
        EXPECT_EQ(nullptr, probe.depth);
        EXPECT_EQ(nullptr, probe.depthNormals);
        // An empty pool shows that no depth texture was made at all, not merely that it was given
        // back.
        EXPECT_EQ(0u, GetRenderBufferManager().GetFreeCount());
        return;
    }
    ASSERT_NE(nullptr, probe.depthNormals);
    EXPECT_EQ(480, probe.depthNormals->GetWidth());
    EXPECT_EQ(320, probe.depthNormals->GetHeight());
    // Magenta comes from the depth-normals shader, so the tagged triangle was drawn with the
    // replacement. The corner holds the depth texture's own clear colour rather than the camera's
    // grey.
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 1, 1), probe.centre, 2)) << probe.centre;
    EXPECT_TRUE(PixelNear(MakePixel(0.5f, 0.5f, 1, 1), probe.corner, 2)) << probe.corner;
    EXPECT_EQ(probe.depthNormals->GetTextureID(), GlobalTexture("_CameraDepthNormalsTexture"));
    // The depth texture needs a format that not every device has. Without it only the
    // depth-normals texture is made, and the pool is expected to hold one texture instead of two.
    if (gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        ASSERT_NE(nullptr, probe.depth);
        EXPECT_EQ(int(kRTFormatDepth), probe.depth->GetColorFormat());
        EXPECT_EQ(probe.depth->GetTextureID(), GlobalTexture("_CameraDepthTexture"));
    }
    // Both went back to the pool.
    EXPECT_EQ(probe.depth != nullptr ? 2u : 1u, GetRenderBufferManager().GetFreeCount());
}

// The same request as above but with nothing mapped, so the camera can't find its depth shaders.
// It must skip the textures on both devices and still draw its own image.
TEST_P(ReplacementDevice, DepthTexturesNeedTheirShaders)
{
    Camera& camera = MakeGreyCamera();
    camera.SetDepthTextureMode(Camera::kDepthTexture | Camera::kDepthNormalsTexture);
    MakeTriangleRenderer("Tagged", Vector3f(0, 0, 5)).SetMaterial(MakeMaterial(kOwnRedShader)->GetInstanceID(), 0);
    DepthTextureProbe probe(*m_Gfx);
    camera.AddRenderLayer(probe);
    camera.Render();
    camera.RemoveRenderLayer(probe);
    EXPECT_EQ(nullptr, probe.depth);
    EXPECT_EQ(nullptr, probe.depthNormals);
    EXPECT_EQ(0u, GetRenderBufferManager().GetFreeCount());
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(240, 150), 2)) << BackBufferPixel(240, 150);
}

// The depth shaders come with the built-in resources: a camera asking for the depth-normals
// texture gets the view-space normal and the linear depth of what it sees, on ES 2.0 only.
TEST_P(ReplacementDevice, TheBuiltinDepthShadersDrawViewNormalsAndLinearDepth)
{
    DemoDataScriptMapper demo;
    ASSERT_NE(nullptr, demo.Get()) << "no script mapper in " << DemoDataFolder();
    Shader* depth = demo.FindShader("Hidden/Camera-DepthTexture");
    Shader* depthNormals = demo.FindShader("Hidden/Camera-DepthNormalTexture");
    ASSERT_NE(nullptr, depth);
    ASSERT_NE(nullptr, depthNormals);
    // Both shaders load on either device but are supported on ES 2.0 only, and so the camera makes
    // no depth-normals texture on ES 1.1.
    EXPECT_EQ(GetParam() == 2, depth->IsSupported());
    EXPECT_EQ(GetParam() == 2, depthNormals->IsSupported());
    // From here on the camera finds the built-in depth shaders. The fixture's mapper goes back
    // into the slot after the render, before demo destroys this one.
    GetManagerTable().managers[ManagerTable::kScriptMapper] = demo.Get();

    Camera& camera = MakeGreyCamera();
    // With the far plane at 10, the triangle at z 5 has a linear depth of 5 / 10 = 0.5, the value
    // checked below.
    camera.SetFar(10.0f);
    camera.SetDepthTextureMode(Camera::kDepthTexture | Camera::kDepthNormalsTexture);
    // Half way to the far plane, facing the camera (the depth shaders cull back faces), its normals
    // turned right away from the camera.
    Renderer& renderer = MakeTriangleRenderer("Tagged", Vector3f(0, 0, 5));
    renderer.SetMaterial(MakeMaterial(kOwnRedShader)->GetInstanceID(), 0);
    Mesh* mesh = renderer.GetGameObjectPtr()->QueryComponent<MeshFilter>()->GetSharedMesh().Resolve();
    // Swapping the last two indices reverses the winding, which turns the front of the triangle
    // towards the camera.
    const std::int32_t facing[3] = {0, 2, 1};
    mesh->SetTriangles(facing, 3, 0, false);
    // A unit vector, since 0.36 + 0.64 = 1, with an x that isn't 0, so the result can be told
    // apart from the clear colour's straight normal.
    const Vector3f normals[3] = {Vector3f(0.6f, 0, -0.8f), Vector3f(0.6f, 0, -0.8f), Vector3f(0.6f, 0, -0.8f)};
    ASSERT_TRUE(mesh->SetNormals(normals, 3));
    DepthTextureProbe probe(*m_Gfx);
    camera.AddRenderLayer(probe);
    camera.Render();
    camera.RemoveRenderLayer(probe);
    GetManagerTable().managers[ManagerTable::kScriptMapper] = m_Mapper;

    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(240, 150), 2)) << BackBufferPixel(240, 150);
    if (GetParam() == 1)
    {
        EXPECT_EQ(nullptr, probe.depthNormals);
        return;
    }
    ASSERT_NE(nullptr, probe.depthNormals);
    // View space looks down -z: the normal's x stays, its y is 0.
    EXPECT_NEAR(probe.centre.r, 0.8 * 255, 2) << probe.centre;
    // Normal components are stored as half the value plus a half: x 0.6 gives the 0.8 expected in
    // red, and y 0 gives 0.5 here.
    EXPECT_NEAR(probe.centre.g, 0.5 * 255, 2) << probe.centre;
    // Depth is split over two channels, blue holding the coarse part and alpha the fraction of one
    // blue step, so both are needed to get 0.5 back.
    EXPECT_NEAR(probe.centre.b / 255.0 + probe.centre.a / (255.0 * 255.0), 0.5, 1.0 / 255) << probe.centre;
    // Nothing drawn: the clear colour, a normal facing the camera at depth 1.
    EXPECT_TRUE(PixelNear(MakePixel(0.5f, 0.5f, 1, 1), probe.corner, 2)) << probe.corner;
}

// Three cameras each clear one face of the same cube texture to their own colour. The faces are
// read only after all three have rendered, so a camera that touched another's face would show.
TEST_P(ReplacementDevice, CamerasDrawIntoTheirFaceOfACubeTarget)
{
    if (!gGraphicsCaps.hasCubeTextures)
        GTEST_SKIP() << "no cube textures on this device";
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic()));
    m_Assets.push_back(cube);
    cube->Reset();
    cube->SetWidth(64);
    // Differs from the width although the faces of a cube are square. After Awake the height must
    // have become 64 like the width.
    cube->SetHeight(32);
    cube->SetIsPowerOfTwo(true);
    cube->SetCubemap(true);
    cube->Awake(0);
    ASSERT_EQ(64, cube->GetHeight());
    const struct
    {
        int face;
        ColorRGBAf colour;
    } faces[] = {{3, ColorRGBAf(1, 0, 0, 1)}, {2, ColorRGBAf(0, 1, 0, 1)}, {5, ColorRGBAf(0, 0, 1, 1)}};
    for (const auto& f : faces)
    {
        Camera& camera = MakeGreyCamera();
        camera.SetBackgroundColor(f.colour);
        // No layer passes the mask, so the face receives the clear colour and nothing else.
        camera.SetCullingMask(0);
        camera.SetTargetTexture(PPtr<Object>(cube));
        camera.SetTargetCubeFace(f.face);
        camera.Render();
    }
    // The test doesn't create the texture's surface itself; rendering into it has to do that.
    ASSERT_TRUE(cube->IsCreated());
    for (const auto& f : faces)
    {
        RenderTexture::SetActive(cube, f.face);
        const RGBA8Pixel expected = MakePixel(f.colour.r, f.colour.g, f.colour.b, 1);
        // Row 50 exists only if the face really is 64 high, not the 32 first asked for.
        EXPECT_TRUE(PixelNear(expected, m_Gfx->ReadPixel(10, 50), 2)) << f.face << " " << m_Gfx->ReadPixel(10, 50);
    }
}

// The parameter picks the device: 1 is OpenGL ES 1.1 and 2 is OpenGL ES 2.0. The tests compare
// GetParam with these values.
INSTANTIATE_TEST_SUITE_P(BothDevices, ReplacementDevice, ::testing::Values(1, 2));
