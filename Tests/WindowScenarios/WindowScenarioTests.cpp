// The player on the game's data (build/data/game) in a real window on a virtual X server of the
// test's own, driven by real X events and captured as the X server shows it.
//
// - The window shows what a person holding the device sees: the game is in landscape, so a
//   480 x 320 screen gives a 480 x 320 window, and its capture of a held fixed-clock frame equals,
//   pixel for pixel, the headless frame of the same frame (the upright 320 x 480 surface) turned a
//   quarter anticlockwise; on each GL device. Closing the held window quits with status 0.
// - Played by mouse and keyboard as `make play` runs it (a desktop platform value, the real-time
//   clock; the sound goes to a file, whose size counts the frames run): clicks bring the title, the main menu's level 1, the choice of one player, the bottom
//   seat's colour and the start; in play held keys reach every seat's keyboard control (Space is
//   logged going down and up) and move the picture on; Escape opens the match menu, under which
//   Space reaches no control, and Escape again closes it; closing the window quits with status 0.
//
// - A window lost in the game, held at a frame just after level 1's last enemy falls to the shipped
//   levels' scripted touches (the fixed clock): destroyed from outside, or its X server ended. The
//   player takes its quit path, with one line that names the cause and status 1, and Xlib's own
//   report and exit never show; the preferences hold the win's unlock and the change of the last
//   frames, which was not on disk before the window went.
//
// They skip, saying why, only where Xvfb is not installed; Tools/install-deps.sh installs it with
// xdotool and ImageMagick.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/WindowScenarios/FrameCounter.h"
#include "Tests/WindowScenarios/VirtualDesktop.h"

namespace
{
const char* const kTitle = "Vemta Player";
const char* const kTerminated = "-> applicationWillTerminate()";
const char* const kGameStarted = "Screen host: pixel scale";
const char* const kLevelLoaded = "Object pool: built";
const char* const kStartShown = "Start button shown";
const char* const kStartPressed = "Start button pressed";
const char* const kAttackDown = "Keyboard attack down";
const char* const kAttackUp = "Keyboard attack up";

std::string GameData()
{
    return BuildFolder() + "/data/game";
}

// The preferences store of a player given the folder's "home" as its data home.
std::string PreferencesStore(const TempFolder& folder)
{
    return ShippedGamePreferencesFile(folder.File("home"));
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

#define START_DESKTOP_OR_SKIP(desktop)                                                                     \
    if (VirtualDesktop::Missing())                                                                         \
        GTEST_SKIP() << "Xvfb is not installed (Tools/install-deps.sh installs it): no window can be opened"; \
    VirtualDesktop desktop;                                                                                \
    ASSERT_TRUE(desktop.IsRunning()) << "Xvfb is installed but did not start"

// The upright surface turned a quarter anticlockwise: its top-right corner comes to the top left.
DecodedPNG TurnedAnticlockwise(const DecodedPNG& upright)
{
    DecodedPNG turned = upright;
    turned.width = upright.height;
    turned.height = upright.width;
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x)
        {
            const int fromX = upright.width - 1 - y, fromY = x;
            for (int c = 0; c < 4; ++c)
                turned.rgba[(std::size_t(y) * turned.width + x) * 4 + c] =
                    upright.rgba[(std::size_t(fromY) * upright.width + fromX) * 4 + c];
        }
    return turned;
}

DecodedPNG Capture(const VirtualDesktop& desktop, const std::string& window, const std::string& path)
{
    const ToolRun run = desktop.Run({"import", "-window", window, "png:" + path});
    EXPECT_EQ(0, run.exitCode) << "import could not capture the window";
    return DecodePNGFile(path);
}

class WindowCaptureScenario : public ::testing::TestWithParam<std::string>
{
};

TEST_P(WindowCaptureScenario, TheWindowShowsTheHeadlessFrameTurnedAsTheDeviceIsHeld)
{
    START_DESKTOP_OR_SKIP(desktop);
    const std::string api = GetParam();
    const std::string frame = "150";
    TempFolder folder("vemta-window-capture");
    const std::vector<std::string> common = {"--data", GameData(), "--fixed-clock", "--gles", api,
                                             "--screen", "480x320", "--platform", "2"};

    std::vector<std::string> headless = common;
    headless.insert(headless.end(), {"--headless", "--frames", "151", "--screenshot", frame + ":" + folder.File("headless.png")});
    const PlayerRun headlessRun = RunPlayer(headless);
    ASSERT_EQ(0, headlessRun.exitCode) << headlessRun.errors;

    std::vector<std::string> windowed = common;
    windowed.insert(windowed.end(), {"--window", "--hold", frame});
    PlayerProcess player(windowed, {"DISPLAY=" + desktop.DisplayName(), "XDG_DATA_HOME=" + folder.File("home")});
    ASSERT_TRUE(player.WaitForOutput("Holding frame " + frame, 120.0));
    const std::string window = desktop.FindWindow(kTitle, 30.0, [&] { return player.IsRunning(); });
    ASSERT_FALSE(window.empty()) << "no window titled \"" << kTitle << "\" is shown";
    const ToolRun geometry = desktop.Run({"xdotool", "getwindowgeometry", window});
    EXPECT_NE(std::string::npos, geometry.output.find("Geometry: 480x320")) << geometry.output;

    const DecodedPNG captured = Capture(desktop, window, folder.File("window.png"));
    const DecodedPNG upright = DecodePNGFile(folder.File("headless.png"));
    ASSERT_TRUE(upright.ok);
    ASSERT_EQ(320, upright.width);
    ASSERT_EQ(480, upright.height);
    ExpectFramesAlike(captured, TurnedAnticlockwise(upright), 0, "window capture against the turned headless frame");

    // The preferences are written while the player runs (the screen's size is stored at start),
    // and closing still quits cleanly.
    const std::string preferences = PreferencesStore(folder);
    EXPECT_TRUE(FileExists(preferences)) << "the preferences were not written while the player ran";
    ASSERT_TRUE(desktop.CloseWindow(window));
    const PlayerRun& closed = player.Finish(60.0);
    EXPECT_EQ(0, closed.exitCode) << closed.errors;
    EXPECT_NE(std::string::npos, closed.output.find(kTerminated));
    EXPECT_TRUE(FileExists(preferences));
}

INSTANTIATE_TEST_SUITE_P(Devices, WindowCaptureScenario, ::testing::Values("1", "2"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return "Gles" + info.param; });

// Where a landscape pixel of the 1024 x 768 layout lies in a 512 x 384 window: half of it.
std::string Half(int landscape)
{
    return std::to_string(landscape / 2);
}

void Click(const VirtualDesktop& desktop, const std::string& window, int x, int y)
{
    desktop.Run({"xdotool", "mousemove", "--window", window, Half(x), Half(y), "click", "1"});
}

void Keys(const VirtualDesktop& desktop, const std::string& action, const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments = {"xdotool", action};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    desktop.Run(arguments);
}

TEST(WindowPlayScenario, MouseAndKeysPlayTheGameFromItsTitle)
{
    START_DESKTOP_OR_SKIP(desktop);
    TempFolder folder("vemta-window-play");
    const std::string sound = folder.File("sound.wav");
    PlayerProcess player({"--data", GameData(), "--window", "--screen", "512x384", "--platform", "2", "--audio-wav", sound},
                         {"DISPLAY=" + desktop.DisplayName(), "XDG_DATA_HOME=" + folder.File("home")});
    FrameCounter frames(player, sound);
    ASSERT_TRUE(player.WaitForOutput(kGameStarted, 120.0));
    const std::string window = desktop.FindWindow(kTitle, 30.0, [&] { return player.IsRunning(); });
    ASSERT_FALSE(window.empty()) << "no window titled \"" << kTitle << "\" is shown";
    desktop.Run({"xdotool", "windowfocus", "--sync", window});

    // The title, then the main menu's centred card (level 1): the tap at the centre is repeated
    // until the level loads, since the title takes taps only once it is up.
    bool loaded = false;
    for (int attempt = 0; attempt < 40 && !loaded; ++attempt)
    {
        Click(desktop, window, 512, 384);
        loaded = frames.PrintsWithin(90, kLevelLoaded);
    }
    ASSERT_TRUE(loaded) << "clicks at the centre did not bring level 1";
    ASSERT_TRUE(frames.Advance(150));

    // One player (the top-left choice), then the bottom seat's first colour.
    Click(desktop, window, 362, 234);
    ASSERT_TRUE(frames.Advance(90));
    bool seated = false;
    for (int attempt = 0; attempt < 10 && !seated; ++attempt)
    {
        Click(desktop, window, 369, 602);
        seated = frames.PrintsWithin(120, kStartShown);
    }
    ASSERT_TRUE(seated) << "the choice and the seat's colour did not bring the start button";
    ASSERT_TRUE(frames.Advance(60));
    Click(desktop, window, 512, 384);
    ASSERT_TRUE(frames.PrintsWithin(600, kStartPressed)) << "the start click did not start";
    ASSERT_TRUE(frames.Advance(120));

    // The seat's keyboard control comes with the countdown, once the start prompt has run out:
    // Space is tapped until it hears it.
    bool heard = false;
    for (int attempt = 0; attempt < 30 && !heard; ++attempt)
    {
        Keys(desktop, "key", {"space"});
        heard = frames.PrintsWithin(60, kAttackDown);
    }
    ASSERT_TRUE(heard) << "Space never reached a keyboard control";

    // Play: Space and a move key held together.
    const DecodedPNG before = Capture(desktop, window, folder.File("before.png"));
    const std::size_t tapped = player.CountOf(kAttackDown);
    Keys(desktop, "keydown", {"d", "space"});
    ASSERT_TRUE(frames.PrintsWithin(600, kAttackDown, tapped + 1)) << "holding Space did not reach the control";
    ASSERT_TRUE(frames.Advance(60));
    Keys(desktop, "keyup", {"d", "space"});
    ASSERT_TRUE(frames.PrintsWithin(600, kAttackUp)) << "releasing Space did not reach the keyboard control";
    const DecodedPNG after = Capture(desktop, window, folder.File("after.png"));
    ASSERT_TRUE(before.ok && after.ok);
    EXPECT_GT(PixelsApart(before, after, 8), 100) << "the picture did not move on while keys were held";

    // Escape pauses: no keyboard control is left to hear Space; Escape again resumes.
    const std::size_t downs = player.CountOf(kAttackDown);
    Keys(desktop, "key", {"Escape"});
    ASSERT_TRUE(frames.Advance(30));
    Keys(desktop, "key", {"space"});
    ASSERT_TRUE(frames.Advance(30));
    EXPECT_EQ(downs, player.CountOf(kAttackDown)) << "Space reached a control under the match menu";
    Keys(desktop, "key", {"Escape"});
    ASSERT_TRUE(frames.Advance(30));
    Keys(desktop, "key", {"space"});
    EXPECT_TRUE(frames.PrintsWithin(600, kAttackDown, downs + 1)) << "Escape again did not resume play";

    ASSERT_TRUE(desktop.CloseWindow(window));
    const PlayerRun& closed = player.Finish(60.0);
    EXPECT_EQ(0, closed.exitCode) << closed.errors;
    EXPECT_NE(std::string::npos, closed.output.find(kTerminated));
    EXPECT_EQ(std::string::npos, closed.output.find("Exception")) << closed.output;
}
struct WindowEnd
{
    const char* name;
    const char* cause;  // the player's line, in its log and after its name on the error stream
};

void PrintTo(const WindowEnd& end, std::ostream* out)
{
    *out << end.name;
}

class WindowLostScenario : public ::testing::TestWithParam<WindowEnd>
{
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Level 1 won by the shipped levels' scripted touches, held at frame 3280: its last enemy fell at
// frame 3274, and the points it gave are changed in memory only, since the store was written less
// than a second before (it is written at most once a second while values change). Only the quit
// path (or the pause that a window losing its focus brings) can store them.
const int kHeldFrame = 3280;
const char* const kLastChange = "i 300 LifetimeScore\n";

TEST_P(WindowLostScenario, ThePlayerQuitsThroughItsQuitPathWithTheLastChangesWritten)
{
    START_DESKTOP_OR_SKIP(desktop);
    const WindowEnd& end = GetParam();
    TempFolder folder("vemta-window-lost");
    const std::string held = std::to_string(kHeldFrame);
    PlayerProcess player({"--data", GameData(), "--window", "--fixed-clock", "--gles", "1", "--screen", "512x384",
                          "--input", std::string(VEMTA_SHIPPED_LEVELS_FOLDER) + "/campaign-level1.txt", "--hold", held},
                         {"DISPLAY=" + desktop.DisplayName(), "XDG_DATA_HOME=" + folder.File("home"),
                          // A lost display ends the process from inside the window system's
                          // call, with the window layer's memory still held.
                          WithAddressSanitizerOption("detect_leaks=0")});
    const std::string window = desktop.FindWindow(kTitle, SlowBuildSeconds(120.0), [&] { return player.IsRunning(); });
    ASSERT_FALSE(window.empty()) << "no window titled \"" << kTitle << "\" is shown";
    ASSERT_TRUE(player.WaitForOutput("Holding frame " + held, 450.0));
    const std::string store = PreferencesStore(folder);
    ASSERT_EQ(std::string::npos, ReadAll(store).find(kLastChange))
        << "the last frames' change is on disk before the window goes; hold a frame less than a second after "
           "a write of the store:\n"
        << ReadAll(store);

    if (std::string(end.name) == "Destroyed")
        EXPECT_EQ(0, desktop.Run({"xdotool", "windowclose", window}).exitCode);
    else
        desktop.Stop();
    const PlayerRun& run = player.Finish(60.0);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(0, run.signal);
    const std::size_t cause = run.output.find(end.cause);
    EXPECT_NE(std::string::npos, cause);
    EXPECT_EQ(cause, run.output.rfind(end.cause)) << "said more than once";
    EXPECT_NE(std::string::npos, run.output.find(kTerminated, cause));
    const std::string said = std::string("vemta-player: ") + end.cause;
    const std::size_t saidAt = run.errors.find(said);
    EXPECT_NE(std::string::npos, saidAt) << run.errors;
    EXPECT_EQ(saidAt, run.errors.rfind(said)) << "said more than once:\n" << run.errors;
    for (const char* xlib : {"X Error of failed request", "X connection to", "X IO error"})
        EXPECT_EQ(std::string::npos, run.errors.find(xlib)) << run.errors;
    const std::string preferences = ReadAll(store);
    EXPECT_EQ(0u, preferences.find("VemtaPreferences 1\n")) << preferences;
    EXPECT_NE(std::string::npos, preferences.find("i 1 Foundry\n")) << "the win's unlock:\n" << preferences;
    EXPECT_NE(std::string::npos, preferences.find(kLastChange)) << "the last frames' change:\n" << preferences;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WindowLostScenario,
    ::testing::Values(WindowEnd{"Destroyed", "The player's window was closed; the player quits."},
                      WindowEnd{"DisplayEnded", "The connection to the window system (display :"}),
    [](const ::testing::TestParamInfo<WindowEnd>& info) { return std::string(info.param.name); });
}  // namespace
