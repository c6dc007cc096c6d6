// Line renderers: the ribbon built for a camera (half widths, texture coordinates, blended colours,
// a line seen end-on), the component's points, visibility and bounds, and the ribbon drawn on both
// GL devices.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Holds the result for a three-point line: two vertices for each point, hence six.
struct BuiltLine
{
    LineVertex vertices[6];
    MinMaxAABB bounds;
};

// The parameters point into the local result and are used only during the BuildLine call, so
// returning it by value leaves no pointer behind. The array reference makes the compiler insist on
// exactly three points.
BuiltLine Build(const Vector3f (&points)[3], float startWidth, float endWidth, bool swap = false)
{
    BuiltLine line;
    LineParameters parameters;
    parameters.outVertices = line.vertices;
    parameters.outBounds = &line.bounds;
    parameters.startWidth = startWidth;
    parameters.endWidth = endWidth;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 255);
    BuildLine(parameters, points, 3, swap);
    return line;
}
}  // namespace

// The width runs from 1 to 0 over three points, so the half widths are 0.5, 0.25 and 0, and u goes
// through 0, 0.5 and 1.
TEST(LineBuilder, HalfWidthsTextureCoordinatesAndColoursBlendAlongTheLine)
{
    // Across the view at depth 5: the ribbon opens along camera y.
    const Vector3f points[3] = {Vector3f(-1, 0, 5), Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    const BuiltLine line = Build(points, 1.0f, 0.0f);
    const float halfWidths[3] = {0.5f, 0.25f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        const LineVertex& a = line.vertices[2 * i];
        const LineVertex& b = line.vertices[2 * i + 1];
        EXPECT_FLOAT_EQ(points[i].x, a.x) << i;
        EXPECT_FLOAT_EQ(5.0f, a.z) << i;
        EXPECT_NEAR(halfWidths[i], std::fabs(a.y), 1e-6f) << i;
        EXPECT_NEAR(-a.y, b.y, 1e-6f) << i;  // the pair straddles the point
        EXPECT_FLOAT_EQ(0.5f * i, a.u) << i;
        EXPECT_EQ(1.0f, a.v);
        EXPECT_EQ(0.0f, b.v);
        EXPECT_TRUE(a.color == b.color);
    }
    EXPECT_TRUE(line.vertices[0].color == ColorRGBA32(255, 0, 0, 255));
    EXPECT_TRUE(line.vertices[2].color == ColorRGBA32(128, 0, 128, 255));  // 127.5 rounds up
    EXPECT_TRUE(line.vertices[4].color == ColorRGBA32(0, 0, 255, 255));
    // The bounds cover the points, not the widened ribbon: y stays 0 although the first pair of
    // vertices lies at plus and minus 0.5.
    EXPECT_TRUE(line.bounds.m_Min == Vector3f(-1, 0, 5));
    EXPECT_TRUE(line.bounds.m_Max == Vector3f(1, 0, 5));

    // A device taking blue first gets the bytes swapped.
    EXPECT_TRUE(Build(points, 1.0f, 0.0f, true).vertices[0].color == ColorRGBA32(0, 0, 255, 255));
}

// The line runs along the view axis, so it has no sideways direction on screen to widen in. Both
// vertices must fall on the point itself; a NaN from normalising a zero vector would fail these
// comparisons too.
TEST(LineBuilder, ALineSeenEndOnCollapsesWithoutFailing)
{
    const Vector3f points[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 2), Vector3f(0, 0, 3)};
    const BuiltLine line = Build(points, 1.0f, 1.0f);
    for (const LineVertex& v : line.vertices)
    {
        EXPECT_EQ(0.0f, v.x);
        EXPECT_EQ(0.0f, v.y);
    }
}

class LineRendererTest : public CameraTest
{
protected:
    LineRenderer& MakeLine()
    {
        GameObject& go = CreateGameObjectWithComponents("Line", {"LineRenderer"});
        m_Made.push_back(&go);
        return *go.QueryComponent<LineRenderer>();
    }
};

// Visibility follows the point count only when pending updates are processed, which is why each
// change of count is followed by that call before IsInScene is checked.
TEST_F(LineRendererTest, PointCountDecidesVisibilityAndBadIndicesOrCountsAreRefused)
{
    LineRenderer& line = MakeLine();
    ASSERT_EQ(2u, line.GetPositions().size());
    EXPECT_TRUE(line.GetPositions()[1] == Vector3f(0, 0, 1));
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_TRUE(line.GetParameters().startColor == ColorRGBA32(255, 255, 255, 255));
    Renderer::ProcessPendingUpdates();
    EXPECT_TRUE(line.IsInScene());

    // A single point has no length to draw, so the renderer leaves the scene until it has enough
    // points again.
    line.SetVertexCount(1);
    Renderer::ProcessPendingUpdates();
    EXPECT_FALSE(line.IsInScene());
    line.SetVertexCount(3);
    Renderer::ProcessPendingUpdates();
    EXPECT_TRUE(line.IsInScene());
    ASSERT_EQ(3u, line.GetPositions().size());
    EXPECT_TRUE(line.GetPositions()[0] == Vector3f(0, 0, 0));

    // With three points, 3 is the first index past the end.
    for (int index : {3, -1})
    {
        ScopedLogCapture log;
        line.SetPosition(index, Vector3f(9, 9, 9));
        EXPECT_TRUE(log.HasError("LineRenderer.SetPosition index out of bounds!")) << index;
    }
    // Negative counts, and counts past what one dynamic-buffer chunk draws (two vertices a point),
    // are refused with one error; the points stay.
    for (int count : {-1, 524289, 1500000000, 2147483647})
    {
        ScopedLogCapture log;
        line.SetVertexCount(count);
        EXPECT_EQ(1u, log.Count()) << count;
        ASSERT_EQ(3u, line.GetPositions().size()) << count;
    }
    {
        ScopedLogCapture log;
        // The largest count allowed must pass without an error. Going back to three points
        // afterwards lets the loop below confirm that no refused SetPosition call left its (9,9,9)
        // behind.
        line.SetVertexCount(524288);
        EXPECT_EQ(0u, log.Count());
        EXPECT_EQ(524288u, line.GetPositions().size());
        line.SetVertexCount(3);
    }
    ASSERT_EQ(3u, line.GetPositions().size());
    for (const Vector3f& p : line.GetPositions())
        EXPECT_FALSE(p == Vector3f(9, 9, 9));
}

// The points (-1,0,0) and (1,2,0) give a box with centre (0,1,0) and extent (1,1,0). Moving the
// game object by 10 along x shifts that centre only when the points are local.
TEST_F(LineRendererTest, LocalPointsMoveWithTheGameObjectAndWorldPointsStay)
{
    LineRenderer& line = MakeLine();
    line.SetPosition(0, Vector3f(-1, 0, 0));
    line.SetPosition(1, Vector3f(1, 2, 0));
    Transform* transform = line.QueryComponent<Transform>();
    transform->SetPosition(Vector3f(10, 0, 0));
    for (bool world : {true, false})
    {
        line.SetUseWorldSpace(world);
        AABB box;
        line.GetWorldAABB(box);
        EXPECT_TRUE(box.GetCenter() == (world ? Vector3f(0, 1, 0) : Vector3f(10, 1, 0))) << world;
        EXPECT_TRUE(box.GetExtent() == Vector3f(1, 1, 0)) << world;
        // The cached box is compared only after this call, which is what carries the changed space
        // setting into it.
        Renderer::ProcessPendingUpdates();
        EXPECT_TRUE(line.GetCachedWorldAABB() == box) << world;
    }
}

class LineRendererDevice : public LineRendererTest, public ::testing::WithParamInterface<int>
{
protected:
    // The device is made after the base set-up and the render settings. Skipping here keeps the
    // test body from running, but TearDown still runs.
    void SetUp() override
    {
        LineRendererTest::SetUp();
        EnsureManager(ManagerTable::kRenderSettings);
        m_Gfx = MakeHeadlessDevice(GetParam());
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES context";
    }
    // The base fixture cleans up while the device still exists; only then is the device released.
    void TearDown() override
    {
        LineRendererTest::TearDown();
        m_Gfx.reset();
    }
    std::unique_ptr<HeadlessGfx> m_Gfx;
};

// Draws a horizontal line five units in front of the camera and probes pixels inside and just
// outside the ribbon.
TEST_P(LineRendererDevice, TheRibbonFacesTheCameraWithItsWidthAndColoursOnScreen)
{
    Camera& camera = MakeCamera();
    camera.SetClearFlags(Camera::kSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    // Lighting is off so that the vertex colours reach the screen unchanged, and culling is off so
    // that the ribbon's winding can't hide it.
    Material* material = MakeMaterial("Shader \"Test/VertexColour\" { SubShader { Pass { Lighting Off Cull Off "
                                      "BindChannels { Bind \"vertex\", vertex Bind \"color\", color } } } }");

    LineRenderer& line = MakeLine();
    line.SetMaterial(material->GetInstanceID(), 0);
    line.SetVertexCount(3);
    line.SetPosition(0, Vector3f(-1, 0, 5));
    line.SetPosition(1, Vector3f(0, 0, 5));
    line.SetPosition(2, Vector3f(1, 0, 5));
    line.SetWidth(0.4f, 0.4f);
    line.SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    // Pending updates come first so that the line enters the scene with its new points and bounds
    // before the cameras render.
    Renderer::ProcessPendingUpdates();
    RenderManager::RenderCameras();

    // 60 degrees over 320 pixels: one unit at depth 5 is 160 / (5 tan 30) pixels.
    const float unit = 160.0f / (5.0f * std::tan(3.14159265f / 6.0f));
    const struct
    {
        int x, y;
        RGBA8Pixel expected;
    } probes[] = {
        {240, 160, MakePixel(0.5f, 0, 0.5f, 1)},                           // the middle point
        {int(240 - unit / 2), 160, MakePixel(0.75f, 0, 0.25f, 1)},         // a quarter along
        {240, int(160 + 0.15f * unit), MakePixel(0.5f, 0, 0.5f, 1)},       // within the half width
        {240, int(160 + 0.3f * unit), MakePixel(0, 0, 0, 1)},              // beyond it
        {int(240 + 1.2f * unit), 160, MakePixel(0, 0, 0, 1)},              // beyond the end
    };
    for (const auto& probe : probes)
    {
        const RGBA8Pixel p = m_Gfx->ReadPixel(probe.x, probe.y);
        // Alpha is replaced by 255 so that only the colour is compared, within a tolerance of 4
        // for rounding.
        EXPECT_TRUE(PixelNear(RGBA8Pixel{p.r, p.g, p.b, 255}, probe.expected, 4))
            << probe.x << ", " << probe.y << ": " << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

// The number is handed to MakeHeadlessDevice, so the test runs once on each of the two devices.
INSTANTIATE_TEST_SUITE_P(BothDevices, LineRendererDevice, ::testing::Values(1, 2));
