// The forward loop of the ES 2.0 device: one base pass per object, one additive pass per extra
// pixel light (never batched), vertex-lit shaders drawn with their vertex passes, and the passes'
// order. The device log records the light colour each object is drawn with.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "External/shaderform/Library/FastPropertyName.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
std::vector<std::string> gLog;
std::vector<float> gInverseScales;

// The ES 2.0 device, logging every object drawn (placed at whole x) with the light colour set, and
// the inverse scale it is drawn with.
class LoggingDeviceGLES20 : public GfxDeviceGLES20
{
public:
    void SetWorldMatrix(const float matrix[16]) override
    {
        if (matrix[12] != 0.0f)
        {
            static int colour = -1, scale = -1;
            if (colour < 0)
                FindBuiltinVectorParam("_LightColor0", &colour);
            if (scale < 0)
                FindBuiltinVectorParam("vemta_Scale", &scale);
            const float* c = GetBuiltinParamValues().GetVector(colour);
            char line[96];
            std::snprintf(line, sizeof(line), "draw %d %.2f,%.2f,%.2f", int(std::lround(matrix[12])), c[0], c[1], c[2]);
            gLog.push_back(line);
            gInverseScales.push_back(GetBuiltinParamValues().GetVector(scale)[3]);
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

// Per-vertex lighting in programs: the base pass adds the main light to a dim ambient, each
// additive pass one light with a gentle falloff. Without programs, fixed-function vertex lighting.
#define FORWARD_PROGRAM(LIGHT)                                                                               \
    "Program \"vp\" { SubProgram \"gles\" { \"!!GLES\n"                                                      \
    "#ifdef VERTEX\n"                                                                                     \
    "attribute vec4 _glesVertex;\nattribute vec3 _glesNormal;\n"                                           \
    "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\n"                                       \
    "uniform vec4 _WorldSpaceLightPos0;\nuniform vec4 _LightColor0;\nvarying lowp vec4 v_color;\n"           \
    "void main() {\n gl_Position = glstate_matrix_mvp * _glesVertex;\n"                                     \
    " vec3 p = (_Object2World * _glesVertex).xyz;\n"                                                        \
    " vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);\n"                                   \
    " vec3 l = _WorldSpaceLightPos0.xyz - p * _WorldSpaceLightPos0.w;\n"                                     \
    " float lit = max(0.0, dot(n, normalize(l))) / (1.0 + 0.5 * dot(l, l) * _WorldSpaceLightPos0.w);\n"        \
    " v_color = " LIGHT ";\n}\n#endif\n"                                                                     \
    "#ifdef FRAGMENT\nvarying lowp vec4 v_color;\nvoid main() { gl_FragColor = v_color; }\n#endif\n\" } } "

const char* const kLitForwardShader =
    "Shader \"Test/LitForward\" { SubShader { "
    "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off "
    FORWARD_PROGRAM("vec4(0.1, 0.1, 0.1, 1.0) + _LightColor0 * lit") "} "
    "Pass { Tags { \"LightMode\" = \"ForwardAdd\" } Cull Off ZWrite Off ZTest LEqual Blend One One "
    FORWARD_PROGRAM("_LightColor0 * lit") "} } "
    "SubShader { Pass { Tags { \"LightMode\" = \"Vertex\" } Cull Off "
    "Material { Diffuse (1,1,1,1) Ambient (0.1,0.1,0.1,1) } Lighting On } } }";

class ForwardLoop : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kBuildSettings),
                         int(ManagerTable::kLightmapSettings)})
            EnsureManager(slot);
        GetBuildSettings().SetEnableDynamicBatching(false);
        m_Gfx.reset(new HeadlessGfx(2, &CreateLoggingDevice, 480, 320));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES 2.0 context";
        gLog.clear();
        gInverseScales.clear();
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

    // A grid of 16 x 16 quads facing the camera at z = 5, spanning x from -3 to 5 and y from -4 to 4,
    // lit by a dim main light, a red point light on the left and a green one on the right.
    void MakeLitScene()
    {
        MakeLight(Light::kDirectional, Vector3f(0, 0, 0), ColorRGBAf(0.2f, 0.2f, 0.2f, 1), 1.0f);
        MakeLight(Light::kPoint, Vector3f(-2, 0, 4), ColorRGBAf(1, 0, 0, 1), 1.0f);
        MakeLight(Light::kPoint, Vector3f(2, 0, 4), ColorRGBAf(0, 1, 0, 1), 1.0f);
        std::vector<Vector3f> vertices, normals;
        for (int j = 0; j <= 16; ++j)
            for (int i = 0; i <= 16; ++i)
            {
                vertices.push_back(Vector3f(-4.0f + 0.5f * float(i), -4.0f + 0.5f * float(j), 0));
                normals.push_back(Vector3f(0, 0, -1));
            }
        std::vector<std::int32_t> triangles;
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i)
            {
                const int v = j * 17 + i;
                for (int k : {v, v + 17, v + 1, v + 1, v + 17, v + 18})
                    triangles.push_back(k);
            }
        Renderer& renderer = MakeTriangleRenderer("Quad", Vector3f(1, 0, 5));
        Mesh* mesh = renderer.GetGameObjectPtr()->QueryComponent<MeshFilter>()->GetSharedMesh().Resolve();
        mesh->SetVertices(vertices.data(), unsigned(vertices.size()));
        mesh->SetNormals(normals.data(), int(normals.size()));
        mesh->SetTriangles(triangles.data(), unsigned(triangles.size()), 0, false);
        Renderer::ProcessPendingUpdates();
        renderer.SetMaterial(MakeMaterial(kLitForwardShader)->GetInstanceID(), 0);
    }

    // Checks the pixels at world x = -2, 0 and 2 on the quad (60 degree view, 480 x 320): red
    // brightest near the red light on the left, green near the green one on the right. Returns
    // the middle pixel.
    RGBA8Pixel ExpectBrightestNearEachPointLight()
    {
        const RGBA8Pixel left = m_Gfx->ReadPixel(240 - 83, 160);
        const RGBA8Pixel middle = m_Gfx->ReadPixel(240, 160);
        const RGBA8Pixel right = m_Gfx->ReadPixel(240 + 83, 160);
        EXPECT_GT(left.r, middle.r + 20) << left << middle;
        EXPECT_GT(right.g, middle.g + 20) << right << middle;
        EXPECT_GT(left.r, right.r + 20) << left << right;
        EXPECT_GT(right.g, left.g + 20) << left << right;
        return middle;
    }

    std::unique_ptr<HeadlessGfx> m_Gfx;
};

// The same level on the ES 1.1 device, which has no programs.
class ForwardLoopOnES1 : public ForwardLoop
{
protected:
    void SetUp() override
    {
        ForwardLoop::SetUp();
        m_Gfx.reset();
        m_Gfx.reset(new HeadlessGfx(1, &CreateGfxDeviceGLES, 480, 320));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES 1.1 context";
    }
};
}  // namespace

TEST_F(ForwardLoop, AQuadLitByAMainAndTwoPointLightsIsBrightestNearEachPointLight)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    MakeLitScene();
    camera.Render();
    const RGBA8Pixel middle = ExpectBrightestNearEachPointLight();
    EXPECT_GE(middle.b, 20) << middle;  // the main light and ambient reach everywhere
    // Drawn by its programs: the base pass with the main light, then one additive pass per light.
    ASSERT_EQ(gLog.size(), 3u);
    EXPECT_EQ(gLog[0], "draw 1 0.20,0.20,0.20");
    EXPECT_EQ(std::set<std::string>(gLog.begin() + 1, gLog.end()),
              (std::set<std::string>{"draw 1 1.00,0.00,0.00", "draw 1 0.00,1.00,0.00"}));
}

TEST_F(ForwardLoopOnES1, TheQuadIsLitPerVertexBrightestNearEachPointLight)
{
    Camera& camera = MakeCamera();
    ASSERT_EQ(0, camera.GetRenderingPath());
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    MakeLitScene();
    camera.Render();
    ExpectBrightestNearEachPointLight();
}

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
    const int slot = ManagerTable::kQualitySettings;
    const bool madeQualitySettings = EnsureManager(slot);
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
    if (madeQualitySettings)
    {
        Object::DestroyAndDelete(GetManagerTable().managers[slot]);
        GetManagerTable().managers[slot] = nullptr;
    }
}

// Objects whose inverse scales differ by less than a millionth share a batch; a larger difference
// needs a pass set-up of its own.
TEST_F(ForwardLoop, InverseScalesWithinAMillionthShareABatch)
{
    GetBuildSettings().SetEnableDynamicBatching(true);
    Camera& camera = MakeCamera();
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f);
    Material* forward = MakeMaterial(kForwardShader);
    struct Case
    {
        float difference;
        std::pair<int, int> batchesAndObjects;
    };
    for (const Case& c : {Case{0.0f, {1, 2}}, Case{1e-7f, {1, 2}}, Case{1e-5f, {0, 0}}})
    {
        // Inverse scales near 1/4, where floats resolve steps far below 1e-7.
        Renderer& a = Place(-3, 30, forward);
        Renderer& b = Place(3, 30, forward);
        a.GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 4));
        const float scale = 1.0f / (0.25f + c.difference);
        b.GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(Vector3f(scale, scale, scale));
        Renderer::ProcessPendingUpdates();
        m_Gfx->Device().GetFrameStats().ResetFrame();
        camera.Render();
        const GfxDeviceStats::DrawStats& stats = m_Gfx->Device().GetFrameStats().GetDrawStats();
        EXPECT_EQ(std::make_pair(stats.batches, stats.batchedObjects), c.batchesAndObjects) << c.difference;
        DestroyObjectNow(a.GetGameObjectPtr(), true);
        DestroyObjectNow(b.GetGameObjectPtr(), true);
        m_Made.resize(m_Made.size() - 2);
    }
}

// Base and additive passes see 1 over the scale their matrix carries; a non-uniformly scaled
// mesh is drawn from a scaled copy, with a matrix carrying none.
TEST_F(ForwardLoop, PassesAreDrawnWithTheInverseOfTheScaleTheirMatrixCarries)
{
    Camera& camera = MakeCamera();
    MakeLight(Light::kDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f);
    MakeLight(Light::kPoint, Vector3f(0, 0, 8), ColorRGBAf(1, 0, 0, 1), 1.0f);
    Material* forward = MakeMaterial(kForwardShader);
    const struct
    {
        int x;
        Vector3f scale;
        float inverseScale;
    } cases[] = {{-4, Vector3f(4, 4, 4), 0.25f}, {1, Vector3f(1, 1, 1), 1.0f}, {4, Vector3f(2, 1, 1), 1.0f}};
    for (const auto& c : cases)
        Place(c.x, 10, forward).GetGameObjectPtr()->QueryComponent<Transform>()->SetLocalScale(c.scale);
    Renderer::ProcessPendingUpdates();
    camera.Render();
    ASSERT_EQ(gLog.size(), 6u);  // a base and an additive pass each
    ASSERT_EQ(gInverseScales.size(), gLog.size());
    for (size_t i = 0; i < gLog.size(); ++i)
        for (const auto& c : cases)
            if (std::stoi(gLog[i].substr(5)) == c.x)
                EXPECT_FLOAT_EQ(gInverseScales[i], c.inverseScale) << gLog[i];
}
