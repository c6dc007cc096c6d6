// Lens flares: the manager's slots and per-camera fades (in within a third of a second, out within
// two thirds, by screen position, far plane, ignored layers and occlusion), the sheet cells of each
// layout, the element quads, and flares drawn by a camera's flare layer on both GL devices with the
// built-in flare shader.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/SourceTree.h"

namespace
{
// One simulated frame. A fade in of 1/3 s takes 20 steps and a fade out of 2/3 s takes 40, which
// is where the frame counts in the tests come from.
const float kFrame = 1.0f / 60.0f;

// Stands in for the physics scene: every ray hits while blocking is set; rays are recorded.
class RecordingPhysics : public GlobalGameManager
{
public:
    RecordingPhysics() : GlobalGameManager(&GetDefaultAllocator()) {}
    bool RaycastAny(const Ray& ray, float distance, int layerMask) override
    {
        rays.push_back({ray, distance, layerMask});
        return blocking;
    }
    struct Cast
    {
        Ray ray;
        float distance;
        int layerMask;
    };
    std::vector<Cast> rays;
    bool blocking = false;
};

class FlareTest : public DeviceCameraTest
{
protected:
    // Goes straight to CameraTest::SetUp, because DeviceCameraTest::SetUp calls GetParam, which
    // plain TEST_F tests have no value for. These tests therefore run without a device and m_Gfx
    // stays null.
    void SetUp() override { CameraTest::SetUp(); }
    void TearDown() override
    {
        // A slot can be listed more than once, since a test may free a flare and get the same
        // handle again, so DeleteFlare is also called here for slots that are already free.
        for (int handle : m_Handles)
            FlareManager::Get().DeleteFlare(handle);
        // An installed fake is a local of the test body and is gone by now, so the table must get
        // the old pointer back before the base class destroys the objects.
        GetManagerTable().managers[ManagerTable::kPhysicsManager] = m_SavedPhysics;
        DeviceCameraTest::TearDown();
    }
    Camera& MakeFlareCamera()
    {
        GameObject& go = CreateGameObjectWithComponents("FlareCamera", {"Camera", "FlareLayer"});
        m_Made.push_back(&go);
        return *go.QueryComponent<Camera>();
    }
    Flare& MakeFlare()
    {
        Flare* flare = Flare::Create();
        m_Assets.push_back(flare);
        return *flare;
    }
    // The default masks let the flare show: 6 is binary 110, so layers 1 and 2 are ignored, and 1
    // & 6 is 0. Passing 2 as the layer mask gives 2 & 6 = 2, an ignored layer.
    int AddFlare(Flare* flare, const Vector3f& where, bool directional = false, std::uint32_t layerMask = 1,
                 std::uint32_t ignoreLayers = 6)
    {
        const int handle = FlareManager::Get().AddFlare();
        m_Handles.push_back(handle);
        FlareManager::Get().UpdateFlare(handle, flare, where, directional, 1.0f, ColorRGBAf(0.8f, 0.4f, 0.2f, 1),
                                        layerMask, ignoreLayers);
        return handle;
    }
    // The pointer from GetFades is not checked, so call this only after Step has run for that
    // camera.
    float Fade(Camera& camera, int handle) { return (*FlareManager::Get().GetFades(camera))[std::size_t(handle)]; }
    void Step(Camera& camera, int frames)
    {
        for (int i = 0; i < frames; ++i)
            FlareManager::Get().UpdateFades(camera, kFrame);
    }
    void InstallPhysics(RecordingPhysics& physics)
    {
        // The table keeps a plain pointer, so physics must outlive every later Step in the test.
        // Install only one per test: a second call would save the first fake as the manager to
        // restore.
        ManagerTable& table = GetManagerTable();
        m_SavedPhysics = table.managers[ManagerTable::kPhysicsManager];
        table.managers[ManagerTable::kPhysicsManager] = &physics;
    }

    std::vector<int> m_Handles;
    GameManager* m_SavedPhysics = GetManagerTable().managers[ManagerTable::kPhysicsManager];
};
}  // namespace

TEST_F(FlareTest, FreedSlotsAreReusedAndStartInvisibleInEveryCamera)
{
    Camera& camera = MakeFlareCamera();
    Flare& flare = MakeFlare();
    const int first = AddFlare(&flare, Vector3f(0, 0, 10));
    const int second = AddFlare(&flare, Vector3f(0, 0, 10));
    EXPECT_EQ(first + 1, second);
    // 30 frames are half a second, more than the third needed, so the fade has stopped at its
    // upper limit and can be compared exactly with 1.
    Step(camera, 30);
    EXPECT_EQ(1.0f, Fade(camera, first));
    FlareManager::Get().DeleteFlare(first);
    EXPECT_FALSE(FlareManager::Get().GetFlares()[std::size_t(first)].used);
    // The handle equals first, which m_Handles already lists, so TearDown still frees it. Reuse
    // must clear the old fade of 1, or a new flare would appear at full strength at once.
    EXPECT_EQ(first, FlareManager::Get().AddFlare());
    EXPECT_EQ(0.0f, Fade(camera, first));
    EXPECT_EQ(1.0f, Fade(camera, second));
}

TEST_F(FlareTest, FadesFollowWhetherTheSourceIsOnScreenInRangeAndVisible)
{
    Camera& camera = MakeFlareCamera();
    camera.SetFar(50);
    Flare& flare = MakeFlare();
    // The camera stands at the origin looking along +z. At depth 10 its view reaches about 8.7 to
    // each side (10 tan 30, times 480 / 320), so x = 30 is outside. For a directional source the
    // vector is the way the light travels, so (0, 0, -1) comes towards the camera.
    const struct Case
    {
        const char* what;
        Vector3f where;
        bool directional;
        std::uint32_t layerMask;
        float fadeAfterTwentyFrames;
    } cases[] = {
        {"ahead", Vector3f(1, 0, 10), false, 1, 1.0f},
        {"behind", Vector3f(0, 0, -10), false, 1, 0.0f},
        {"off to the side", Vector3f(30, 0, 10), false, 1, 0.0f},
        {"beyond the far plane", Vector3f(0, 0, 60), false, 1, 0.0f},
        {"on an ignored layer", Vector3f(0, 0, 10), false, 2, 0.0f},
        {"a light shining at the camera", Vector3f(0, 0, -1), true, 1, 1.0f},
        {"a light shining away", Vector3f(0, 0, 1), true, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        const int handle = AddFlare(&flare, c.where, c.directional, c.layerMask);
        Step(camera, 19);
        EXPECT_GT(1.0f, Fade(camera, handle)) << c.what;  // a third of a second to fade in
        Step(camera, 1);
        EXPECT_NEAR(c.fadeAfterTwentyFrames, Fade(camera, handle), 1e-5f) << c.what;
        FlareManager::Get().DeleteFlare(handle);
    }

    // Once occluded a visible flare fades out in two thirds of a second.
    RecordingPhysics physics;
    InstallPhysics(physics);
    const int handle = AddFlare(&flare, Vector3f(0, 0, 10));
    Step(camera, 20);
    ASSERT_EQ(1.0f, Fade(camera, handle));
    ASSERT_FALSE(physics.rays.empty());
    // The last ray runs from the camera to the flare, 10 units along +z, and ~6 leaves the two
    // ignored layers out of the cast.
    EXPECT_TRUE(physics.rays.back().ray.GetDirection() == Vector3f(0, 0, 1));
    EXPECT_FLOAT_EQ(10.0f, physics.rays.back().distance);
    EXPECT_EQ(~6, physics.rays.back().layerMask);
    physics.blocking = true;
    // 39 of the 40 steps leave about 1 - 39/40 = 0.025; the next one reaches zero up to rounding.
    Step(camera, 39);
    EXPECT_LT(0.0f, Fade(camera, handle));
    Step(camera, 1);
    EXPECT_NEAR(0.0f, Fade(camera, handle), 1e-5f);
}

TEST_F(FlareTest, ImagesAreCellsOfTheSheetLayoutInsetByHalfATexel)
{
    Texture2D* sheet = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    m_Assets.push_back(sheet);
    sheet->Reset();
    ASSERT_TRUE(sheet->InitTexture(64, 64, kTexFormatRGBA32));
    Flare& flare = MakeFlare();
    flare.SetTexture(sheet);
    // Half a texel of the 64-texel sheet: 0.5 / 64 = 1 / 128. The inset keeps bilinear filtering
    // from picking up the neighbouring cell.
    const float h = 1.0f / 128.0f;
    const struct Case
    {
        int layout;
        unsigned image;
        float rect[4];  // umin, vmin, umax, vmax
    } cases[] = {
        {0, 0, {h, h, 1 - h, 0.5f - h}},
        {0, 3, {h, 0.75f + h, 0.5f - h, 1 - h}},          // second row of the half-size cells
        {1, 0, {0, 0, 1 - h, 0.5f - h}},                  // inset at the far edges only
        {1, 2, {0, 0.75f, 0.5f - h, 1 - h}},
        {1, 4, {0.75f + h, 0.5f + h, 1 - h, 0.625f - h}},
        {2, 0, {h, h, 1 - h, 1 - h}},                     // one cell: the whole sheet
        {5, 5, {0.25f + h, 0.25f + h, 0.5f - h, 0.5f - h}},  // a 4 x 4 grid
        {5, 15, {0.75f + h, 0.75f + h, 1 - h, 1 - h}},
    };
    // For layout 5, image 5 the column is 5 % 4 = 1 and the row 5 / 4 = 1, so the cell runs from
    // 0.25 to 0.5 in both directions before the inset.
    for (const Case& c : cases)
    {
        flare.SetTextureLayout(c.layout);
        float rect[4];
        flare.GetImageRect(c.image, rect);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.rect[i], rect[i], 1e-6f) << "layout " << c.layout << " image " << c.image << " edge " << i;
    }
}

TEST_F(FlareTest, ElementsLieAlongTheLineThroughTheCentreAndZoomWithBrightness)
{
    Flare& flare = MakeFlare();
    flare.SetUseFog(false);
    std::vector<FlareElement>& elements = flare.GetElements();
    elements.assign(3, FlareElement());
    // The position scales the offset from the view centre by 1 - position: 0 keeps (2, 1), 1 gives
    // (0, 0) and 2 gives (-2, -1).
    elements[0].m_Position = 0;
    elements[1].m_Position = 1;
    elements[2].m_Position = 2;
    elements[2].m_Zoom = false;
    elements[0].m_Color = ColorRGBAf(1, 1, 1, 1);
    elements[1].m_UseLightColor = false;
    elements[1].m_Color = ColorRGBAf(0, 0, 1, 1);
    const Vector3f p(2, 1, -10);
    FlareVertex quads[12];
    for (float brightness : {1.0f, 0.5f, 0.0f})
    {
        ASSERT_EQ(12, flare.BuildQuads(p, brightness, ColorRGBAf(1, 0.5f, 0, 1), false, quads));
        // Vertices 0 and 2 of a quad are opposite corners, so their mean is its centre.
        auto centre = [&](int e) {
            return Vector3f(0.5f * (quads[4 * e].position.x + quads[4 * e + 2].position.x),
                            0.5f * (quads[4 * e].position.y + quads[4 * e + 2].position.y), quads[4 * e].position.z);
        };
        auto halfSide = [&](int e) { return 0.5f * std::fabs(quads[4 * e + 2].position.x - quads[4 * e].position.x); };
        EXPECT_TRUE(centre(0) == p);
        EXPECT_TRUE(centre(1) == Vector3f(0, 0, -10));        // the view centre
        EXPECT_TRUE(centre(2) == Vector3f(-2, -1, -10));      // mirrored across it
        // Half the side is size times depth times 0.01, times brightness when zooming. The
        // elements keep their default size of 0.5 here, so at depth 10 that is 0.05 at full
        // brightness and 0.025 at half.
        EXPECT_NEAR(0.5f * 10 * 0.01f * brightness, halfSide(0), 1e-6f) << brightness;
        EXPECT_NEAR(0.5f * 10 * 0.01f, halfSide(2), 1e-6f) << brightness;  // no zoom: the size stays
        // Light colour times the element's, faded; without the light colour the element's faded.
        EXPECT_TRUE(quads[0].color == ConvertColorToRGBA32(ColorRGBAf(brightness, 0.5f * brightness, 0, brightness)));
        EXPECT_TRUE(quads[4].color == ConvertColorToRGBA32(ColorRGBAf(0, 0, brightness, brightness)));
    }
}

class FlareDevice : public FlareTest
{
protected:
    // Puts back the device set-up that FlareTest bypasses; TEST_P supplies the parameter it needs.
    void SetUp() override { DeviceCameraTest::SetUp(); }
    void TearDown() override
    {
        FlareTest::TearDown();
        // The material lives for the process; this test's shader does not.
        Object::DestroyAndDelete(FlareManager::GetMaterial());
    }
};

// A flare of two elements from a source at (1, 0.5, 10): a light-coloured square of side 2 on the
// source and a blue one mirrored across the view centre. At depth 10 a unit is 160 / (10 tan 30)
// pixels.
TEST_P(FlareDevice, TheFlareLayerDrawsVisibleFlaresAfterTheScene)
{
    std::ifstream file(SourceTreePath("Data/Demo/Builtin/Internal-Flare.shader"));
    std::stringstream source;
    source << file.rdbuf();
    ASSERT_FALSE(source.str().empty());
    // Must come before the first GetMaterial call, which has to pick up this shader; the
    // assertions below check that it did.
    Shader* shader = ProvideBuiltinShader("Internal-Flare.shader", source.str().c_str());
    ASSERT_NE(nullptr, FlareManager::GetMaterial());
    ASSERT_EQ(shader, FlareManager::GetMaterial()->GetShader());

    Texture2D* white = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    m_Assets.push_back(white);
    white->Reset();
    ASSERT_TRUE(white->InitTexture(4, 4, kTexFormatRGBA32));
    for (int i = 0; i < 4 * 4 * 4; ++i)
        white->GetRawImageData()[i] = 255;
    white->UploadTexture(true);
    Flare& flare = MakeFlare();
    flare.SetTexture(white);
    flare.SetTextureLayout(2);
    flare.SetUseFog(false);
    std::vector<FlareElement>& elements = flare.GetElements();
    elements.assign(2, FlareElement());
    // Size 10 at depth 10 gives a half side of 10 * 10 * 0.01 = 1, so the first square spans x
    // from 0 to 2.
    elements[0].m_Size = 10;
    elements[1].m_Size = 10;
    elements[1].m_Position = 2;
    elements[1].m_UseLightColor = false;
    elements[1].m_Color = ColorRGBAf(0, 0, 1, 1);

    Camera& camera = MakeFlareCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    const int handle = AddFlare(&flare, Vector3f(1, 0.5f, 10));
    RenderManager::RenderCameras();
    // Pixel (268, 174) is the source itself, at about 240 + 27.7 and 160 + 13.9. No Step has run
    // yet, so only the background may show.
    EXPECT_TRUE(PixelNear(m_Gfx->ReadPixel(268, 174), RGBA8Pixel{0, 0, 0, 255}, 2)) << "drawn before fading in";

    Step(camera, 20);
    RenderManager::RenderCameras();
    const float unit = 160.0f / (10.0f * std::tan(3.14159265f / 6.0f));
    const struct
    {
        float x, y;
        RGBA8Pixel expected;
    } probes[] = {
        {1, 0.5f, {204, 102, 51, 255}},   // the light-coloured square
        {1.8f, 0.5f, {204, 102, 51, 255}},
        {2.3f, 0.5f, {0, 0, 0, 255}},     // past its side
        {-1, -0.5f, {0, 0, 255, 255}},    // the mirrored blue square
        {0.5f, -1.2f, {0, 0, 0, 255}},    // beside both
    };
    for (const auto& probe : probes)
    {
        const int x = int(240 + probe.x * unit), y = int(160 + probe.y * unit);
        const RGBA8Pixel p = m_Gfx->ReadPixel(x, y);
        // The alpha read back is replaced by 255 so that only colour counts; 0.8, 0.4 and 0.2
        // times 255 give the expected 204, 102 and 51.
        EXPECT_TRUE(PixelNear(RGBA8Pixel{p.r, p.g, p.b, 255}, probe.expected, 3)) << x << ", " << y << ": " << p;
    }
    FlareManager::Get().DeleteFlare(handle);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, FlareDevice, ::testing::Values(1, 2));
