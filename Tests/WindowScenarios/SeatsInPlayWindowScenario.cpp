// The game's seats as `make play` shows them: a 960 x 640 screen and a desktop player's platform
// value, on the game's own data (build/data/game).
//
// - Headless on the fixed clock, on both GL devices: the title's caption ("Tap to start") and the
//   four-player seat screen stand inside the frame. The caption's pixels (what changes in the
//   lower half once it has faded in) keep a margin from every edge; on the seat screen each of
//   the four colours has one whole disc on each corner panel and each panel's toggle shows its
//   knob, all clear of the edges. The two devices draw both frames alike.
// - In a real window on a virtual X server of the test's own: two players seated by scripted
//   touches (Gold on the left-hand panel, Blue on the right-hand one), then real X key events.
//   D (W A S D's) walks Gold, the left-hand seat's avatar, to the right and leaves Blue where it
//   is; keypad 4 walks Blue, the right-hand seat's, to the left and leaves Gold. The camera
//   follows the avatars, so they are placed against the floor, read from window captures. The
//   window has the focus only while a key is held and the avatars come to rest: the player pauses
//   in between, so slow frames and slow captures cost the game no time, and the walks end well
//   before the first wave's chasers can reach the avatars.
//   It skips, saying why, only where Xvfb is not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/WindowScenarios/FrameCounter.h"
#include "Tests/WindowScenarios/VirtualDesktop.h"

// A namespace of its own: test files compile in batches, beside the other window scenarios.
namespace play_window_seats
{
// make play's screen, landscape; the drawing surface stands upright, 640 x 960.
const int kWidth = 960;
const int kHeight = 640;
// Layout units to landscape pixels: the long side spans 1024 units.
const double kPixelsPerUnit = kWidth / 1024.0;
const int kMargin = 8;

std::string GameData()
{
    return BuildFolder() + "/data/game";
}

struct Point
{
    double x, y;
};

// A landscape point of a layout position (units from the screen's centre, y up).
Point FromLayout(double x, double y)
{
    return {kWidth / 2 + x * kPixelsPerUnit, kHeight / 2 - y * kPixelsPerUnit};
}

// A tap of scripted input at a landscape point: touches are given on the upright surface, where
// the landscape's top lies at the right edge.
std::string Tap(int frame, Point at)
{
    char lines[160];
    std::snprintf(lines, sizeof(lines), "%d touch 1 began %.1f %.1f\n%d touch 1 ended %.1f %.1f\n", frame,
                  kHeight - 1 - at.y, at.x, frame + 1, kHeight - 1 - at.y, at.x);
    return lines;
}

// Title, then the main menu's centred card (level 1), then the player-count choice: its four
// buttons stand 150 units from the centre, one player at the top left, four at the bottom right.
std::string ToChoice(Point choice)
{
    return Tap(130, FromLayout(0, 0)) + Tap(200, FromLayout(0, 0)) + Tap(400, choice);
}

std::string WriteInput(const TempFolder& folder, const std::string& lines)
{
    const std::string path = folder.File("input.txt");
    std::ofstream(path) << lines;
    return path;
}

using Colour = std::function<bool(const uint8_t*)>;

Colour Near(int r, int g, int b, int tolerance)
{
    return [=](const uint8_t* p) {
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    };
}

// A picture as a person holding the device sees it: landscape, read from a window capture as it
// is, or from the upright headless frame turned.
class Landscape
{
public:
    static Landscape FromWindow(const DecodedPNG& frame) { return Landscape(frame, false); }
    static Landscape FromUpright(const DecodedPNG& frame) { return Landscape(frame, true); }

    int Width() const { return m_Upright ? m_Frame.height : m_Frame.width; }
    int Height() const { return m_Upright ? m_Frame.width : m_Frame.height; }
    const uint8_t* At(int x, int y) const
    {
        return m_Upright ? m_Frame.Pixel(m_Frame.width - 1 - y, x) : m_Frame.Pixel(x, y);
    }

private:
    Landscape(const DecodedPNG& frame, bool upright) : m_Frame(frame), m_Upright(upright) {}
    DecodedPNG m_Frame;
    bool m_Upright;
};

// A connected patch of pixels of one colour.
struct Patch
{
    int pixels = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    double sumX = 0, sumY = 0;

    Point Centre() const { return {sumX / pixels, sumY / pixels}; }
    int ClearanceFromEdges(int width, int height) const
    {
        return std::min(std::min(left, top), std::min(width - 1 - right, height - 1 - bottom));
    }
};

// The patches of at least minimum pixels, largest first.
std::vector<Patch> Patches(const Landscape& picture, const Colour& colour, int minimum)
{
    const int width = picture.Width(), height = picture.Height();
    std::vector<char> seen(std::size_t(width) * height, 0);
    std::vector<Patch> found;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (seen[std::size_t(y) * width + x] || !colour(picture.At(x, y)))
                continue;
            Patch patch;
            patch.left = patch.right = x;
            patch.top = patch.bottom = y;
            seen[std::size_t(y) * width + x] = 1;
            stack.assign(1, {x, y});
            while (!stack.empty())
            {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++patch.pixels;
                patch.sumX += px;
                patch.sumY += py;
                patch.left = std::min(patch.left, px);
                patch.right = std::max(patch.right, px);
                patch.top = std::min(patch.top, py);
                patch.bottom = std::max(patch.bottom, py);
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next)
                {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                        continue;
                    char& mark = seen[std::size_t(n[1]) * width + n[0]];
                    if (!mark && colour(picture.At(n[0], n[1])))
                    {
                        mark = 1;
                        stack.push_back({n[0], n[1]});
                    }
                }
            }
            if (patch.pixels >= minimum)
                found.push_back(patch);
        }
    std::sort(found.begin(), found.end(), [](const Patch& a, const Patch& b) { return a.pixels > b.pixels; });
    return found;
}

// ---------------------------------------------------------------------------------------------
// Headless frames at make play's size.

const int kBeforeCaptionFrame = 60;  // the caption fades in from 1.5 s and is whole from 1.7 s
const int kTitleFrame = 120;
const int kSeatsFrame = 550;

struct PlayFrames
{
    DecodedPNG beforeCaption, title, seats;
};

PlayFrames PlayToFourSeats(const std::string& api)
{
    TempFolder folder("vemta-play-frames");
    const std::string input = WriteInput(folder, ToChoice(FromLayout(150, -150)));
    auto shot = [&](int frame) { return std::to_string(frame) + ":" + folder.File(std::to_string(frame) + ".png"); };
    const PlayerRun run = RunPlayer({"--data", GameData(), "--headless", "--fixed-clock", "--gles", api, "--screen",
                                     std::to_string(kWidth) + "x" + std::to_string(kHeight), "--platform", "2", "--frames",
                                     std::to_string(kSeatsFrame + 1), "--input", input, "--screenshot",
                                     shot(kBeforeCaptionFrame), "--screenshot", shot(kTitleFrame), "--screenshot",
                                     shot(kSeatsFrame)},
                                    {"XDG_DATA_HOME=" + folder.File("home")});
    EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
    PlayFrames frames;
    frames.beforeCaption = DecodePNGFile(folder.File(std::to_string(kBeforeCaptionFrame) + ".png"));
    frames.title = DecodePNGFile(folder.File(std::to_string(kTitleFrame) + ".png"));
    frames.seats = DecodePNGFile(folder.File(std::to_string(kSeatsFrame) + ".png"));
    return frames;
}

// The pixels of the lower half that the caption's fade-in changed.
Patch CaptionPixels(const Landscape& before, const Landscape& after)
{
    Patch caption;
    caption.left = after.Width();
    caption.top = after.Height();
    for (int y = after.Height() / 2; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
        {
            const uint8_t* a = before.At(x, y);
            const uint8_t* b = after.At(x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 24)
                continue;
            ++caption.pixels;
            caption.left = std::min(caption.left, x);
            caption.right = std::max(caption.right, x);
            caption.top = std::min(caption.top, y);
            caption.bottom = std::max(caption.bottom, y);
        }
    return caption;
}

struct SeatPiece
{
    const char* name;
    Colour colour;  // as the seat screen draws it, under its dimming
    int minimumPixels;
};

// Each frame of one device keeps the caption and the seat panels' discs and knobs inside.
void ExpectInsideTheFrame(const PlayFrames& frames, const std::string& device)
{
    ASSERT_TRUE(frames.beforeCaption.ok && frames.title.ok && frames.seats.ok) << device;
    ASSERT_EQ(kHeight, frames.title.width) << device;
    ASSERT_EQ(kWidth, frames.title.height) << device;

    const Patch caption = CaptionPixels(Landscape::FromUpright(frames.beforeCaption), Landscape::FromUpright(frames.title));
    EXPECT_GT(caption.pixels, 300) << device << ": the caption is not shown";
    EXPECT_GE(caption.ClearanceFromEdges(kWidth, kHeight), kMargin)
        << device << ": the caption spans rows " << caption.top << " to " << caption.bottom << " of " << kHeight;

    // A whole disc shows about 4200 pixels; a knob, partly under the panel's front picture,
    // about 3500.
    const SeatPiece pieces[] = {{"red disc", Near(107, 24, 16, 8), 3800},   {"blue disc", Near(24, 56, 107, 8), 3800},
                                {"green disc", Near(24, 81, 33, 8), 3800},  {"gold disc", Near(115, 89, 16, 8), 3800},
                                {"toggle knob", Near(132, 130, 132, 3), 2500}};
    const Landscape seats = Landscape::FromUpright(frames.seats);
    for (const SeatPiece& piece : pieces)
    {
        const std::vector<Patch> found = Patches(seats, piece.colour, piece.minimumPixels);
        EXPECT_EQ(4u, found.size()) << device << ": a " << piece.name << " on each corner panel";
        for (const Patch& patch : found)
            EXPECT_GE(patch.ClearanceFromEdges(kWidth, kHeight), kMargin)
                << device << ": " << piece.name << " at " << patch.left << ".." << patch.right << ", " << patch.top
                << ".." << patch.bottom;
    }
}

TEST(PlayWindowFramesScenario, TheTitleAndTheFourSeatsStandInsideTheFrameOnBothDevices)
{
    const PlayFrames one = PlayToFourSeats("1");
    const PlayFrames two = PlayToFourSeats("2");
    ExpectInsideTheFrame(one, "OpenGL ES 1.1");
    ExpectInsideTheFrame(two, "OpenGL ES 2.0");
    ExpectFramesAlike(one.title, two.title, 2, "the title on the two devices");
    // The devices blend a turned sprite's edge over the sprite below it a step of the surface's
    // five-bit channels apart: the corner panels show a few such pixels. More pixels, or a larger
    // difference, is a real disagreement.
    const FrameDifference seats = CompareFrames(one.seats, two.seats, 2);
    EXPECT_TRUE(seats.pixelsApart <= 64 && seats.largest <= 9)
        << "the seat screen on the two devices: " << seats.pixelsApart
        << " pixels more than 2 apart in a channel, the largest difference " << seats.largest;
}

// ---------------------------------------------------------------------------------------------
// Two players at one keyboard in a real window.

const char* const kTitle = "Vemta Player";
const char* const kStartPressed = "Start button pressed";
const char* const kSpritesHidden = "Keyboard: markers and sprites shown: False";
const char* const kSpritesShown = "Keyboard: markers and sprites shown: True";
const char* const kResumed = "-> applicationDidBecomeActive()";
const char* const kPaused = "-> applicationDidResignActive()";
const char* const kBite = "Enemy bite landed";
// The side seats' colour buttons: the left-hand panel's, top to bottom, red, blue, green and
// gold; the right-hand panel's in the other order.
const double kSeatButtonReach = 166;
const double kSeatButtonRow[4] = {143, 48, -48, -143};
const int kGold = 3, kBlue = 1;

// Title, level 1, two players; Gold on the left-hand panel, Blue on the right-hand one; start.
std::string SeatTwoPlayers()
{
    return ToChoice(FromLayout(150, 150)) + Tap(520, FromLayout(-512 + kSeatButtonReach, kSeatButtonRow[kGold]))
           + Tap(580, FromLayout(512 - kSeatButtonReach, -kSeatButtonRow[kBlue])) + Tap(660, FromLayout(0, 0));
}

// Where the avatars stand, as fractions of the floor's width from its centre: the floor is the
// largest patch of its colour, the avatar the largest of its own.
struct Placed
{
    bool ok = false;
    Point gold{0, 0}, blue{0, 0};
};

Placed Place(const Landscape& picture)
{
    Placed placed;
    const std::vector<Patch> floor = Patches(picture, Near(107, 101, 90, 6), 10000);
    const std::vector<Patch> gold = Patches(picture, Near(239, 190, 49, 12), 100);
    const std::vector<Patch> blue = Patches(picture, Near(49, 105, 231, 12), 100);
    if (floor.empty() || gold.empty() || blue.empty())
        return placed;
    const double floorWidth = floor[0].right - floor[0].left;
    const Point centre = {(floor[0].left + floor[0].right) / 2.0, (floor[0].top + floor[0].bottom) / 2.0};
    auto relative = [&](Point p) { return Point{(p.x - centre.x) / floorWidth, (p.y - centre.y) / floorWidth}; };
    placed.ok = true;
    placed.gold = relative(gold[0].Centre());
    placed.blue = relative(blue[0].Centre());
    return placed;
}

// The player's window, given the focus only while a key is held. A window that loses the focus
// pauses the player (no script runs and the game's clock stands still, as for a phone's app that
// resigns), so the captures, and whatever else makes the test slow, cost the game no time: the
// first wave's chasers come no nearer while the avatars are placed.
class Window
{
public:
    Window(const VirtualDesktop& desktop, const std::string& id, PlayerProcess& player, const FrameCounter& frames,
           const TempFolder& folder)
        : m_Desktop(desktop), m_Id(id), m_Player(player), m_Frames(frames), m_Capture(folder.File("capture.png"))
    {
    }

    Placed Place() const
    {
        const ToolRun run = m_Desktop.Run({"import", "-window", m_Id, "png:" + m_Capture});
        const DecodedPNG frame = DecodePNGFile(m_Capture);
        return run.exitCode == 0 && frame.ok ? play_window_seats::Place(Landscape::FromWindow(frame)) : Placed();
    }

    void Press(const std::string& key) const { m_Desktop.Run({"xdotool", "key", key}); }

    // Takes the focus away and waits until the player has paused; whether it has.
    bool Pause() const
    {
        const std::size_t paused = m_Player.CountOf(kPaused);
        return m_Desktop.FocusNoWindow() && m_Player.WaitForCount(kPaused, paused + 1, kPlayerAnswerSeconds);
    }

    // Gives the paused player the focus back and holds the key down for half a second, timed by
    // xdotool: on the real clock that is half a second of the game's time too, or less where frames
    // come more than a third of a second apart. Then the game runs on until the avatars have
    // stopped, and is paused again. Whether the player resumed and paused as asked.
    bool Hold(const std::string& key) const
    {
        const std::size_t resumed = m_Player.CountOf(kResumed);
        m_Desktop.Run({"xdotool", "windowfocus", "--sync", m_Id});
        if (!m_Player.WaitForCount(kResumed, resumed + 1, kPlayerAnswerSeconds))
            return false;
        m_Desktop.Run({"xdotool", "keydown", key, "sleep", "0.5", "keyup", key});
        // A released move key's axis falls back to rest within a third of a second of the game's
        // time, and the avatar stops with it: half a second, over at least three frames (each
        // advances the game's clock by at most a third of a second).
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        const long frames = m_Frames.Played() + 3;
        m_Player.WaitUntil([&] { return m_Frames.Played() >= frames && std::chrono::steady_clock::now() >= settled; },
                           kPlayerAnswerSeconds);
        return Pause();
    }

private:
    static constexpr double kPlayerAnswerSeconds = 60.0;
    const VirtualDesktop& m_Desktop;
    std::string m_Id;
    PlayerProcess& m_Player;
    const FrameCounter& m_Frames;
    std::string m_Capture;
};

double Gone(const Placed& from, const Placed& to, bool gold)
{
    return gold ? to.gold.x - from.gold.x : to.blue.x - from.blue.x;
}

// A walk, in fractions of the floor's width: a little less than a unit. An avatar left alone
// stays well within the still margin, though the camera follows the walking one.
const double kWalk = 0.02;
const double kStill = 0.01;

// Holds of the key until one of the avatars has walked (at most five): a short walk keeps the
// whole floor in view.
Placed Walk(const Window& window, const std::string& key, const Placed& from)
{
    Placed now = from;
    for (int hold = 0; hold < 5 && now.ok; ++hold)
    {
        if (!window.Hold(key))
            return Placed();
        now = window.Place();
        if (std::fabs(Gone(from, now, true)) >= kWalk || std::fabs(Gone(from, now, false)) >= kWalk)
            break;
    }
    return now;
}

TEST(KeyboardSeatsScenario, EachPlayersKeysWalkTheAvatarOfTheirOwnSide)
{
#if defined(VEMTA_SLOW_BUILD_FACTOR)
    // The window plays on the real clock: at a sanitizer build's frame rate the walks take so long
    // that the first wave's chasers reach the avatars and their bites move the one standing still.
    GTEST_SKIP() << "the walks must end before the first wave's chasers arrive, which a sanitizer build's "
                    "frame rate does not allow";
#endif
    if (VirtualDesktop::Missing())
        GTEST_SKIP() << "Xvfb is not installed (Tools/install-deps.sh installs it): no window can be opened";
    VirtualDesktop desktop;
    ASSERT_TRUE(desktop.IsRunning()) << "Xvfb is installed but did not start";
    TempFolder folder("vemta-keyboard-seats");
    const std::string sound = folder.File("sound.wav");
    PlayerProcess player({"--data", GameData(), "--window", "--screen", "960x640", "--platform", "2", "--audio-wav",
                          sound, "--input", WriteInput(folder, SeatTwoPlayers())},
                         {"DISPLAY=" + desktop.DisplayName(), "XDG_DATA_HOME=" + folder.File("home")});
    const FrameCounter frames(player, sound);
    const std::string id = desktop.FindWindow(kTitle, SlowBuildSeconds(120.0));
    ASSERT_FALSE(id.empty()) << "no window titled \"" << kTitle << "\" is shown:\n" << player.Output();
    desktop.Run({"xdotool", "windowfocus", "--sync", id});
    // The seats' keyboard controls come with the countdown, once the start prompt has run out: U
    // (a debugging key that hides the match's sprites) is tapped until they hear it, then once more
    // to show the sprites again. Nothing is fired, so that no shot of an avatar's colour is taken
    // for one. The game runs meanwhile: the taps come often, so that it is paused soon after.
    ASSERT_TRUE(player.WaitForOutput(kStartPressed, 300.0)) << "the two seats were not taken:\n" << player.Output();
    const Window window(desktop, id, player, frames, folder);
    bool heard = false;
    for (int attempt = 0; attempt < 240 && !heard; ++attempt)
    {
        window.Press("u");
        heard = player.WaitForOutput(kSpritesHidden, 0.25);
    }
    ASSERT_TRUE(heard) << "U never reached a keyboard control:\n" << player.Output();
    window.Press("u");
    ASSERT_TRUE(player.WaitForOutput(kSpritesShown, 30.0)) << player.Output();
    ASSERT_TRUE(window.Pause()) << "the player did not pause when its window lost the focus:\n" << player.Output();

    const Placed start = window.Place();
    ASSERT_TRUE(start.ok) << "the avatars or the floor were not found in the window";
    const Placed afterD = Walk(window, "d", start);
    ASSERT_TRUE(afterD.ok) << "the avatars or the floor were lost from the window, or the player did not resume";
    const Placed afterKeypad = Walk(window, "KP_4", afterD);
    ASSERT_TRUE(afterKeypad.ok) << "the avatars or the floor were lost from the window, or the player did not resume";
    // A chaser that reaches an avatar pushes it: the walks say nothing then.
    ASSERT_EQ(0u, player.CountOf(kBite)) << "the first wave's chasers reached the avatars before the walks ended";

    EXPECT_GT(Gone(start, afterD, true), kWalk) << "D did not walk Gold, the left-hand seat's avatar, right";
    EXPECT_LT(std::fabs(Gone(start, afterD, false)), kStill) << "D moved Blue, the right-hand seat's avatar";
    EXPECT_LT(Gone(afterD, afterKeypad, false), -kWalk) << "keypad 4 did not walk Blue, the right-hand seat's avatar, left";
    EXPECT_LT(std::fabs(Gone(afterD, afterKeypad, true)), kStill) << "keypad 4 moved Gold";

    ASSERT_TRUE(desktop.CloseWindow(id));
    const PlayerRun& closed = player.Finish(60.0);
    EXPECT_EQ(0, closed.exitCode) << closed.errors;
}
}  // namespace play_window_seats
