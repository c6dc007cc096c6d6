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
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Draws red itself; green through a replacement that reads its "_Color".
const char* const kOwnRedShader =
    "Shader \"Test/OwnRed\" { Properties { _Color (\"Color\", Color) = (0,1,0,1) } "
    "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color (1,0,0,1) } } }";
const char* const kUntaggedShader = "Shader \"Test/Untagged\" { SubShader { Pass { Cull Off Color (1,0,0,1) } } }";
const char* const kColorReplacement =
    "Shader \"Test/ColorReplacement\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) } "
    "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Cull Off Color [_Color] } } }";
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
        RenderTexture* target = RenderTexture::GetActive();
        RenderTexture::SetActive(depthNormals, -1, RenderTexture::kDontSetViewport);
        centre = m_Gfx.ReadPixel(240, 160);
        corner = m_Gfx.ReadPixel(2, 2);
        RenderTexture::SetActive(target, -1, RenderTexture::kDontSetViewport);
    }

    RenderTexture* depth = nullptr;
    RenderTexture* depthNormals = nullptr;
    RGBA8Pixel centre{}, corner{};

private:
    HeadlessGfx& m_Gfx;
};

class ReplacementDevice : public CameraTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ManagerTable& table = GetManagerTable();
        const int slot = ManagerTable::kRenderSettings;
        if (table.managers[slot] == nullptr)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
        m_Mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::GetClassIDStatic()));
        table.managers[ManagerTable::kScriptMapper] = m_Mapper;
        m_Gfx.reset(new HeadlessGfx(GetParam(), GetParam() == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20, 480, 320));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES context";
        GetRenderBufferManager().Cleanup();
    }
    void TearDown() override
    {
        if (m_Gfx && m_Gfx->IsValid())
        {
            RenderTexture::SetActive(nullptr);
            GetRenderBufferManager().Cleanup();
        }
        RenderManager::SetCurrentCamera(nullptr);
        CameraTest::TearDown();
        GetManagerTable().managers[ManagerTable::kScriptMapper] = nullptr;
        Object::DestroyAndDelete(m_Mapper);
        m_Gfx.reset();
    }

    // Makes the shaders findable by their names.
    void MapShaders(const std::vector<Shader*>& shaders)
    {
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

    RGBA8Pixel BackBufferPixel(int x, int y)
    {
        RenderTexture::SetActive(nullptr);
        return m_Gfx->ReadPixel(x, y);
    }

    ScriptMapper* m_Mapper = nullptr;
    std::unique_ptr<HeadlessGfx> m_Gfx;
};
}  // namespace

TEST_P(ReplacementDevice, AReplacementShaderDrawsWithTheMaterialsValuesOrLeavesUntaggedOnesOut)
{
    Camera& camera = MakeGreyCamera();
    Material* own = MakeMaterial(kOwnRedShader);
    own->SetColor(FastPropertyName("_Color"), ColorRGBAf(0, 0, 1, 1));
    MakeTriangleRenderer("Tagged", Vector3f(-1.5f, 0, 5)).SetMaterial(own->GetInstanceID(), 0);
    MakeTriangleRenderer("Untagged", Vector3f(1.5f, 0, 5)).SetMaterial(MakeMaterial(kUntaggedShader)->GetInstanceID(), 0);
    Shader* replacement = MakeMaterial(kColorReplacement)->GetShader();
    const int left = 240 - 70, right = 240 + 70;  // the triangles' centres on screen

    camera.Render();
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);

    camera.Cull();
    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "RenderType");
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 1, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    EXPECT_TRUE(PixelNear(kGrey, BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);

    camera.RenderCulled(Camera::kRenderSetTarget, replacement, "");
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 1, 1), BackBufferPixel(left, 150), 2)) << BackBufferPixel(left, 150);
    // The untagged material has no "_Color" of its own: the lookup falls through to the global zero.
    EXPECT_TRUE(PixelNear(MakePixel(0, 0, 0, 0), BackBufferPixel(right, 150), 2)) << BackBufferPixel(right, 150);
}

TEST_P(ReplacementDevice, DepthTexturesRenderBeforeTheCameraOnShaderLevelTwentyOnly)
{
    Shader* depthNormals = MakeMaterial(kDepthNormalsShader)->GetShader();
    Shader* depth = MakeMaterial(kDepthShader)->GetShader();
    MapShaders({depthNormals, depth});
    Camera& camera = MakeGreyCamera();
    camera.SetDepthTextureMode(Camera::kDepthTexture | Camera::kDepthNormalsTexture);
    MakeTriangleRenderer("Tagged", Vector3f(0, 0, 5)).SetMaterial(MakeMaterial(kOwnRedShader)->GetInstanceID(), 0);
    MakeTriangleRenderer("Untagged", Vector3f(2.5f, 0, 5))
        .SetMaterial(MakeMaterial(kUntaggedShader)->GetInstanceID(), 0);
    DepthTextureProbe probe(*m_Gfx);
    camera.AddRenderLayer(probe);
    camera.Render();
    camera.RemoveRenderLayer(probe);

    // The camera's own image is untouched either way.
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), BackBufferPixel(240, 150), 2)) << BackBufferPixel(240, 150);
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    if (GetParam() == 1)
    {
        EXPECT_EQ(nullptr, probe.depth);
        EXPECT_EQ(nullptr, probe.depthNormals);
        EXPECT_EQ(0u, GetRenderBufferManager().GetFreeCount());
        return;
    }
    ASSERT_NE(nullptr, probe.depthNormals);
    EXPECT_EQ(480, probe.depthNormals->GetWidth());
    EXPECT_EQ(320, probe.depthNormals->GetHeight());
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 1, 1), probe.centre, 2)) << probe.centre;
    EXPECT_TRUE(PixelNear(MakePixel(0.5f, 0.5f, 1, 1), probe.corner, 2)) << probe.corner;
    EXPECT_EQ(probe.depthNormals->GetTextureID(), GlobalTexture("_CameraDepthNormalsTexture"));
    if (gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        ASSERT_NE(nullptr, probe.depth);
        EXPECT_EQ(int(kRTFormatDepth), probe.depth->GetColorFormat());
        EXPECT_EQ(probe.depth->GetTextureID(), GlobalTexture("_CameraDepthTexture"));
    }
    // Both went back to the pool.
    EXPECT_EQ(probe.depth != nullptr ? 2u : 1u, GetRenderBufferManager().GetFreeCount());
}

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

TEST_P(ReplacementDevice, CamerasDrawIntoTheirFaceOfACubeTarget)
{
    if (!gGraphicsCaps.hasCubeTextures)
        GTEST_SKIP() << "no cube textures on this device";
    RenderTexture* cube = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic()));
    m_Assets.push_back(cube);
    cube->Reset();
    cube->SetWidth(64);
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
        camera.SetCullingMask(0);
        camera.SetTargetTexture(PPtr<Object>(cube));
        camera.SetTargetCubeFace(f.face);
        camera.Render();
    }
    ASSERT_TRUE(cube->IsCreated());
    for (const auto& f : faces)
    {
        RenderTexture::SetActive(cube, f.face);
        const RGBA8Pixel expected = MakePixel(f.colour.r, f.colour.g, f.colour.b, 1);
        EXPECT_TRUE(PixelNear(expected, m_Gfx->ReadPixel(10, 50), 2)) << f.face << " " << m_Gfx->ReadPixel(10, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, ReplacementDevice, ::testing::Values(1, 2));
