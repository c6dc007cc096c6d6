// The game's debug data played headless at 1024 × 768 on the fixed clock where it is not played
// by touch (platform 0), each run with fresh preferences, by the touches and keys of
// Data/Tests/KeyboardCycles/cycles.txt: from the title to the main menu, then three times into
// level 1 with four players seated in the corners, started, Space pressed in play, the paused menu
// opened, Space pressed under it, the menu dismissed, Space pressed again, and the match left for
// the main menu. The data is written with a watcher in the start scene's place: it makes that
// scene's objects, so the game starts as it ships, and logs what it counts at each main menu.
//
// What the run can show, and so what is checked:
// - every seat's keyboard control logs Space going down and up, so each press in play gives four
//   lines of each: four controls while playing, none while the paused menu is open (its press logs
//   nothing), four again once it is dismissed, in each of the three cycles;
// - the AudioSources, the screens' live entities, the event-bus listeners, the kept and all live
//   objects counted at each main menu (half a second after it came up) are the same after every
//   match (the first match may add what the game keeps for good: the clip player's AudioSource);
// - the main menu drawn after each of the three matches is the same picture, and differs from the
//   one before the first match only in the level card's record rows (the first match's score),
//   so nothing a match made (seats' controls and panels, labels, the menu's widgets) is left
//   drawn, and the two devices draw it alike;
// - no exception, error or assertion is logged, and a second run repeats the first: its frames byte
//   for byte, its log as RepeatLog.h holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
const int kFrames = 4500;
const int kCycles = 3;
const int kSeats = 4;
const int kTolerance = 2;
// A run takes half a minute alone and over seven minutes on two cores shared with other tests: the
// limit only stops a player that hangs, within the test's own (cmake/GameKeyboardCyclesScenario.cmake).
const double kRunSeconds = 1000.0;
// The main menu just before each cycle's tap on level 1, and 200 frames after the last match was
// left: the same frame distance from the leave in every cycle.
const int kMainMenuShots[] = {199, 1599, 2999, 4399};

const std::string kFolder = VEMTA_KEYBOARD_CYCLES_FOLDER;
const std::string kData = VEMTA_KEYBOARD_CYCLES_DATA;
const char* const kMenuCounts = "Main menu ";
const char* const kWatcherPassed = "1 passed, 0 failed";
const char* const kStarted = "Start button pressed";
const char* const kSpaceDown = "Keyboard attack down";
const char* const kSpaceUp = "Keyboard attack up";

std::string ShotName(int frame, const std::string& api)
{
    return "main-menu-" + std::to_string(frame) + "-gles" + api + ".png";
}

// Copy 0 is the run every test shares; the repeat check plays copy 1 beside it.
PlayerRun Play(const std::string& api, const std::string& folder, int copy = 0)
{
    std::vector<std::string> arguments = {"--data", kData, "--platform", "0",
                                          "--headless", "--fixed-clock", "--gles", api, "--screen", "1024x768",
                                          "--frames", std::to_string(kFrames), "--input", kFolder + "/cycles.txt"};
    for (int frame : kMainMenuShots)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(frame) + ":" + folder + "/" + ShotName(frame, api));
    }
    return SharedPlayerRun(arguments, copy, kRunSeconds);
}

std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < log.size())
    {
        std::size_t end = log.find('\n', from);
        if (end == std::string::npos)
            end = log.size();
        lines.push_back(log.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// The log's lines that tell the cycles apart (a match started) and the keyboard controls' own.
std::vector<std::string> KeyboardLines(const std::string& log)
{
    std::vector<std::string> lines;
    for (const std::string& line : LogLines(log))
    {
        for (const char* wanted : {kStarted, kSpaceDown, kSpaceUp})
        {
            if (line == wanted)
                lines.push_back(line);
        }
    }
    return lines;
}

// What the watcher counted at each main menu, without the menu's number.
std::vector<std::string> MenuCounts(const std::string& log)
{
    std::vector<std::string> counts;
    for (const std::string& line : LogLines(log))
    {
        if (line.rfind(kMenuCounts, 0) != 0)
            continue;
        const std::size_t colon = line.find(": ");
        counts.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
    }
    return counts;
}

std::vector<std::string> ExpectedKeyboardLines()
{
    std::vector<std::string> lines;
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        lines.push_back(kStarted);
        // Space in play, then under the paused menu (nothing), then in play again after dismissing.
        for (int press = 0; press < 2; ++press)
        {
            lines.insert(lines.end(), kSeats, kSpaceDown);
            lines.insert(lines.end(), kSeats, kSpaceUp);
        }
    }
    return lines;
}

void ExpectCycles(const PlayerRun& run)
{
    const std::string& log = run.output;
    EXPECT_EQ(run.exitCode, 0) << log << run.errors;
    for (const char* bad : {"Exception", "rror:", "ERROR", "Assertion"})
        EXPECT_EQ(log.find(bad), std::string::npos) << bad << "\n" << log;
    EXPECT_EQ(KeyboardLines(log), ExpectedKeyboardLines()) << log;
    EXPECT_NE(log.find(kWatcherPassed), std::string::npos) << log;
    const std::vector<std::string> counts = MenuCounts(log);
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(kCycles + 1)) << log;
    for (int cycle = 2; cycle <= kCycles; ++cycle)
        EXPECT_EQ(counts[cycle], counts[1]) << "the main menu after match " << cycle << " against the first's\n" << log;
}

// The box, in surface pixels, round every pixel where two frames differ at all; empty when none.
struct PixelBox
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Inside(int l, int t, int r, int b) const { return right < 0 || (left >= l && top >= t && right <= r && bottom <= b); }
};

PixelBox DifferingBox(const DecodedPNG& a, const DecodedPNG& b)
{
    PixelBox box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            if (a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2])
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

// The first match scores, and the level card's record rows keep that score for good: the main
// menu after every match is the one after the first, and differs from the menu before any match
// only inside those rows (the centred card's record list, in the upright surface).
void ExpectMainMenusAlike(const std::string& api, const std::string& folder)
{
    const DecodedPNG before = DecodePNGFile(folder + "/" + ShotName(kMainMenuShots[0], api));
    const DecodedPNG first = DecodePNGFile(folder + "/" + ShotName(kMainMenuShots[1], api));
    ASSERT_TRUE(before.ok);
    ASSERT_TRUE(first.ok);
    // The surface stands upright, the landscape game drawn turned into it.
    EXPECT_EQ(first.width, 768);
    EXPECT_EQ(first.height, 1024);
    ASSERT_EQ(before.width, first.width);
    ASSERT_EQ(before.height, first.height);
    const PixelBox changed = DifferingBox(before, first);
    EXPECT_TRUE(changed.Inside(170, 360, 330, 540))
        << "the first match changed the main menu outside the card's record rows: x " << changed.left << " to "
        << changed.right << ", y " << changed.top << " to " << changed.bottom;
    for (int shot = 2; shot <= kCycles; ++shot)
        ExpectFramesAlike(DecodePNGFile(folder + "/" + ShotName(kMainMenuShots[shot], api)), first, 0,
                          "the main menu at frame " + std::to_string(kMainMenuShots[shot]) + " against the one after the first match");
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KeyboardCyclesScenario, CyclesOnDevice1)
{
    TempFolder folder;
    ExpectCycles(Play("1", folder.Path()));
    ExpectMainMenusAlike("1", folder.Path());
}

TEST(KeyboardCyclesScenario, CyclesOnDevice2AsOnDevice1)
{
    TempFolder folder;
    ExpectCycles(Play("2", folder.Path()));
    ExpectMainMenusAlike("2", folder.Path());
    Play("1", folder.Path());
    for (int frame : kMainMenuShots)
        ExpectFramesAlike(DecodePNGFile(folder.File(ShotName(frame, "2"))),
                          DecodePNGFile(folder.File(ShotName(frame, "1"))), kTolerance,
                          "the main menu at frame " + std::to_string(frame) + " on the two devices");
}

TEST(KeyboardCyclesScenario, RepeatsByteForByte)
{
    TempFolder first;
    TempFolder second;
    const PlayerRun one = Play("2", first.Path());
    const PlayerRun two = Play("2", second.Path(), 1);
    EXPECT_EQ(LogRepeatDifference(one.output, two.output), "") << "a second run logged something else";
    for (int frame : kMainMenuShots)
        EXPECT_EQ(FileBytes(first.File(ShotName(frame, "2"))), FileBytes(second.File(ShotName(frame, "2"))))
            << "frame " << frame;
}
}  // namespace
