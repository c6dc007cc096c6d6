// The revive scenario scene (data/game-revive) played headless on each GL device: its log tells
// the story in order (pools built, the dummy hit, shots back, player 2 down and out on its pad,
// the score credited once, player 2 revived with 50), and the frames read back show each
// player's colour, and the pad's while player 2 is out, at the screen points the script logged.
// The two devices draw alike, and a second run repeats the first: its log as RepeatLog.h holds
// it, its frames byte for byte.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
// Must match ReviveScenario's PadShotFrame and EndShotFrame.
const int kPadShotFrame = 150;
const int kEndShotFrame = 700;
const int kFrames = 720;
const int kTolerance = 2;
const int kPointSlack = 2;

struct ScenarioRun
{
    PlayerRun run;
    DecodedPNG padFrame;
    DecodedPNG endFrame;
};

// Copy 0 of a device's run is played once for every test that needs it; the repeat check plays
// copy 1 beside it.
ScenarioRun Play(const std::string& api, const std::string& folder, int copy = 0)
{
    ScenarioRun played;
    const std::string pad = folder + "/revive-pad-gles" + api + ".png";
    const std::string end = folder + "/revive-end-gles" + api + ".png";
    played.run = SharedPlayerRun({"--data", BuildFolder() + "/data/game-revive", "--headless", "--fixed-clock", "--gles", api,
                                  "--screen", "480x320", "--frames", std::to_string(kFrames), "--screenshot",
                                  std::to_string(kPadShotFrame) + ":" + pad, "--screenshot",
                                  std::to_string(kEndShotFrame) + ":" + end},
                                 copy);
    played.padFrame = DecodePNGFile(pad);
    played.endFrame = DecodePNGFile(end);
    return played;
}

// The texts must appear in the log in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    std::size_t from = 0;
    for (const std::string& text : texts)
    {
        const std::size_t at = log.find(text, from);
        ASSERT_NE(at, std::string::npos) << "not found after the texts before it: \"" << text << "\"\n" << log;
        from = at + text.size();
    }
}

int Count(const std::string& log, const std::string& text)
{
    int found = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++found;
    return found;
}

// The screen point (pixels, y upwards) the script logged for what it names at the frame.
bool LoggedPoint(const std::string& log, const std::string& what, int frame, int* x, int* y)
{
    const std::string key = "screen point of " + what + " at frame " + std::to_string(frame) + ": ";
    const std::size_t at = log.find(key);
    return at != std::string::npos && std::sscanf(log.c_str() + at + key.size(), "%d %d", x, y) == 2;
}

// Some pixel within kPointSlack of the point has the colour, channel by channel within kTolerance.
bool ColourNear(const DecodedPNG& frame, int x, int y, int r, int g, int b)
{
    for (int dy = -kPointSlack; dy <= kPointSlack; ++dy)
        for (int dx = -kPointSlack; dx <= kPointSlack; ++dx)
        {
            const int column = x + dx;
            const int row = frame.height - 1 - (y + dy);
            if (column < 0 || column >= frame.width || row < 0 || row >= frame.height)
                continue;
            const uint8_t* pixel = frame.Pixel(column, row);
            if (std::abs(pixel[0] - r) <= kTolerance && std::abs(pixel[1] - g) <= kTolerance && std::abs(pixel[2] - b) <= kTolerance)
                return true;
        }
    return false;
}

struct Probe
{
    const char* what;
    int frame;
    int r, g, b;
};

// Player 1 red, player 2 blue, the pad green: flat colours that the 16-bit surface keeps exactly.
const Probe kProbes[] = {
    {"pad of Player 2", kPadShotFrame, 0, 255, 0},
    {"Player 1", kEndShotFrame, 255, 0, 0},
    {"Player 2", kEndShotFrame, 0, 0, 255},
};

void ExpectStory(const ScenarioRun& played)
{
    const std::string& log = played.run.output;
    EXPECT_EQ(played.run.exitCode, 0) << log << played.run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ExpectInOrder(log, {"Object pool: built", "Revive scenario: match running, 2 players of 120 hit points",
                        "Revive scenario: the dummy took -", "Revive scenario: Player 2 sent its down message",
                        "Revive scenario: Player 2 down at frame", "Revive scenario: Player 2 out at frame",
                        "Revive scenario: score 100 credited to Player 1", "Revive scenario: Player 1 arrived",
                        "Revive scenario: Player 2 revived at frame", "with 50 hit points"});
    EXPECT_NE(log.find("heat shots back in the pool: "), std::string::npos) << log;
    EXPECT_EQ(Count(log, "credited to"), 1) << "the pickup credits once";
    const std::size_t back = log.find("heat shots back in the pool: ");
    if (back != std::string::npos)
    {
        int available = -1, capacity = -2;
        std::sscanf(log.c_str() + back + 29, "%d of %d", &available, &capacity);
        EXPECT_EQ(available, capacity) << "every heat shot came back";
    }
}

void ExpectColours(const ScenarioRun& played)
{
    ASSERT_TRUE(played.padFrame.ok && played.endFrame.ok);
    for (const Probe& probe : kProbes)
    {
        SCOPED_TRACE(probe.what);
        int x = 0, y = 0;
        ASSERT_TRUE(LoggedPoint(played.run.output, probe.what, probe.frame, &x, &y)) << played.run.output;
        const DecodedPNG& frame = probe.frame == kPadShotFrame ? played.padFrame : played.endFrame;
        EXPECT_TRUE(ColourNear(frame, x, y, probe.r, probe.g, probe.b)) << "at (" << x << ", " << y << ")";
    }
}

// The lines the scenario's script wrote, in order.
std::string ScriptLines(const std::string& log)
{
    std::string lines;
    for (std::size_t at = log.find("Revive scenario: "); at != std::string::npos; at = log.find("Revive scenario: ", at + 1))
        lines += log.substr(at, log.find('\n', at) - at) + "\n";
    return lines;
}

TEST(ReviveScenario, PlaysOnDevice1)
{
    TempFolder folder;
    const ScenarioRun played = Play("1", folder.Path());
    ExpectStory(played);
    ExpectColours(played);
}

TEST(ReviveScenario, PlaysOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectStory(played);
    ExpectColours(played);
    const ScenarioRun other = Play("1", folder.Path());
    ASSERT_TRUE(other.endFrame.ok && other.padFrame.ok);
    EXPECT_EQ(ScriptLines(played.run.output), ScriptLines(other.run.output)) << "the devices change nothing the script sees";
    EXPECT_EQ(PixelsApart(played.padFrame, other.padFrame, kTolerance), 0) << "pad frame: pixels apart between the devices";
    EXPECT_EQ(PixelsApart(played.endFrame, other.endFrame, kTolerance), 0) << "end frame: pixels apart between the devices";
}

TEST(ReviveScenario, RepeatsByteForByte)
{
    TempFolder once, again;
    const ScenarioRun second = Play("1", again.Path(), 1);
    const ScenarioRun first = Play("1", once.Path());
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output << first.run.errors;
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output << second.run.errors;
    EXPECT_EQ(LogRepeatDifference(first.run.output, second.run.output), "") << "a second run logged something else";
    ASSERT_TRUE(first.padFrame.ok && first.endFrame.ok);
    EXPECT_TRUE(first.padFrame.rgba == second.padFrame.rgba) << "the pad frame differs";
    EXPECT_TRUE(first.endFrame.rgba == second.endFrame.rgba) << "the end frame differs";
}
}  // namespace
