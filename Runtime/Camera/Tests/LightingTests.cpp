// Which lights reach an object and in what order, the level's main light, how lights split for
// the forward loop, the values handed to shaders, fog, and the level's lightmaps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Fixture that makes sure both settings managers exist and offers a light factory and a box for
// the lights to reach. Lights made in a test stay enabled until the test turns them off, so later
// queries in the same test see the earlier ones too.
class Lighting : public CameraTest
{
protected:
    // The light manager belongs to the render settings, so its address can be taken only once
    // those are known to exist; the fatal assertion returns before a null pointer is used.
    void SetUp() override
    {
        CameraTest::SetUp();
        for (int slot : {int(ManagerTable::kRenderSettings), int(ManagerTable::kLightmapSettings)})
            EnsureManager(slot);
        settings = GetRenderSettingsPtr();
        ASSERT_NE(settings, nullptr);
        manager = &settings->GetLightManager();
    }

    // Creates the light on its own game object and records that object in the base fixture's
    // m_Made. Tests that don't pass a range rely on the default of 10.
    Light& MakeLight(int type, const Vector3f& position, float intensity = 1.0f, float range = 10.0f)
    {
        GameObject& go = CreateGameObjectWithComponents("Light", {"Light"});
        m_Made.push_back(&go);
        go.QueryComponent<Transform>()->SetPosition(position);
        Light& light = *go.QueryComponent<Light>();
        light.SetType(type);
        light.SetIntensity(intensity);
        light.SetRange(range);
        return light;
    }

    // A unit box at the origin, in layer 0, not lightmapped.
    static LightTarget BoxAtOrigin()
    {
        LightTarget target;
        target.worldBounds = target.localBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        target.matrix.SetIdentity();
        return target;
    }

    // Keeps the order CollectLights produced, so comparing the result checks both which lights
    // reach the target and how they rank.
    std::vector<Light*> Collected(const LightTarget& target)
    {
        std::vector<LightScore> scores;
        manager->CollectLights(target, scores);
        std::vector<Light*> lights;
        for (const LightScore& score : scores)
            lights.push_back(score.light);
        return lights;
    }

    // Neither pointer is owned by the fixture; manager points into settings.
    RenderSettings* settings = nullptr;
    LightManager* manager = nullptr;
};

// Each row configures one light and asks whether the box's list is exactly that light.
TEST_F(Lighting, ALightReachesAnObjectByTypeRangeLayerAndLightmapping)
{
    struct Case
    {
        const char* what;
        int type;
        Vector3f position;
        float yawDegrees;
        float range;
        int lightmapping;
        bool actuallyLightmapped;
        std::uint32_t cullingMask;
        bool objectLightmapped;
        bool reaches;
    };
    // The box is in layer 0, so mask 2, which has only bit 1 set, leaves it out. A 30 degree spot
    // at x 4 has a cone about 1.3 units in radius five units ahead, which stays clear of the box.
    // In the last four rows a light that is not actually lightmapped reaches the box whatever its
    // mode; once lightmapped, mode 2 never does and mode 1 only when the object has no lightmap of
    // its own.
    const Case cases[] = {
        {"directional far away", Light::kDirectional, Vector3f(0, 100, 0), 0, 10, 1, false, ~0u, false, true},
        {"point in range", Light::kPoint, Vector3f(0, 0, 5), 0, 10, 1, false, ~0u, false, true},
        {"point short of the box", Light::kPoint, Vector3f(0, 0, 5), 0, 3, 1, false, ~0u, false, false},
        {"point culled by layer", Light::kPoint, Vector3f(0, 0, 5), 0, 10, 1, false, 2u, false, false},
        {"spot aimed at the box", Light::kSpot, Vector3f(0, 0, -5), 0, 10, 1, false, ~0u, false, true},
        {"spot aimed away", Light::kSpot, Vector3f(0, 0, -5), 180, 10, 1, false, ~0u, false, false},
        {"spot aimed beside", Light::kSpot, Vector3f(4, 0, -5), 0, 10, 1, false, ~0u, false, false},
        {"spot too short", Light::kSpot, Vector3f(0, 0, -5), 0, 3, 1, false, ~0u, false, false},
        {"baked only", Light::kDirectional, Vector3f(0, 0, 0), 0, 10, 2, true, ~0u, false, false},
        {"automatic, object unlit", Light::kDirectional, Vector3f(0, 0, 0), 0, 10, 1, true, ~0u, false, true},
        {"automatic, object lightmapped", Light::kDirectional, Vector3f(0, 0, 0), 0, 10, 1, true, ~0u, true, false},
        {"not baked at all", Light::kDirectional, Vector3f(0, 0, 0), 0, 10, 2, false, ~0u, true, true},
    };
    for (const Case& c : cases)
    {
        Light& light = MakeLight(c.type, c.position, 1.0f, c.range);
        light.QueryComponent<Transform>()->SetLocalEulerAngles(Vector3f(0, c.yawDegrees, 0));
        light.SetSpotAngle(30);
        light.SetLightmapping(c.lightmapping, c.actuallyLightmapped);
        light.SetCullingMask(c.cullingMask);
        LightTarget target = BoxAtOrigin();
        target.lightmapped = c.objectLightmapped;
        EXPECT_EQ(Collected(target) == std::vector<Light*>{&light}, c.reaches) << c.what;
        // The light still exists after its row, so it is disabled; otherwise the next row would
        // collect two lights and its comparison would fail.
        light.SetEnabled(false);
    }
}

// The render mode outweighs brightness: the important light leads at intensity 0.1, and the not
// important one comes last at intensity 8. Between them the directional light precedes the point
// lights, and the nearer point light, at distance 2, precedes the one at 7.
TEST_F(Lighting, ImportantLightsRankFirstAndNotImportantOnesLast)
{
    Light& bright = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), 8.0f);
    bright.SetRenderMode(Light::kRenderNotImportant);
    Light& plain = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), 1.0f);
    Light& dimImportant = MakeLight(Light::kPoint, Vector3f(0, 0, 8), 0.1f);
    dimImportant.SetRenderMode(Light::kRenderImportant);
    Light& near = MakeLight(Light::kPoint, Vector3f(0, 0, 2), 1.0f);
    Light& far = MakeLight(Light::kPoint, Vector3f(0, 0, 7), 1.0f);
    EXPECT_EQ(Collected(BoxAtOrigin()), (std::vector<Light*>{&dimImportant, &plain, &near, &far, &bright}));

    std::vector<Light*> vertexLights;
    // The limit of 2 keeps the head of the same ranking.
    manager->FindVertexLights(BoxAtOrigin(), 2, vertexLights);
    EXPECT_EQ(vertexLights, (std::vector<Light*>{&dimImportant, &plain}));
}

// The point light at intensity 50 and the not important directional light at 5 both outshine the
// winner, so picking either would mean that type or render mode was ignored.
TEST_F(Lighting, TheMainLightIsTheBrightestEligibleDirectionalLight)
{
    MakeLight(Light::kPoint, Vector3f(0, 0, 1), 50.0f);
    Light& notImportant = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), 5.0f);
    notImportant.SetRenderMode(Light::kRenderNotImportant);
    notImportant.SetColor(ColorRGBAf(1, 1, 1, 1));
    Light& strong = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), 1.0f);
    Light& weak = MakeLight(Light::kDirectional, Vector3f(0, 0, 0), 0.5f);
    EXPECT_EQ(manager->GetMainLight(), &strong);

    // Colour counts as well as intensity: black drops the stronger light behind the one at 0.5,
    // and white brings it back. The answer has to follow each setter call without any other step
    // between.
    strong.SetColor(ColorRGBAf(0, 0, 0, 1));
    EXPECT_EQ(manager->GetMainLight(), &weak);
    strong.SetColor(ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(manager->GetMainLight(), &strong);

    strong.SetEnabled(false);
    EXPECT_EQ(manager->GetMainLight(), &weak);
    // The point light and the not important light are still enabled here, yet neither stands in as
    // the main light.
    weak.SetEnabled(false);
    EXPECT_EQ(manager->GetMainLight(), nullptr);
}

// Runs the same six lights through four set-ups and counts where they end up: pixel lights, vertex
// lights or spherical harmonics. Ambient is zero in the first three, so a non-zero constant term
// there can only come from lights.
TEST_F(Lighting, ForwardLightsSplitIntoPixelVertexAndHarmonics)
{
    const ColorRGBAf noAmbient(0, 0, 0, 0);
    std::vector<Light*> points;
    const Vector3f around[6] = {Vector3f(3, 0, 0),  Vector3f(-3, 0, 0), Vector3f(0, 3, 0),
                                Vector3f(0, -3, 0), Vector3f(0, 0, 3),  Vector3f(0, 0, -3)};
    // The lights have equal strength and equal distance from the box, so the expected counts don't
    // depend on which of them ranks first.
    for (const Vector3f& position : around)
        points.push_back(&MakeLight(Light::kPoint, position));

    // Limit 1: the best becomes the pixel light; a cut at rank 0 has nothing to fade against.
    ForwardLightsBlock block;
    // One pixel light and four vertex lights leave one of the six for the harmonics. With no
    // directional light among them the block has no main light, although it has a pixel light.
    manager->FindForwardLights(BoxAtOrigin(), false, 1, false, noAmbient, 8, block);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.pixelLights.size(), 1u);
    EXPECT_EQ(block.vertexLights.size(), 4u);
    EXPECT_FLOAT_EQ(block.firstVertexLightFade, 1.0f);
    // The sixth light, past four vertex lights, went into the harmonics.
    EXPECT_GT(block.sh[0][0], 0.0f);

    // No pixel lights: four vertex lights, the other two in the harmonics.
    ForwardLightsBlock none;
    // The fourth argument turns pixel lights off, so the limit of 4 before it has no effect. Two
    // lights now go into the harmonics instead of one, hence the larger constant term.
    manager->FindForwardLights(BoxAtOrigin(), false, 4, true, noAmbient, 8, none);
    EXPECT_TRUE(none.pixelLights.empty());
    EXPECT_EQ(none.vertexLights.size(), 4u);
    EXPECT_GT(none.sh[0][0], block.sh[0][0]);

    // A lightmapped object keeps only its pixel lights.
    LightTarget lightmapped = BoxAtOrigin();
    lightmapped.lightmapped = true;
    ForwardLightsBlock baked;
    // The four lights past the limit of 2 are dropped rather than moved to the vertex lights or
    // the harmonics.
    manager->FindForwardLights(lightmapped, false, 2, false, noAmbient, 8, baked);
    EXPECT_EQ(baked.pixelLights.size(), 2u);
    EXPECT_TRUE(baked.vertexLights.empty());
    EXPECT_EQ(baked.sh[0][0], 0.0f);

    // Vertex-lit only: the best eight, no harmonics.
    ForwardLightsBlock vertexLit;
    // White ambient is passed on purpose: the constant term staying at zero shows that this mode
    // leaves out the ambient as well as the lights.
    manager->FindForwardLights(BoxAtOrigin(), true, 1, false, ColorRGBAf(1, 1, 1, 1), 8, vertexLit);
    EXPECT_EQ(vertexLit.vertexLights.size(), 6u);
    EXPECT_EQ(vertexLit.sh[0][0], 0.0f);
}

// The expected factors match the light's place between its neighbours' scores: for 3, 2, 1 it is
// (2 - 1) / (3 - 1) = 0.5, and for 3, 3, 1 it is (3 - 1) / (3 - 1) = 1.
TEST_F(Lighting, CrossFadesHappenOnlyBetweenCloseNeighbours)
{
    struct Case
    {
        std::vector<float> scores;
        int index;
        bool fades;
        float factor;
    };
    const Case cases[] = {
        {{3, 2, 1}, 1, true, 0.5f},    // half-way between its neighbours
        {{3, 2, 1}, 0, false, 0.0f},   // the first has no better neighbour
        {{3, 2, 1}, 2, false, 0.0f},   // the last has no worse one
        {{1500, 2, 1}, 1, false, 0.0f}, // an important light above: no fade
        {{3, 3, 1}, 1, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        std::vector<LightScore> scores;
        // The light pointers are null, so the decision has to come from the scores alone.
        for (float s : c.scores)
            scores.push_back(LightScore{nullptr, s});
        float factor = -1.0f;
        EXPECT_EQ(LightCrossFade(scores, c.index, factor), c.fades);
        if (c.fades)
        {
            EXPECT_NEAR(factor, c.factor, 0.001f);
        }
    }
}

// A type that isn't supported logs an error naming the light, but the record is still filled in,
// as its range of 10 shows.
TEST_F(Lighting, UnsupportedLightTypesAreReportedWhenTheirRecordIsBuilt)
{
    Light& light = MakeLight(Light::kPoint, Vector3f(0, 0, 0));
    light.SetType(5);
    ScopedLogCapture log;
    const GfxVertexLight& record = light.GetVertexLightData();
    EXPECT_TRUE(log.HasError("Unsupported light type"));
    EXPECT_EQ(log.Entries()[0].instanceID, light.GetInstanceID());
    EXPECT_FLOAT_EQ(record.range, 10.0f);

    light.SetType(Light::kSpot);
    light.SetSpotAngle(60);
    // The earlier error is cleared so that the zero count speaks for the spot light's record
    // alone.
    log.Clear();
    const GfxVertexLight& spot = light.GetVertexLightData();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(spot.type, int(Light::kSpot));
    EXPECT_FLOAT_EQ(spot.spotAngle, 60.0f);
    // An unrotated light points along +z. The cotangent is that of half the spot angle: 60 degrees
    // gives 1 / tan 30, about 1.732.
    EXPECT_FLOAT_EQ(spot.spotDirection[2], 1.0f);
    EXPECT_FLOAT_EQ(light.GetSpotCotangent(), 1.0f / std::tan(3.14159265f / 6.0f));
}

TEST_F(Lighting, SettingsFogAndHarmonicsReachTheShaderValues)
{
    // The shader values live in the device, so one must exist before any lighting or fog is
    // applied.
    HeadlessGfx gfx(1, CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    BuiltinShaderParamValues& values = gfx.Device().GetBuiltinParamValues();
    // Finds a built-in vector by name and returns a copy, so a value already fetched doesn't
    // change when later calls set new ones.
    auto vector = [&values](const char* name) {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const float* v = values.GetVector(index);
        return Vector4f(v[0], v[1], v[2], v[3]);
    };

    // Ambient white alone: the constant term of the harmonics is 1.
    ForwardLightsBlock block;
    // No light has been made, so the ambient is the only input. It has no direction, which is why
    // the x, y and z terms are zero and only w is set.
    manager->FindForwardLights(BoxAtOrigin(), false, 4, false, ColorRGBAf(1, 1, 1, 1), 8, block);
    SetupForwardBaseLights(block);
    const Vector4f shar = vector("vemta_SHAr");
    EXPECT_NEAR(shar.x, 0.0f, 1e-6f);
    EXPECT_NEAR(shar.y, 0.0f, 1e-6f);
    EXPECT_NEAR(shar.z, 0.0f, 1e-6f);
    EXPECT_NEAR(shar.w, 1.0f, 1e-5f);

    settings->SetFog(true);
    settings->SetFogDensity(0.01f);
    settings->SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    settings->SetLinearFog(2, 40);
    // The setters only change the settings; this call hands them to the device and the global fog
    // mode, and has to be repeated after fog is switched off.
    settings->ApplyFogParams();
    EXPECT_EQ(ShaderForm::GetGlobalFogMode(), 3);
    EXPECT_EQ(vector("vemta_FogColor").y, 0.5f);
    EXPECT_EQ(vector("vemta_FogEnd").w, 40.0f);
    // Density 0.01 times distance 100 is 1, so the factor is 1 - 1/e, about 0.632. It comes from
    // the density, not the linear range: 100 lies past the linear end of 40, where linear fog
    // would be complete.
    EXPECT_NEAR(settings->CalcFogFactor(100), 1.0f - std::exp(-1.0f), 1e-6f);
    settings->SetFog(false);
    settings->ApplyFogParams();
    EXPECT_EQ(ShaderForm::GetGlobalFogMode(), 0);
    EXPECT_EQ(settings->CalcFogFactor(100), 0.0f);
}

// The setters take values as they come and CheckConsistency brings them into range: 3 becomes 1
// and -1 becomes 0. NaN needs its own check, since comparisons with it are false and a plain clamp
// can let it through.
TEST_F(Lighting, StoredFogAndHaloValuesAreClamped)
{
    settings->SetFogDensity(3);
    settings->SetHaloStrength(-1);
    settings->CheckConsistency();
    EXPECT_EQ(settings->GetFogDensity(), 1.0f);
    EXPECT_EQ(settings->GetHaloStrength(), 0.0f);
    settings->SetFogDensity(std::nanf(""));
    settings->CheckConsistency();
    EXPECT_EQ(settings->GetFogDensity(), 0.0f);
}

// The list grows by the full number of incoming entries, so indices stay as the caller expects,
// but only entries below 254 receive data. From 250, appending 10 gives 260 entries of which 4 are
// filled; from 256, none of the 2 is.
TEST_F(Lighting, AppendingPastTheLightmapLimitKeepsTheCountAndLeavesTheRestEmpty)
{
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    ASSERT_NE(lightmaps, nullptr);
    struct Case
    {
        int current;
        int incoming;
        const char* message;  // null: no error
        int size;
    };
    const Case cases[] = {
        {2, 3, nullptr, 5},
        {250, 10,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps.",
         260},
        {256, 2,
         "Can't append 2 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps.",
         258},
    };
    LightmapData marked;
    // The ID only marks an entry so that copies can be counted; no texture has to be loaded for
    // it.
    marked.m_Lightmap = PPtr<Texture2D>::FromInstanceID(1234);
    for (const Case& c : cases)
    {
        lightmaps->SetLightmaps(std::vector<LightmapData>(size_t(c.current)));
        ScopedLogCapture log;
        lightmaps->AppendLightmaps(std::vector<LightmapData>(size_t(c.incoming), marked));
        if (c.message != nullptr)
            EXPECT_TRUE(log.HasError(c.message)) << c.current;
        else
            EXPECT_EQ(log.Count(), 0u);
        ASSERT_EQ(lightmaps->GetLightmapCount(), c.size);
        int copied = 0;
        for (const LightmapData& data : lightmaps->GetLightmaps())
            copied += data.m_Lightmap.GetInstanceID() == 1234;
        // The max covers a list already past the limit: 254 - 256 is -2, which must count as no
        // room.
        EXPECT_EQ(copied, std::min(c.incoming, std::max(0, 254 - c.current))) << c.current;
    }
    lightmaps->SetLightmaps({});
}

// Index 0 names an entry whose texture isn't loaded, 3 lies past the two entries, and -1 names
// none. All three must give the same result, with exactly one of the two keywords enabled.
TEST_F(Lighting, RenderersWithoutALoadedLightmapDrawWithTheLightmapOffKeyword)
{
    HeadlessGfx gfx(1, CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    LightmapData missing;
    missing.m_Lightmap = PPtr<Texture2D>::FromInstanceID(987654);
    lightmaps->SetLightmaps({missing, missing});
    const int on = GetOrCreateShaderKeyword("LIGHTMAP_ON");
    const int off = GetOrCreateShaderKeyword("LIGHTMAP_OFF");
    for (int index : {0, 3, -1})
    {
        EXPECT_FALSE(SetupLightmaps(lightmaps, index, Vector4f(1, 1, 0, 0), true)) << index;
        EXPECT_TRUE(IsShaderKeywordEnabled(off));
        EXPECT_FALSE(IsShaderKeywordEnabled(on));
    }
    lightmaps->SetLightmaps({});
}
}  // namespace
