// Which subshader and passes draw an object lit per vertex: the vertex-lit subshader for the
// object's lightmap state, and of it only the passes serving that state whose options the quality
// level offers. Every pass adds its own bit of red onto black, so the pixel tells which passes drew.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Tests/Support/TempFolder.h"

namespace
{
#define RED_PASS(TAGS, RED) \
    "Pass { Tags { " TAGS " } Cull Off ZWrite Off Blend One One Color (" RED ", 0, 0, 1) } "

// Red 8, 16, 32, 64 and 128 (of 255): always, vertex, vertex lightmap, RGBM lightmap, and an
// "always" pass that needs soft vegetation.
const char* const kEveryVertexType =
    "Shader \"Test/EveryVertexType\" { SubShader { " RED_PASS("", "0.0313726")
    RED_PASS("\"LightMode\" = \"Vertex\"", "0.0627451") RED_PASS("\"LightMode\" = \"VertexLM\"", "0.1254902")
    RED_PASS("\"LightMode\" = \"VertexLMRGBM\"", "0.2509804")
    RED_PASS("\"RequireOptions\" = \"SoftVegetation\"", "0.5019608") "} }";
// A forward subshader (base 8, additive 16) falling back to a vertex-lit one (vertex 32, vertex
// lightmap 64).
const char* const kForwardWithFallback =
    "Shader \"Test/ForwardWithFallback\" { SubShader { " RED_PASS("\"LightMode\" = \"ForwardBase\"", "0.0313726")
    RED_PASS("\"LightMode\" = \"ForwardAdd\"", "0.0627451") "} SubShader { "
    RED_PASS("\"LightMode\" = \"Vertex\"", "0.1254902") RED_PASS("\"LightMode\" = \"VertexLM\"", "0.2509804") "} }";
// Only a subshader for objects without a lightmap (red 16).
const char* const kVertexOnly =
    "Shader \"Test/VertexOnly\" { SubShader { " RED_PASS("\"LightMode\" = \"Vertex\"", "0.0627451") "} }";

class VertexLitPasses : public DeviceCameraTest
{
protected:
    void SetUp() override
    {
        DeviceCameraTest::SetUp();
        if (IsSkipped())
            return;
        SetStandardUserDefaultsFolder(m_Preferences.Path());
        for (int slot : {int(ManagerTable::kLightmapSettings), int(ManagerTable::kQualitySettings)})
            if (EnsureManager(slot))
                m_MadeManagers.push_back(slot);
        m_Lightmap = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
        m_Assets.push_back(m_Lightmap);
        m_Lightmap->Reset();
        ASSERT_TRUE(m_Lightmap->InitTexture(4, 4, kTexFormatRGBA32));
        LightmapData data;
        data.m_Lightmap = PPtr<Texture2D>(m_Lightmap);
        GetLightmapSettingsPtr()->SetLightmaps({data});
    }
    void TearDown() override
    {
        if (LightmapSettings* lightmaps = GetLightmapSettingsPtr())
            lightmaps->SetLightmaps({});
        SetQualityLevel(3);
        ManagerTable& table = GetManagerTable();
        for (int slot : m_MadeManagers)
        {
            Object::DestroyAndDelete(table.managers[slot]);
            table.managers[slot] = nullptr;
        }
        SetStandardUserDefaultsFolder("");
        DeviceCameraTest::TearDown();
    }

    static void SetQualityLevel(int level)
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
        {
            PlayerPrefs::SetInt(kGraphicsQualityPreference, level);
            quality->Awake(0);
        }
    }

    // The red of the centre pixel of a triangle at z = 5 drawn over black.
    int DrawnRed(const char* shader, bool lightmapped)
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(Camera::kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        Renderer& renderer = MakeTriangleRenderer("Object", Vector3f(0, 0, 5));
        renderer.SetMaterial(MakeMaterial(shader)->GetInstanceID(), 0);
        renderer.SetLightmapIndex(lightmapped ? 0 : 255);
        camera.Render();
        const int red = m_Gfx->ReadPixel(240, 160).r;
        DestroyObjectNow(renderer.GetGameObjectPtr(), true);
        DestroyObjectNow(camera.GetGameObjectPtr(), true);
        m_Made.resize(m_Made.size() - 2);
        return red;
    }

    TempFolder m_Preferences{"vemta-vertexlit"};
    std::vector<int> m_MadeManagers;
    Texture2D* m_Lightmap = nullptr;
};

TEST_P(VertexLitPasses, OnlyPassesServingTheLightmapStateAndOfferedOptionsDraw)
{
    struct Case
    {
        const char* what;
        const char* shader;
        bool lightmapped;
        int qualityLevel;  // 2 has soft vegetation off, 3 on
        int redOnES1;
        int redOnES2;  // the forward loop takes a forward subshader first
    };
    const Case cases[] = {
        {"no lightmap: always, vertex, soft vegetation", kEveryVertexType, false, 3, 8 + 16 + 128, 8 + 16 + 128},
        {"lightmap: always, vertex lightmap, soft vegetation", kEveryVertexType, true, 3, 8 + 32 + 128,
         8 + 32 + 128},
        {"soft vegetation off", kEveryVertexType, false, 2, 8 + 16, 8 + 16},
        {"fallback without lightmap", kForwardWithFallback, false, 3, 32, 8},
        {"fallback with lightmap", kForwardWithFallback, true, 3, 64, 8},
        {"no subshader for lightmapped objects", kVertexOnly, true, 3, 0, 0},
        {"vertex subshader without lightmap", kVertexOnly, false, 3, 16, 16},
    };
    for (const Case& c : cases)
    {
        SetQualityLevel(c.qualityLevel);
        ASSERT_EQ(GetQualitySettings().GetCurrent().softVegetation, c.qualityLevel == 3);
        EXPECT_NEAR(DrawnRed(c.shader, c.lightmapped), GetParam() == 1 ? c.redOnES1 : c.redOnES2, 1) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevices, VertexLitPasses, ::testing::Values(1, 2));
}  // namespace
