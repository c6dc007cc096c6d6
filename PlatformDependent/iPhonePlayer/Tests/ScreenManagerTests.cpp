/*
 * Checks how the iPhone screen manager ties orientation, size, window rectangle and saved
 * preferences together, and how the base class differs. Setting an orientation or a resolution
 * leads to a new size, which shows in the window rectangle and in PlayerPrefs. The fixture
 * redirects the user defaults to a temporary folder and installs a recording window before a test,
 * then undoes both. One screen subclass records the virtual calls, so tests can see which requests
 * were made and not just the final state.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Tests/Support/TempFolder.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Counts the calls and passes them on, because the tests read the rectangles back from the base
// class.
struct WindowRecorder : RenderPlayerLoopHooks
{
    int calls = 0;
    void SetWindowRect(const Rectf& window, const Rectf& viewport) override
    {
        ++calls;
        RenderPlayerLoopHooks::SetWindowRect(window, viewport);
    }
};

// Resolution calls are recorded and then carried out, so the size still changes. The two cursor
// calls are only recorded and never reach the base class.
struct CallRecordingScreen : ScreenManagerIPhone
{
    std::vector<std::vector<int>> resolutions;
    std::vector<bool> lockCursor;
    std::vector<bool> showCursor;
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override
    {
        resolutions.push_back({width, height, fullScreen ? 1 : 0, refreshRate});
        return ScreenManagerIPhone::SetResolutionImmediate(width, height, fullScreen, refreshRate);
    }
    void SetLockCursor(bool lock) override { lockCursor.push_back(lock); }
    void SetShowCursor(bool show) override { showCursor.push_back(show); }
};

class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetStandardUserDefaultsFolder(m_Folder.Path());
        SetRenderPlayerLoopHooks(&m_Window);
    }
    void TearDown() override
    {
        // The window recorder is a member of the fixture, so the global pointer to it is cleared
        // before it is destroyed.
        SetRenderPlayerLoopHooks(nullptr);
        SetStandardUserDefaultsFolder("");
    }

    TempFolder m_Folder;
    WindowRecorder m_Window;
};

TEST_F(ScreenManagerTest, BeforeTheDeviceExistsTheScreenIsA320By480Portrait)
{
    ScreenManagerIPhone screen;
    EXPECT_EQ(1, screen.GetOrientation());
    EXPECT_EQ(320, screen.GetWidth());
    EXPECT_EQ(480, screen.GetHeight());
    EXPECT_FALSE(screen.GetIsFullScreen());
    EXPECT_TRUE(screen.GetIsFocused());
    EXPECT_FALSE(screen.GetCursorInsideWindow());
    EXPECT_TRUE(screen.GetResolutions().empty());

    // The long and short side must not depend on the argument order; the square covers the case
    // where both are equal.
    const std::pair<int, int> sizes[] = {{768, 1024}, {1024, 768}, {500, 500}};
    for (const auto& size : sizes)
    {
        screen.SetScreenSize(size.first, size.second);
        EXPECT_EQ(std::max(size.first, size.second), screen.GetLongSide());
        EXPECT_EQ(std::min(size.first, size.second), screen.GetShortSide());
    }
}

TEST_F(ScreenManagerTest, TurningToLandscapeResizesTheWindowAndRemembersTheSize)
{
    ScreenManagerIPhone screen;
    screen.SetOrientation(3);
    EXPECT_EQ(3, screen.GetOrientation());
    EXPECT_EQ(480, screen.GetWidth());
    EXPECT_EQ(320, screen.GetHeight());
    EXPECT_EQ(Rectf(0, 0, 480, 320), m_Window.GetWindowRect());
    // The window rectangle turns with the orientation while the viewport stays at the device's
    // portrait size.
    EXPECT_EQ(Rectf(0, 0, 320, 480), m_Window.GetViewportRect());
    EXPECT_EQ(480, PlayerPrefs::GetInt("Screenmanager Resolution Width", -1));
    EXPECT_EQ(320, PlayerPrefs::GetInt("Screenmanager Resolution Height", -1));
    // The turn itself asks for full screen, as the recorded calls in the next test show, yet the
    // saved mode is 0.
    EXPECT_EQ(0, PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", -1));

    // The current resolution is the device's, whatever the orientation.
    Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(320, current.width);
    EXPECT_EQ(480, current.height);
    EXPECT_EQ(60, current.refreshRate);
    EXPECT_EQ(0, current.reserved);
}

TEST_F(ScreenManagerTest, OrientationsOutsideOneToFourAndTheCurrentOneChangeNothing)
{
    // The fourth value is the smallest int, written as a difference because 2147483648 does not
    // fit an int. The last one is the orientation a new screen already has.
    const int refused[] = {5, 1000, -1, -2147483647 - 1, 1};
    for (int orientation : refused)
    {
        CallRecordingScreen screen;
        screen.SetOrientation(orientation);
        EXPECT_EQ(1, screen.GetOrientation()) << orientation;
        EXPECT_EQ(320, screen.GetWidth()) << orientation;
        EXPECT_TRUE(screen.resolutions.empty()) << orientation;
    }
    EXPECT_EQ(0, m_Window.calls);
    EXPECT_FALSE(PlayerPrefs::HasKey("Screenmanager Resolution Width"));

    // Each accepted value gives its width and height, and asks for full screen at 60 Hz.
    const int widths[] = {480, 320, 320, 480, 480};
    // The widths are indexed by orientation. Index 0 is accepted as well and gives 480, and 1 is
    // skipped below because a new screen already has it, so no resolution call follows.
    for (int orientation = 0; orientation <= 4; ++orientation)
    {
        CallRecordingScreen screen;
        screen.SetOrientation(orientation);
        if (orientation == 1)
            continue;
        EXPECT_EQ(orientation, screen.GetOrientation());
        EXPECT_EQ(widths[orientation], screen.GetWidth()) << orientation;
        ASSERT_EQ(1u, screen.resolutions.size()) << orientation;
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<int>{screen.GetWidth(), screen.GetHeight(), 1, 60}), screen.resolutions[0]);
    }
}

TEST_F(ScreenManagerTest, AResolutionPicksTheOrientation)
{
    struct Case
    {
        int startOrientation;
        int width, height;
        int orientation;
    };
    // The result depends on the starting orientation and not on the size alone: 1024 by 768 turns
    // 4 into 3 but leaves 1 as it is.
    const Case cases[] = {
        {1, 480, 320, 3},
        {3, 320, 480, 1},
        {4, 320, 480, 1},
        // The device's sides in the current orientation keep it.
        {4, 480, 320, 4},
        {2, 320, 480, 2},
        // Other sizes go by their aspect.
        {4, 1024, 768, 3},
        {2, 768, 1024, 1},
        {1, 1024, 768, 1},
        {3, 768, 1024, 3},
        {4, 500, 500, 4},
    };
    for (const Case& c : cases)
    {
        ScreenManagerIPhone screen;
        screen.SetOrientation(c.startOrientation);
        EXPECT_TRUE(screen.SetResolutionImmediate(c.width, c.height, false, 0));
        EXPECT_EQ(c.orientation, screen.GetOrientation()) << c.startOrientation << " " << c.width << "x" << c.height;
        // The saved width and the window are compared with the size the screen ends up with, which
        // need not be the size asked for.
        EXPECT_EQ(screen.GetWidth(), PlayerPrefs::GetInt("Screenmanager Resolution Width", -1));
        EXPECT_EQ(Rectf(0, 0, static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())),
                  m_Window.GetWindowRect());
    }
}

TEST_F(ScreenManagerTest, OnlyTheLastRequestOfAFrameIsAppliedOnceAtItsEnd)
{
    CallRecordingScreen screen;
    screen.RequestResolution(480, 320, true, 30);
    screen.RequestResolution(1024, 768, false, 60);
    EXPECT_TRUE(screen.resolutions.empty());
    // The second request has replaced the first. Applying uses it up, so the second call here
    // finds nothing to do and one resolution is recorded.
    screen.ApplyRequestedChanges();
    screen.ApplyRequestedChanges();
    ASSERT_EQ(1u, screen.resolutions.size());
    EXPECT_EQ((std::vector<int>{1024, 768, 0, 60}), screen.resolutions[0]);
}

TEST_F(ScreenManagerTest, FocusAndCursorReapplyTheCursorState)
{
    CallRecordingScreen screen;
    screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    EXPECT_EQ(std::vector<bool>{true}, screen.showCursor);

    // The screen is focused from the start, so this changes nothing and the cursor lock is not
    // touched. Losing focus below does pass the lock state on.
    screen.SetIsFocused(true);
    EXPECT_TRUE(screen.lockCursor.empty());
    screen.SetIsFocused(false);
    EXPECT_FALSE(screen.GetIsFocused());
    EXPECT_EQ(std::vector<bool>{false}, screen.lockCursor);
}

TEST_F(ScreenManagerTest, TheBaseScreenManagerKeepsItsOwnSize)
{
    ScreenManager screen;
    screen.SetWindowSize(640, 400);
    EXPECT_EQ(640, screen.GetWidth());
    EXPECT_EQ(400, screen.GetHeight());
    Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(640, current.width);
    EXPECT_EQ(0, current.refreshRate);
    // The base class cannot change resolution and says so by returning false. It also takes
    // orientation 7, which the iPhone class would refuse.
    EXPECT_FALSE(screen.SetResolutionImmediate(1, 1, false, 0));
    screen.SetOrientation(7);
    EXPECT_EQ(7, screen.GetOrientation());
    EXPECT_TRUE(screen.GetShowCursor());
    EXPECT_FALSE(screen.GetLockCursor());
}

TEST_F(ScreenManagerTest, TheProcessHasOneScreenManager)
{
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(&screen, &GetScreenManager());
    // The cast succeeds only if the shared object really is the iPhone class and not the base one.
    EXPECT_NE(nullptr, dynamic_cast<ScreenManagerIPhone*>(&screen));
}
}
