// The forward loop of the ES 2.0 device: one base pass per object, one additive pass per extra
// pixel light (never batched), vertex-lit shaders drawn with their vertex passes, and the passes'
// order. The device log records the light colour each object is drawn with.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
std::vector<std::string> gLog;

// The ES 2.0 device, logging every object drawn (placed at whole x) with the light colour set.
class LoggingDeviceGLES20 : public GfxDeviceGLES20
{
public:
    void SetWorldMatrix(const float matrix[16]) override
    {
        if (matrix[12] != 0.0f)
        {
            static int colour = -1;
            if (colour < 0)
                FindBuiltinVectorParam("_LightColor0", &colour);
            const float* c = GetBuiltinParamValues().GetVector(colour);
            char line[96];
            std::snprintf(line, sizeof(line), "draw %d %.2f,%.2f,%.2f", int(std::lround(matrix[12])), c[0], c[1], c[2]);
            gLog.push_back(line);
        }
        GfxDeviceGLES20::SetWorldMatrix(matrix);
    }
};

GfxDevice* CreateLoggingDevice()
{
    if (!LoadGLFunctionsFromContext(GetGLES20Functions()))
        return nullptr;
    ProbeCapabilitiesGLES20();
    return new LoggingDeviceGLES20();
}

const char* const kForwardShader =
    "Shader \"Test/Forward\" { SubShader { "
    "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off Color (1,1,1,1) } "
    "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Cull Off Blend One One Color (1,1,1,1) } } }";
const char* const kVertexLitShader =
    "Shader \"Test/VertexOnly\" { SubShader { "
    "Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off Color (1,1,1,1) } "
    "Pass { Tags { \"LightMode\" = \"VertexLM\" } Cull Off Color (1,1,1,1) } } }";

class ForwardLoop : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ManagerTable& table = GetManagerTable();
        for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kBuildSettings),
                         int(ManagerTable::kLightmapSettings)})
            if (table.managers[slot] == nullptr)
                table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
        GetBuildSettings().SetEnableDynamicBatching(false);
        m_Gfx.reset(new HeadlessGfx(2, &CreateLoggingDevice, 480, 320));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES 2.0 context";
        gLog.clear();
    }
    void TearDown() override
    {
        GetBuildSettings().SetEnableDynamicBatching(true);
        CameraTest::TearDown();
        m_Gfx.reset();
    }

    Light& MakeLight(int type, const Vector3f& position, const ColorRGBAf& colour, float intensity)
    {
        GameObject& go = CreateGameObjectWithComponents("Light", {"Light"});
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetPosition(position);
        Light& light = *go.QueryComponent<Light>();
        light.SetType(type);
        light.SetColor(colour);
        light.SetIntensity(intensity);
        light.SetRange(20.0f);
        light.SetRenderMode(Light::kRenderImportant);
        return light;
    }

    Renderer& Place(int x, float z, Material* material)
    {
        Renderer& renderer = MakeTriangleRenderer("Object", Vector3f(float(x), 0, z));
        renderer.SetMaterial(material->GetInstanceID(), 0);
        return renderer;
    }

    std::unique_ptr<HeadlessGfx> m_Gfx;
};
}  // namespace

TEST_F(ForwardLoop, OneBasePassThenOneAdditivePassPerExtraPixelLight)
{
    Camera& camera = MakeCamera();
    ASSERT_EQ(1, camera.GetRenderingPath());
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f);
    MakeLight(Light::kPoint, Vector3f(3, 0, 5), ColorRGBAf(1, 0, 0, 1), 1.0f);
    MakeLight(Light::kPoint, Vector3f(-3, 0, 8), ColorRGBAf(0, 1, 0, 1), 1.0f);
    Material* forward = MakeMaterial(kForwardShader);
    Place(1, 5, forward);
    Place(-1, 6, forward);
    Place(2, 7, MakeMaterial(kVertexLitShader));
    camera.Render();
    // The vertex-lit object draws once with no forward light; each forward object draws its base
    // pass with the main light, then an additive pass per point light, nearest light first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"draw 2 0.00,0.00,0.00", "draw 1 0.50,0.50,0.50",
                                              "draw -1 0.50,0.50,0.50", "draw 1 1.00,0.00,0.00",
                                              "draw 1 0.00,1.00,0.00", "draw -1 0.00,1.00,0.00",
                                              "draw -1 1.00,0.00,0.00"}));
}

TEST_F(ForwardLoop, WithoutExtraPixelLightsNoAdditivePassIsDrawn)
{
    Camera& camera = MakeCamera();
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f);
    Light& point = MakeLight(Light::kPoint, Vector3f(3, 0, 5), ColorRGBAf(1, 0, 0, 1), 1.0f);
    point.SetRenderMode(Light::kRenderNotImportant);  // a vertex light of the base pass instead
    Place(1, 5, MakeMaterial(kForwardShader));
    camera.Render();
    EXPECT_EQ(gLog, (std::vector<std::string>{"draw 1 0.50,0.50,0.50"}));
}

TEST_F(ForwardLoop, TheLastPixelLightIsScaledByTheCrossFadeIntoTheVertexLights)
{
    ManagerTable& table = GetManagerTable();
    const int slot = ManagerTable::kQualitySettings;
    if (table.managers[slot] == nullptr)
        table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    const int pixelLights = GetQualitySettings().GetCurrent().pixelLightCount;
    ASSERT_GE(pixelLights, 1);
    Camera& camera = MakeCamera();
    // Automatic point lights at nearly equal distances: the last one kept per pixel fades.
    for (int i = 0; i <= pixelLights; ++i)
        MakeLight(Light::kPoint, Vector3f(1, 3.0f + 0.3f * float(i), 5), ColorRGBAf(1, 1, 1, 1), 1.0f)
            .SetRenderMode(Light::kRenderAuto);
    Renderer& renderer = Place(1, 5, MakeMaterial(kForwardShader));
    ForwardLightsBlock block;
    GetRenderSettingsPtr()->GetLightManager().FindForwardLights(LightTarget::FromRenderer(renderer), false,
                                                                pixelLights, false, ColorRGBAf(0, 0, 0, 0), 8, block);
    ASSERT_EQ(size_t(pixelLights), block.pixelLights.size());
    ASSERT_LT(block.firstVertexLightFade, 0.99f);
    camera.Render();
    ASSERT_EQ(gLog.size(), size_t(pixelLights) + 1);
    for (int i = 1; i <= pixelLights; ++i)
    {
        const float scale = i == pixelLights ? block.firstVertexLightFade : 1.0f;
        char expected[96];
        std::snprintf(expected, sizeof(expected), "draw 1 %.2f,%.2f,%.2f", scale, scale, scale);
        EXPECT_EQ(gLog[size_t(i)], expected) << i;
    }
    Object::DestroyAndDelete(table.managers[slot]);
    table.managers[slot] = nullptr;
}
