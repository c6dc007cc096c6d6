// Halos: the manager's handles, the strip built per camera (fade by distance, culling by layer and
// nearness, the cap on halos drawn), its single registration with the render queue, lights that
// draw a halo, and halos drawn on both GL devices.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/Tests/RenderedLevelSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"

namespace
{
// Draws each halo flat in its vertex colour, so that pixels show the colours the manager wrote.
const char* const kFlatHaloShader =
    "Shader \"Test/FlatHalo\" { SubShader { Pass { Lighting Off Cull Off ZWrite Off ZTest Always "
    "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }";

class HaloTest : public DeviceCameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        MakeHaloManager();
    }
    void TearDown() override
    {
        ManagerTable& table = GetManagerTable();
        Object::DestroyAndDelete(HaloManager::GetHaloMaterial());
        DeviceCameraTest::TearDown();
        Object::DestroyAndDelete(table.managers[ManagerTable::kHaloManager]);
        table.managers[ManagerTable::kHaloManager] = nullptr;
    }
    void MakeHaloManager()
    {
        ProvideBuiltinShader("Internal-Halo.shader", kFlatHaloShader);
        ManagerTable& table = GetManagerTable();
        ASSERT_EQ(nullptr, table.managers[ManagerTable::kHaloManager]);
        m_Manager = static_cast<HaloManager*>(Object::Produce(HaloManager::GetClassIDStatic()));
        table.managers[ManagerTable::kHaloManager] = m_Manager;
        m_Manager->Reset();
        m_Manager->Awake(0);
    }
    int AddHalo(const Vector3f& position, ColorRGBA32 color, float size, std::uint32_t layers = 1)
    {
        const int handle = m_Manager->AddHalo();
        m_Manager->UpdateHalo(handle, position, color, size, layers);
        return handle;
    }

    HaloManager* m_Manager = nullptr;
};

int CountHaloCallbacks(HaloManager& manager)
{
    int count = 0;
    for (const RenderManager::QueueCallbackEntry& entry : RenderManager::GetQueueCallbacks())
        count += entry.second == &manager && entry.first == 3000;
    return count;
}
}  // namespace

TEST_F(HaloTest, HandlesGrowFromTheLastHaloAndDeletionKeepsTheOrder)
{
    EXPECT_EQ(1, m_Manager->AddHalo());
    EXPECT_EQ(2, m_Manager->AddHalo());
    EXPECT_EQ(3, m_Manager->AddHalo());
    const HaloEntry& fresh = m_Manager->GetHalos()[0];
    EXPECT_TRUE(fresh.color == ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(1.0f, fresh.size);
    EXPECT_EQ(1u, fresh.layerMask);

    m_Manager->DeleteHalo(2);
    m_Manager->DeleteHalo(7);  // no such halo
    m_Manager->UpdateHalo(9, Vector3f(1, 1, 1), ColorRGBA32(1, 2, 3, 4), 3, 1);
    ASSERT_EQ(2u, m_Manager->GetHalos().size());
    EXPECT_EQ(1, m_Manager->GetHalos()[0].handle);
    EXPECT_EQ(3, m_Manager->GetHalos()[1].handle);
    EXPECT_EQ(4, m_Manager->AddHalo());
    m_Manager->DeleteHalo(4);
    EXPECT_EQ(4, m_Manager->AddHalo());  // the end of the list is given out again
}

TEST_F(HaloTest, AManagerWokenAgainDrawsItsHalosOncePerCamera)
{
    EXPECT_EQ(1, CountHaloCallbacks(*m_Manager));
    m_Manager->Awake(0);
    m_Manager->Awake(0);
    EXPECT_EQ(1, CountHaloCallbacks(*m_Manager));
}

TEST(HaloStrip, ColoursFadeOverTheNearestSizeAndHalosReachingTheCameraAreSkipped)
{
    // The camera looks down -z; size 5.
    const struct Case
    {
        float distance;
        bool drawn;
        std::uint8_t red;  // of 255
    } cases[] = {
        {12, true, 255}, {10, true, 255},   // two sizes away or more: full colour
        {7.5f, true, 127},                  // 255 x 128 / 256
        {5, true, 0},                       // the nearest drawn: faded out
        {4, false, 0},                      // the square would reach the camera
    };
    for (const Case& c : cases)
    {
        HaloEntry halo;
        halo.position = Vector3f(0, 0, -c.distance);
        halo.color = ColorRGBA32(255, 40, 0, 255);
        halo.size = 5;
        HaloVertex strip[HaloManager::kVerticesPerHalo];
        const int drawn = HaloManager::BuildHalos(&halo, 1, Matrix4x4f(), ~0u, false, strip);
        ASSERT_EQ(c.drawn ? 1 : 0, drawn) << c.distance;
        if (!drawn)
            continue;
        for (const HaloVertex& v : strip)
            EXPECT_EQ(c.red, v.color.r) << c.distance;
        EXPECT_EQ(c.red, strip[0].color.a) << c.distance;  // alpha fades too
        // The centre is raised a third of the size towards the viewer; the ring stays at depth.
        EXPECT_FLOAT_EQ(-c.distance + 0.333f * 5, strip[0].position.z);
        EXPECT_TRUE(strip[2].position == Vector3f(-5, 0, -c.distance));  // L
        EXPECT_TRUE(strip[4].position == Vector3f(-5, -5, -c.distance));  // BL
        EXPECT_EQ(0.0f, strip[4].u);
        EXPECT_EQ(0.5f, strip[1].u);
    }

    HaloEntry swapped;
    swapped.position = Vector3f(0, 0, -12);
    swapped.color = ColorRGBA32(255, 40, 0, 255);
    HaloVertex strip[HaloManager::kVerticesPerHalo];
    ASSERT_EQ(1, HaloManager::BuildHalos(&swapped, 1, Matrix4x4f(), 1, true, strip));
    EXPECT_TRUE(strip[0].color == ColorRGBA32(0, 40, 255, 255));
    swapped.layerMask = 2;
    EXPECT_EQ(0, HaloManager::BuildHalos(&swapped, 1, Matrix4x4f(), 1, false, strip));
}

TEST_F(HaloTest, ALightDrawingAHaloKeepsOneSizedByItsRangeWhileEnabled)
{
    EnsureManager(ManagerTable::kRenderSettings);
    GetRenderSettingsPtr()->SetHaloStrength(0.5f);
    GameObject& go = CreateGameObjectWithComponents("Lamp", {"Light"});
    m_Made.push_back(&go);
    go.QueryComponent<Transform>()->SetPosition(Vector3f(1, 2, 3));
    Light& light = *go.QueryComponent<Light>();
    light.SetColor(ColorRGBAf(1, 0.5f, 0, 1));
    light.SetRange(4);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    light.SetDrawHalo(true);
    ASSERT_EQ(1u, m_Manager->GetHalos().size());
    const HaloEntry& halo = m_Manager->GetHalos()[0];
    EXPECT_TRUE(halo.position == Vector3f(1, 2, 3));
    EXPECT_TRUE(halo.color == ColorRGBA32(128, 64, 0, 128));  // strength x intensity x alpha = 0.5
    EXPECT_EQ(4.0f, halo.size);

    light.SetEnabled(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    EXPECT_EQ(0, light.GetHaloHandle());
    light.SetEnabled(true);
    EXPECT_EQ(1u, m_Manager->GetHalos().size());
    light.SetDrawHalo(false);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
}

class HaloDevice : public HaloTest
{
protected:
    void SetUp() override
    {
        DeviceCameraTest::SetUp();
        if (!IsSkipped())
            MakeHaloManager();
    }
    Camera& MakeBlackCamera()
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(Camera::kSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
    RGBA8Pixel Read(int x, int y)
    {
        const RGBA8Pixel p = m_Gfx->ReadPixel(x, y);
        return RGBA8Pixel{p.r, p.g, p.b, 255};
    }
};

// One halo of size 5 straight ahead: full colour at 12, half at 7.5, nothing at 4 or on a layer
// the camera does not draw. At 12 units the square's half side is 5 / (12 tan 30) x 160 = 115 pixels.
TEST_P(HaloDevice, HalosFadeWithNearnessOnScreenAndFollowTheCullingMask)
{
    Camera& camera = MakeBlackCamera();
    const struct Case
    {
        float distance;
        std::uint32_t layers;
        RGBA8Pixel centre;
    } cases[] = {
        {12, 1, {200, 100, 60, 255}},
        {7.5f, 1, {100, 50, 30, 255}},
        {4, 1, {0, 0, 0, 255}},
        {12, 1u << 9, {0, 0, 0, 255}},
    };
    camera.SetCullingMask(~(1u << 9));
    for (const Case& c : cases)
    {
        const int handle = AddHalo(Vector3f(0, 0, c.distance), ColorRGBA32(200, 100, 60, 255), 5, c.layers);
        RenderManager::RenderCameras();
        EXPECT_TRUE(PixelNear(Read(240, 160), c.centre, 2)) << c.distance << ": " << Read(240, 160);
        m_Manager->DeleteHalo(handle);
    }
    AddHalo(Vector3f(0, 0, 12), ColorRGBA32(200, 100, 60, 255), 5);
    RenderManager::RenderCameras();
    EXPECT_TRUE(PixelNear(Read(240 + 105, 160 + 105), RGBA8Pixel{200, 100, 60, 255}, 2));  // inside a corner
    EXPECT_TRUE(PixelNear(Read(240 + 125, 160), RGBA8Pixel{0, 0, 0, 255}, 2));            // past the side
}

TEST_P(HaloDevice, OnlyTheFirst3120HalosAreDrawn)
{
    MakeBlackCamera();
    for (int i = 0; i < 4000; ++i)
        AddHalo(Vector3f(i < 3120 ? -3.0f : 3.0f, 0, 12), ColorRGBA32(0, 255, 0, 255), 1);
    RenderManager::RenderCameras();
    const int offset = int(3.0f / (12.0f * 0.57735f) * 160.0f);
    EXPECT_TRUE(PixelNear(Read(240 - offset, 160), RGBA8Pixel{0, 255, 0, 255}, 2)) << Read(240 - offset, 160);
    EXPECT_TRUE(PixelNear(Read(240 + offset, 160), RGBA8Pixel{0, 0, 0, 255}, 2)) << Read(240 + offset, 160);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, HaloDevice, ::testing::Values(1, 2));

// A level whose point light of range 2.5 draws a halo twelve units ahead of the camera, with the
// built-in halo shader: the glow is brightest at the light, fades out towards its rim, and nothing
// is drawn past the square (2.5 / (12 tan 30) x 240 = 87 pixels on the 320 x 480 screen); both
// devices agree.
TEST(HaloLevel, ALightsHaloGlowsAroundItWithTheBuiltinShader)
{
    const Screenshot es1 = RenderFixture("render-halo", "1");
    const Screenshot es2 = RenderFixture("render-halo", "2");
    ASSERT_FALSE(es1.image.pixels.empty());
    ASSERT_FALSE(es2.image.pixels.empty());
    const int cx = es1.image.width / 2, cy = es1.image.height / 2;
    for (const Screenshot* shot : {&es1, &es2})
    {
        const Pixel centre = shot->At(cx, cy), halfway = shot->At(cx + 40, cy), outside = shot->At(cx + 95, cy);
        // The light's colour (1, 0.8, 0.4): red strongest, blue weakest.
        EXPECT_GT(centre.r, 150) << centre;
        EXPECT_GT(centre.r, centre.g);
        EXPECT_GT(centre.g, centre.b);
        EXPECT_LT(halfway.r, centre.r) << halfway;
        EXPECT_GT(halfway.r, 0) << halfway;
        EXPECT_TRUE(Near(outside, Pixel{0, 0, 0}, 2)) << outside;
    }
    for (int x = 0; x < es1.image.width; x += 7)
        EXPECT_TRUE(Near(es1.At(x, cy), es2.At(x, cy), 4)) << x << ": " << es1.At(x, cy) << " and " << es2.At(x, cy);
}
