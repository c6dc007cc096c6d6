// Screenshots: a queued request is written at the next frame's end as a PNG of the window
// rectangle, right side up, into the documents folder; only the last request of a frame counts,
// every request is dropped after one attempt, failures are logged, and a script's file name
// cannot lead out of the documents folder.

#include "Runtime/Misc/CaptureScreenshot.h"

#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Both sizes are even, so the quadrants are exactly 20 by 15 pixels, and they differ, so swapped
// width and height would show.
const int kSurfaceWidth = 40;
const int kSurfaceHeight = 30;

struct Colour
{
    uint8_t r, g, b;
};

// The test frame: four quadrants of distinct colours, so that a vertical or a horizontal flip
// shows. Coordinates are the surface's, y from the bottom.
Colour QuadrantColour(int x, int y)
{
    // The middle column and row belong to the right and top halves: (20, 15) is green, (19, 14) is
    // blue.
    const bool right = x >= kSurfaceWidth / 2;
    const bool top = y >= kSurfaceHeight / 2;
    if (top)
        return right ? Colour{0, 255, 0} : Colour{255, 0, 0};
    return right ? Colour{255, 255, 255} : Colour{0, 0, 255};
}

// Fills the quadrants with scissored clears, which need neither geometry nor shaders and so work
// the same on both device types.
void DrawQuadrantFrame(HeadlessGfx& gfx)
{
    GLFunctions& gl = gfx.GL();
    gl.Enable(GL_SCISSOR_TEST);
    const int halfW = kSurfaceWidth / 2;
    const int halfH = kSurfaceHeight / 2;
    const int corners[4][2] = {{0, 0}, {halfW, 0}, {0, halfH}, {halfW, halfH}};
    for (const auto& corner : corners)
    {
        const Colour c = QuadrantColour(corner[0], corner[1]);
        gl.Scissor(corner[0], corner[1], halfW, halfH);
        // The channels are 0 or 255, so they become exactly 0.0 or 1.0 and can be compared without
        // a tolerance after read-back.
        gl.ClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    }
    // A scissor left on would confine later clears to the last quadrant.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Finish();
}

// A fresh user data folder (so a fresh documents folder), a window rectangle of the whole test
// surface and no pending request; all put back afterwards.
class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/vemta-screenshots-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Root = pattern;
        // Set before anything asks for the documents folder, which is expected to lie below this
        // root.
        m_DataHome.reset(new ScopedEnvironmentVariable("XDG_DATA_HOME", m_Root));

        RenderPlayerLoopHooks& hooks = GetRenderPlayerLoopHooks();
        // The old rectangles have to be read before SetWindow replaces them.
        m_OldWindow = hooks.GetWindowRect();
        m_OldViewport = hooks.GetViewportRect();
        SetWindow(0, 0, kSurfaceWidth, kSurfaceHeight);
        ClearPendingRequest();
    }

    void TearDown() override
    {
        // A request left pending would otherwise be carried into the next test.
        ClearPendingRequest();
        GetRenderPlayerLoopHooks().SetWindowRect(m_OldWindow, m_OldViewport);
        // The variable is restored before its folder is deleted, so it does not name a missing
        // folder.
        m_DataHome.reset();
        EXPECT_TRUE(DeleteFileOrDirectory(m_Root));
    }

    static void SetWindow(float x, float y, float width, float height)
    {
        Rectf window;
        window.x = x;
        window.y = y;
        window.width = width;
        window.height = height;
        GetRenderPlayerLoopHooks().SetWindowRect(window, window);
    }

    // Takes any request left over without a device, so nothing is written.
    static void ClearPendingRequest()
    {
        // With nothing pending there is no need to take the device away.
        if (GetPendingCaptureScreenshotPath().empty())
            return;
        // The attempt without a device logs an error, which must not show up as output of the
        // test.
        ScopedLogCapture quiet;
        GfxDevice* device = GetGfxDevicePtr();
        SetGfxDevice(nullptr);
        UpdateCaptureScreenshot();
        // The caller's device goes back in place, as a test may still be using it.
        SetGfxDevice(device);
    }

    // The documents folder of this test's data folder.
    std::string Documents() const
    {
        std::string folder = GetDocumentsDirectory();
        // Guards against writing into the user's real documents. The slash in the prefix keeps a
        // sibling folder whose name merely starts the same from matching.
        EXPECT_EQ(0u, folder.find(m_Root + "/")) << folder;
        return folder;
    }

    std::string m_Root;
    // Held by pointer so that SetUp can create it once the root is known and TearDown can end it
    // before the root is deleted.
    std::unique_ptr<ScopedEnvironmentVariable> m_DataHome;
    Rectf m_OldWindow;
    Rectf m_OldViewport;
};
}

// ---- Capture of the rendered frame ------------------------------------------------------------

namespace
{
struct FrameCase
{
    const char* label;
    int api;
    float x, y, width, height; // the window rectangle; fractions are truncated
};

// Found by googletest through the namespace of FrameCase; it prints the label in place of the raw
// bytes.
void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.label;
}

class CaptureScreenshotFrameTest : public CaptureScreenshotTest, public ::testing::WithParamInterface<FrameCase>
{
};
}

// Compares each pixel of the decoded file with the colour function that also drew the frame, so
// position, size, orientation and channel order are checked together.
TEST_P(CaptureScreenshotFrameTest, WritesTheWindowRectangleRightSideUp)
{
    const FrameCase& c = GetParam();
    HeadlessGfx gfx(c.api, c.api == 1 ? &CreateGfxDeviceGLES : &CreateGfxDeviceGLES20, kSurfaceWidth, kSurfaceHeight);
    ASSERT_TRUE(gfx.IsValid());
    DrawQuadrantFrame(gfx);
    // Replaces the whole-surface rectangle from SetUp before the capture reads it.
    SetWindow(c.x, c.y, c.width, c.height);

    ScopedLogCapture log;
    QueueCaptureScreenshot("frame.png");
    UpdateCaptureScreenshot();
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ("", GetPendingCaptureScreenshotPath());

    DecodedPNG png = DecodePNGFile(Documents() + "/frame.png");
    ASSERT_TRUE(png.ok);
    // The offset case 6.7, 4.2, 20.9, 12.5 becomes 6, 4, 20, 12.
    const int left = int(c.x), bottom = int(c.y), width = int(c.width), height = int(c.height);
    ASSERT_EQ(width, png.width);
    ASSERT_EQ(height, png.height);
    EXPECT_EQ(3, png.channels);

    int mismatches = 0;
    for (int row = 0; row < height; ++row)
    {
        // File rows run from the top and surface rows from the bottom. With bottom 4 and height
        // 12, row 0 is surface row 15 and row 11 is surface row 4.
        const int surfaceY = bottom + height - 1 - row;
        for (int column = 0; column < width; ++column)
        {
            const Colour expected = QuadrantColour(left + column, surfaceY);
            const uint8_t* p = png.Pixel(column, row);
            // The counter goes up only for a wrong pixel, because && skips it otherwise. The first
            // five are reported one by one, and the total is checked after the loop.
            if ((p[0] != expected.r || p[1] != expected.g || p[2] != expected.b) && mismatches++ < 5)
                ADD_FAILURE() << "file pixel (" << column << ", row " << row << " from the top): (" << int(p[0])
                              << ", " << int(p[1]) << ", " << int(p[2]) << ") instead of (" << int(expected.r)
                              << ", " << int(expected.g) << ", " << int(expected.b) << ")";
        }
    }
    EXPECT_EQ(0, mismatches);
}

// The offset window covers x 6 to 25 and y 4 to 15. It crosses both quadrant borders, and only its
// top row reaches the upper half, so an error of one row is noticed. The labels become part of the
// test names and so may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, CaptureScreenshotFrameTest,
    ::testing::Values(FrameCase{"gles20WholeSurface", 2, 0, 0, kSurfaceWidth, kSurfaceHeight},
                      FrameCase{"gles11WholeSurface", 1, 0, 0, kSurfaceWidth, kSurfaceHeight},
                      FrameCase{"gles20OffsetWindow", 2, 6.7f, 4.2f, 20.9f, 12.5f}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return info.param.label; });

TEST_F(CaptureScreenshotTest, OnlyTheLastRequestOfAFrameIsWrittenAndOnlyOnce)
{
    HeadlessGfx gfx(2, &CreateGfxDeviceGLES20, kSurfaceWidth, kSurfaceHeight);
    ASSERT_TRUE(gfx.IsValid());
    DrawQuadrantFrame(gfx);

    QueueCaptureScreenshot("first.png");
    QueueCaptureScreenshot("second.png");
    EXPECT_EQ(Documents() + "/second.png", GetPendingCaptureScreenshotPath());
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsFileCreated(Documents() + "/first.png"));
    ASSERT_TRUE(IsFileCreated(Documents() + "/second.png"));

    // The next frame finds nothing pending and writes nothing.
    ASSERT_TRUE(DeleteFileOrDirectory(Documents() + "/second.png"));
    // The file was deleted first, so a repeated write would bring it back and be seen.
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsFileCreated(Documents() + "/second.png"));
}

TEST_F(CaptureScreenshotTest, FailedReadBackIsLoggedWritesNothingAndDropsTheRequest)
{
    struct Case
    {
        const char* label;
        bool withDevice;
        float width, height;
    };
    const Case cases[] = {
        {"noDevice", false, kSurfaceWidth, kSurfaceHeight},
        {"emptyWindow", true, 0, kSurfaceHeight},
    };
    HeadlessGfx gfx(2, &CreateGfxDeviceGLES20, kSurfaceWidth, kSurfaceHeight);
    ASSERT_TRUE(gfx.IsValid());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Only the registered pointer changes; gfx keeps its device for the next case.
        SetGfxDevice(c.withDevice ? &gfx.Device() : nullptr);
        SetWindow(0, 0, c.width, c.height);
        ScopedLogCapture log;
        QueueCaptureScreenshot("lost.png");
        UpdateCaptureScreenshot();
        EXPECT_TRUE(log.HasError("Failed to capture screen shot"));
        // One failure gives one message: the failed capture must not also report a failed store.
        EXPECT_EQ(1u, log.Count());
        EXPECT_FALSE(IsFileCreated(Documents() + "/lost.png"));
        EXPECT_EQ("", GetPendingCaptureScreenshotPath());
    }
    // The first case unregistered the device, so it is put back whatever the last case left.
    SetGfxDevice(&gfx.Device());
}

// Here the read-back works and the write fails, so the log must name the second step and not the
// first. The request is dropped all the same and is not tried again on the next frame.
TEST_F(CaptureScreenshotTest, FailedWriteIsLogged)
{
    HeadlessGfx gfx(2, &CreateGfxDeviceGLES20, kSurfaceWidth, kSurfaceHeight);
    ASSERT_TRUE(gfx.IsValid());
    // A folder of that name stands where the file should go.
    ASSERT_TRUE(CreateDirectory(Documents() + "/taken.png"));

    ScopedLogCapture log;
    QueueCaptureScreenshot("taken.png");
    UpdateCaptureScreenshot();
    EXPECT_TRUE(log.HasError("Failed to store screen shot"));
    EXPECT_FALSE(log.HasError("Failed to capture screen shot"));
    EXPECT_EQ("", GetPendingCaptureScreenshotPath());
}

// Checks the pending path alone; no frame is captured, so no device is needed. A name is refused
// when nothing usable follows its last slash: an empty text, "." or "..".
TEST_F(CaptureScreenshotTest, OnlyTheLastComponentOfTheNameIsUsed)
{
    struct Case
    {
        const char* fileName;
        const char* stored; // null: refused
    };
    const Case cases[] = {
        {"shot.png", "shot.png"},
        {"../escape.png", "escape.png"},
        {"../../../../tmp/outside.png", "outside.png"},
        {"/etc/absolute.png", "absolute.png"},
        {"sub/folder/nested.png", "nested.png"},
        {"", nullptr},
        {"..", nullptr},
        {"folder/..", nullptr},
        {"folder/.", nullptr},
        {"folder/", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fileName);
        // Gives the refused names something to replace; without it an empty pending path would
        // prove nothing.
        QueueCaptureScreenshot("pending.png");
        // Starts after the first request, so the count covers the tested name alone.
        ScopedLogCapture log;
        QueueCaptureScreenshot(c.fileName);
        if (c.stored != nullptr)
        {
            EXPECT_EQ(Documents() + "/" + c.stored, GetPendingCaptureScreenshotPath());
            EXPECT_EQ(0u, log.Count());
        }
        else
        {
            // A name that names no file replaces the earlier request with nothing.
            EXPECT_EQ("", GetPendingCaptureScreenshotPath());
            EXPECT_TRUE(log.HasError("Failed to store screen shot"));
        }
        // Drops the accepted request without writing its file, so the next case starts with
        // nothing pending.
        ClearPendingRequest();
    }
}
