// Cameras in the process: pixel rectangles, stored clear flags, the render order by depth, the
// world-to-screen conversions, what cannot be rendered, and when culled renderers stop being
// visible.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
TEST_F(CameraTest, ViewportFractionsBecomePixelsClippedToTheWindow)
{
    Camera& camera = MakeCamera();
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
    };
    const Case cases[] = {
        {Rectf(0, 0, 1, 1), Rectf(0, 0, 480, 320)},
        {Rectf(0.5f, 0.5f, 1, 1), Rectf(240, 160, 240, 160)},
        {Rectf(0.5f, 0.5f, 0.5f, 0.5f), Rectf(240, 160, 240, 160)},
        {Rectf(-0.5f, 0, 1, 0.25f), Rectf(0, 0, 240, 80)},
    };
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        const Rectf pixels = camera.GetScreenViewportRect();
        EXPECT_EQ(pixels.x, c.pixels.x);
        EXPECT_EQ(pixels.y, c.pixels.y);
        EXPECT_EQ(pixels.width, c.pixels.width);
        EXPECT_EQ(pixels.height, c.pixels.height);
        EXPECT_FLOAT_EQ(camera.GetAspect(), c.pixels.width / c.pixels.height);
    }
}

TEST_F(CameraTest, StoredLegacyClearFlagsAreUpgradedWhenTheCameraWakes)
{
    Camera& camera = MakeCamera();
    const std::uint32_t stored[] = {0x100, 0x4000, 0x4100, 0, 0x4001, 1, 2, 3, 4};
    const std::uint32_t woken[] = {3, 2, 2, 4, 1, 1, 2, 3, 4};
    for (size_t i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
    {
        camera.SetClearFlags(stored[i]);
        camera.Awake(1);
        EXPECT_EQ(camera.GetClearFlags(), woken[i]) << std::hex << stored[i];
    }
}

TEST_F(CameraTest, CamerasRenderByDepthAndEqualDepthsInTheOrderAdded)
{
    const size_t before = RenderManager::GetOnscreenCameras().size();
    Camera& first = MakeCamera("first");
    Camera& second = MakeCamera("second");
    Camera& third = MakeCamera("third");
    first.SetDepth(0);
    second.SetDepth(-1);
    third.SetDepth(0);
    std::vector<const Camera*> order(RenderManager::GetOnscreenCameras().begin() + long(before),
                                     RenderManager::GetOnscreenCameras().end());
    // Changing the depth re-adds a camera: "first" came back before "third".
    EXPECT_EQ(order, (std::vector<const Camera*>{&second, &first, &third}));
    first.SetEnabled(false);
    EXPECT_EQ(RenderManager::GetOnscreenCameras().size(), before + 2);

    // A depth that cannot be compared is refused and the old one kept.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        ScopedLogCapture log;
        third.SetDepth(bad);
        EXPECT_TRUE(log.HasError("Camera depth must be a finite number"));
        EXPECT_EQ(third.GetDepth(), 0.0f);
    }
}

TEST_F(CameraTest, WorldPointsProjectToThePixelRectAndBack)
{
    Camera& camera = MakeCamera();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    bool ok = false;
    const Vector3f centre = camera.WorldToScreenPoint(Vector3f(0, 0, 0), &ok);
    EXPECT_TRUE(ok);
    EXPECT_FLOAT_EQ(centre.x, 240.0f);
    EXPECT_FLOAT_EQ(centre.y, 160.0f);
    EXPECT_FLOAT_EQ(centre.z, 10.0f);
    // Half the vertical field of view up reaches the top edge.
    const Vector3f top = camera.WorldToScreenPoint(Vector3f(0, 10.0f * std::tan(30.0f * 3.14159265f / 180.0f), 0));
    EXPECT_NEAR(top.y, 320.0f, 0.01f);
    const Vector3f back = camera.ScreenToWorldPoint(Vector3f(100, 50, 10));
    const Vector3f again = camera.WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 100.0f, 0.01f);
    EXPECT_NEAR(again.y, 50.0f, 0.01f);
    EXPECT_NEAR(again.z, 10.0f, 0.001f);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(camera.ScreenToViewportPoint(Vector3f(360, 240, 1)), Vector3f(0.5f, 0.5f, 1));
}

// A camera that converted points before it moved or turned converts them afterwards exactly as a
// camera placed there from the start does: nothing of its old place is kept.
TEST_F(CameraTest, ConversionsFollowTheCameraAfterItMovesOrTurns)
{
    struct Move
    {
        const char* name;
        Vector3f position;
        Vector3f degrees;
    };
    const Move moves[] = {
        {"moved", Vector3f(3, -2, -25), Vector3f(0, 0, 0)},
        {"turned", Vector3f(0, 0, -10), Vector3f(10, 35, -5)},
        {"moved and turned", Vector3f(-7, 4, 12), Vector3f(0, 180, 30)},
    };
    const Vector3f world(1.5f, -0.25f, 4.0f);
    const Vector3f screen(300, 75, 12);
    for (const Move& move : moves)
    {
        Camera& used = MakeCamera("Used");
        used.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
        used.WorldToScreenPoint(world);
        used.ScreenToWorldPoint(screen);
        used.QueryComponent<Transform>()->SetPosition(move.position);
        used.QueryComponent<Transform>()->SetLocalEulerAngles(move.degrees);

        Camera& fresh = MakeCamera("Fresh");
        fresh.QueryComponent<Transform>()->SetPosition(move.position);
        fresh.QueryComponent<Transform>()->SetLocalEulerAngles(move.degrees);

        const Vector3f usedScreen = used.WorldToScreenPoint(world), freshScreen = fresh.WorldToScreenPoint(world);
        const Vector3f usedWorld = used.ScreenToWorldPoint(screen), freshWorld = fresh.ScreenToWorldPoint(screen);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(usedScreen[k], freshScreen[k]) << move.name << " screen " << k;
            EXPECT_EQ(usedWorld[k], freshWorld[k]) << move.name << " world " << k;
        }
    }
}

TEST_F(CameraTest, CamerasWithEmptyOrNonFiniteSettingsAreNotRendered)
{
    Camera& camera = MakeCamera();
    EXPECT_TRUE(camera.IsValidToRender());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        void (*spoil)(Camera&, float);
    };
    const Case cases[] = {
        {"empty viewport", [](Camera& c, float) { c.SetNormalizedViewportRect(Rectf(0, 0, 0, 1)); }},
        {"viewport off to the right", [](Camera& c, float) { c.SetNormalizedViewportRect(Rectf(1.5f, 0, 1, 1)); }},
        {"NaN viewport", [](Camera& c, float n) { c.SetNormalizedViewportRect(Rectf(n, 0, 1, 1)); }},
        {"far before near", [](Camera& c, float) { c.SetFar(0.1f); }},
        {"NaN far plane", [](Camera& c, float n) { c.SetFar(n); }},
        {"zero field of view", [](Camera& c, float) { c.SetFov(0); }},
        {"NaN orthographic size", [](Camera& c, float n) {
             c.SetOrthographic(true);
             c.SetOrthographicSize(n);
         }},
    };
    for (const Case& c : cases)
    {
        Camera& fresh = MakeCamera(c.what);
        c.spoil(fresh, nan);
        EXPECT_FALSE(fresh.IsValidToRender()) << c.what;
    }
}

// Seen in frame N, unseen in N+1: invisible from the start of N+2.
TEST_F(CameraTest, ARendererStaysVisibleOneFrameAfterItWasLastCulledIn)
{
    Camera& camera = MakeCamera();
    camera.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -5));
    GameObject& cube = CreateGameObjectWithComponents("Cube", {"MeshFilter", "MeshRenderer"});
    m_Made.push_back(&cube);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic()));
    mesh->Reset();
    mesh->Awake(4);
    const Vector3f corners[3] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(mesh->SetVertices(corners, 3));
    cube.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
    Renderer* renderer = cube.QueryComponent<Renderer>();
    Renderer::ProcessPendingUpdates();
    ASSERT_TRUE(renderer->IsInScene());

    RendererScene& scene = GetRendererScene();
    scene.BeginFrame();  // frame N
    camera.Cull();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_EQ(camera.GetVisibleRenderers(), std::vector<Renderer*>{renderer});

    scene.BeginFrame();  // N+1: moved out of view
    cube.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -50));
    camera.Cull();
    EXPECT_TRUE(camera.GetVisibleRenderers().empty());
    EXPECT_TRUE(renderer->IsVisibleInScene());

    scene.BeginFrame();  // N+2
    EXPECT_FALSE(renderer->IsVisibleInScene());

    // A disabled renderer leaves the scene at once and is not culled again.
    cube.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 0));
    renderer->SetEnabled(false);
    camera.Cull();
    EXPECT_TRUE(camera.GetVisibleRenderers().empty());
    Object::DestroyAndDelete(mesh);
}
}  // namespace

namespace
{
class OrientedScreen : public ScreenManager
{
public:
    explicit OrientedScreen(int orientation) { m_Orientation = orientation; }
};
}  // namespace

// On the screen in landscape the device's frame stays portrait (the devices turn the projection),
// so the camera's pixel rect turns with it; in portrait and in render textures it is kept.
TEST_F(CameraTest, LandscapeScreensTurnThePixelRectForTheDevice)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 320, 480);
    ASSERT_TRUE(gfx.IsValid());
    const RectInt rect = {10, 20, 240, 320};
    const struct Case
    {
        int orientation;
        RectInt expected;
    } cases[] = {
        {ScreenManager::kPortrait, {10, 20, 240, 320}},
        {ScreenManager::kPortraitUpsideDown, {10, 20, 240, 320}},
        {ScreenManager::kLandscapeLeft, {20, 10, 320, 240}},
        {ScreenManager::kLandscapeRight, {20, 10, 320, 240}},
    };
    for (const Case& c : cases)
    {
        OrientedScreen screen(c.orientation);
        ScreenManager* previous = SetScreenManagerForTesting(&screen);
        const RectInt got = ToDeviceViewportRect(rect);
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << "orientation " << c.orientation;

        // A camera filling a 480x320 landscape window draws into the whole portrait surface.
        if (c.orientation == ScreenManager::kLandscapeLeft)
        {
            GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 320, 480));
            MakeCamera().Render();
            int viewport[4];
            gfx.Device().GetViewport(viewport);
            EXPECT_EQ(std::vector<int>(viewport, viewport + 4), std::vector<int>({0, 0, 320, 480}));
            GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320));

            int bytes = 0;
            const TextureID texture = gfx.Device().CreateTextureID();
            RenderSurfaceHandle surface =
                gfx.Device().CreateRenderColorSurface(texture, 64, 64, kRTFormatARGB32, true, false, false, bytes);
            gfx.Device().SetRenderTargets(surface, nullptr, 0);
            const RectInt kept = ToDeviceViewportRect(rect);
            EXPECT_EQ(kept.x, rect.x);
            EXPECT_EQ(kept.width, rect.width);
            gfx.Device().SetRenderTargets(nullptr, nullptr, 0);
            gfx.Device().DestroyRenderSurface(surface, bytes);
        }
        SetScreenManagerForTesting(previous);
    }
}

namespace
{
// Where a camera over the bottom left quarter of a 480x320 window lands in each orientation: in the
// screen's own frame (mirrored so that the device's turn of the projection brings it back), and as
// the viewport of the 320x480 portrait surface once it has drawn.
TEST_F(CameraTest, APartialCameraLandsWhereTheTurnedScreenShowsIt)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 320, 480);
    ASSERT_TRUE(gfx.IsValid());
    GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 480, 320), Rectf(0, 0, 480, 320));
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    const struct Case
    {
        int orientation;
        std::vector<float> oriented;
        std::vector<int> device;
    } cases[] = {
        {ScreenManager::kPortrait, {0, 0, 240, 160}, {0, 0, 240, 160}},
        {ScreenManager::kPortraitUpsideDown, {240, 160, 240, 160}, {240, 160, 240, 160}},
        {ScreenManager::kLandscapeLeft, {240, 0, 240, 160}, {0, 240, 160, 240}},
        {ScreenManager::kLandscapeRight, {0, 160, 240, 160}, {160, 0, 160, 240}},
    };
    for (const Case& c : cases)
    {
        OrientedScreen screen(c.orientation);
        ScreenManager* previous = SetScreenManagerForTesting(&screen);
        const Rectf oriented = camera.GetOrientedScreenViewportRect();
        EXPECT_EQ(std::vector<float>({oriented.x, oriented.y, oriented.width, oriented.height}), c.oriented)
            << "orientation " << c.orientation;
        camera.Render();
        int viewport[4];
        gfx.Device().GetViewport(viewport);
        EXPECT_EQ(std::vector<int>(viewport, viewport + 4), c.device) << "orientation " << c.orientation;
        SetScreenManagerForTesting(previous);
    }
}

// Sets its camera's depth before the camera draws; records the rendering camera after it drew.
class DepthStatingLayer : public CameraRenderable
{
public:
    explicit DepthStatingLayer(float depth) : m_Depth(depth) {}
    void BeforeCameraRender(Camera& camera) override { camera.SetDepth(m_Depth); }
    void AfterCameraRender(Camera&) override { renderingAfter.push_back(RenderManager::GetCurrentCamera()); }

    std::vector<const Camera*> renderingAfter;

private:
    float m_Depth;
};

// Halos, particles, lines, flares and image-filter textures all draw for the rendering camera, so a
// camera that states its depth in the middle of its render must stay that camera; the new depth
// only re-sorts it for later frames.
TEST_F(CameraTest, ACameraStatingItsDepthWhileItRendersStaysTheRenderingCamera)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES, 480, 320);
    ASSERT_TRUE(gfx.IsValid());
    const size_t before = RenderManager::GetOnscreenCameras().size();
    Camera& low = MakeCamera("low");
    Camera& high = MakeCamera("high");
    const struct Case
    {
        float stated;
        std::vector<const Camera*> orderAfter;
    } cases[] = {
        {0.0f, {&low, &high}},  // the same depth again
        {2.0f, {&high, &low}},
    };
    for (const Case& c : cases)
    {
        low.SetDepth(0);
        high.SetDepth(1);
        DepthStatingLayer layer(c.stated);
        low.AddRenderLayer(layer);
        RenderManager::RenderCameras();
        low.RemoveRenderLayer(layer);
        EXPECT_EQ(layer.renderingAfter, std::vector<const Camera*>{&low}) << "depth " << c.stated;
        const std::vector<const Camera*> order(RenderManager::GetOnscreenCameras().begin() + long(before),
                                               RenderManager::GetOnscreenCameras().end());
        EXPECT_EQ(order, c.orderAfter) << "depth " << c.stated;
    }
}
}  // namespace
