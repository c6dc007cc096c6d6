// The waves scenario scene (data/game-waves) played headless on each GL device: its log tells the
// run's story in order (the run started, wave 0 of chasers and chargers began and knocked player 2
// out, player 1's gun cleared it, player 1 charged the pad and player 2 came back with half its
// hit points, wave 1 of shooters and nests began and was cleared once the nests' minions were down
// too, the run ended through the match client with no enemy left), every enemy that came went down
// once and left one drop, and the frames read back show each kind of enemy in its colour at the screen points the
// script logged. The two devices draw alike, and a second run repeats the first: its log as
// RepeatLog.h holds it, its frames byte for byte.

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
// Must match WavesScenario's FirstWaveShotFrame and SecondWaveShotFrame.
const int kFirstWaveShotFrame = 720;
const int kSecondWaveShotFrame = 1700;
const int kFrames = 3100;
const int kTolerance = 2;
const int kPointSlack = 2;

struct ScenarioRun
{
    PlayerRun run;
    DecodedPNG firstWaveFrame;
    DecodedPNG secondWaveFrame;
};

// Copy 0 of a device's run is played once for every test that needs it; the repeat check plays
// copy 1 beside it.
ScenarioRun Play(const std::string& api, const std::string& folder, int copy = 0)
{
    ScenarioRun played;
    const std::string first = folder + "/waves-first-gles" + api + ".png";
    const std::string second = folder + "/waves-second-gles" + api + ".png";
    played.run = SharedPlayerRun({"--data", BuildFolder() + "/data/game-waves", "--headless", "--fixed-clock", "--gles", api,
                                  "--screen", "480x320", "--frames", std::to_string(kFrames), "--screenshot",
                                  std::to_string(kFirstWaveShotFrame) + ":" + first, "--screenshot",
                                  std::to_string(kSecondWaveShotFrame) + ":" + second},
                                 copy);
    played.firstWaveFrame = DecodePNGFile(first);
    played.secondWaveFrame = DecodePNGFile(second);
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

// Some pixel within kPointSlack of the point (y upwards) has the colour, channel by channel
// within kTolerance.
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

struct EnemyPoint
{
    int type;
    int x, y;
};

// Every enemy the script logged at the frame: "screen point of enemy N of type T at frame F: X Y".
std::vector<EnemyPoint> LoggedEnemyPoints(const std::string& log, int frame)
{
    std::vector<EnemyPoint> points;
    const std::string key = " at frame " + std::to_string(frame) + ": ";
    for (std::size_t at = log.find("screen point of enemy "); at != std::string::npos;
         at = log.find("screen point of enemy ", at + 1))
    {
        const std::string line = log.substr(at, log.find('\n', at) - at);
        const std::size_t typeAt = line.find(" of type ");
        const std::size_t keyAt = line.find(key);
        EnemyPoint point{};
        if (typeAt != std::string::npos && keyAt != std::string::npos && std::sscanf(line.c_str() + typeAt + 9, "%d", &point.type) == 1
            && std::sscanf(line.c_str() + keyAt + key.size(), "%d %d", &point.x, &point.y) == 2)
            points.push_back(point);
    }
    return points;
}

void ExpectStory(const ScenarioRun& played)
{
    const std::string& log = played.run.output;
    EXPECT_EQ(played.run.exitCode, 0) << log << played.run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ExpectInOrder(log, {"Object pool: built", "Waves scenario: run started, 2 players, 2 waves",
                        "Waves scenario: wave 0 began at frame", "with 4 enemies", "Waves scenario: Player 2 down at frame",
                        "Waves scenario: enemy ", "Waves scenario: wave 0 cleared at frame",
                        "Waves scenario: Player 1 goes to the pad of Player 2", "Waves scenario: Player 1 arrived",
                        "Waves scenario: Player 2 revived at frame", "with 50 hit points", "Waves scenario: wave 1 began at frame",
                        "with 4 enemies", "Waves scenario: wave 1 cleared at frame", "Waves scenario: run ended at frame",
                        "live enemies 0"});
    // Each count of 1 is 2 for two players: two chasers and two chargers, then two shooters and
    // two nests; the nests' minions are extras of their wave, which ends only once they are down.
    const struct
    {
        const char* line;
        int times;
    } downs[] = {{"Waves scenario: enemy 0 down", 2}, {"Waves scenario: enemy 2 down", 2}, {"Waves scenario: enemy 1 down", 2},
                 {"Waves scenario: enemy 4 down", 2}};
    for (const auto& down : downs)
        EXPECT_EQ(Count(log, down.line), down.times) << down.line;
    const std::size_t cleared = log.find("Waves scenario: wave 1 cleared");
    const std::size_t lastMinion = log.rfind("Waves scenario: enemy 17 down");
    EXPECT_NE(lastMinion, std::string::npos) << "the nests released minions";
    EXPECT_LT(lastMinion, cleared) << "the last wave waits for its minions";
    // Every enemy leaves one planned drop where it went down.
    int enemiesDown = 0;
    for (const char* type : {"0", "1", "2", "4", "17"})
        enemiesDown += Count(log, std::string("Waves scenario: enemy ") + type + " down");
    EXPECT_EQ(Count(log, "Waves scenario: drop landed at"), enemiesDown) << log;
    EXPECT_EQ(Count(log, "Waves scenario: run ended"), 1) << log;
}

struct EnemyLook
{
    int type;
    int r, g, b;
};

// Chasers and the nests' minions magenta, chargers white, shooters cyan, nests green: flat
// colours the 16-bit surface keeps exactly.
const EnemyLook kLooks[] = {
    {0, 255, 0, 255}, {2, 255, 255, 255}, {1, 0, 255, 255}, {4, 0, 255, 0}, {17, 255, 0, 255},
};

// At each logged point the enemy's own colour; each kind of enemy is seen at least once.
void ExpectEnemyColours(const ScenarioRun& played)
{
    ASSERT_TRUE(played.firstWaveFrame.ok && played.secondWaveFrame.ok);
    std::vector<int> seen(sizeof(kLooks) / sizeof(kLooks[0]), 0);
    for (int frame : {kFirstWaveShotFrame, kSecondWaveShotFrame})
    {
        const DecodedPNG& image = frame == kFirstWaveShotFrame ? played.firstWaveFrame : played.secondWaveFrame;
        for (const EnemyPoint& point : LoggedEnemyPoints(played.run.output, frame))
        {
            SCOPED_TRACE("enemy of type " + std::to_string(point.type) + " at frame " + std::to_string(frame));
            bool known = false;
            for (std::size_t i = 0; i < seen.size(); ++i)
            {
                if (kLooks[i].type != point.type)
                    continue;
                known = true;
                ++seen[i];
                EXPECT_TRUE(ColourNear(image, point.x, point.y, kLooks[i].r, kLooks[i].g, kLooks[i].b))
                    << "at (" << point.x << ", " << point.y << ")";
            }
            EXPECT_TRUE(known);
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_GT(seen[i], 0) << "no enemy of type " << kLooks[i].type << " on the screenshots\n" << played.run.output;
}

// The lines the scenario's script wrote, in order.
std::string ScriptLines(const std::string& log)
{
    std::string lines;
    for (std::size_t at = log.find("Waves scenario: "); at != std::string::npos; at = log.find("Waves scenario: ", at + 1))
        lines += log.substr(at, log.find('\n', at) - at) + "\n";
    return lines;
}

TEST(WavesScenario, PlaysOnDevice1)
{
    TempFolder folder;
    const ScenarioRun played = Play("1", folder.Path());
    ExpectStory(played);
    ExpectEnemyColours(played);
}

TEST(WavesScenario, PlaysOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectStory(played);
    ExpectEnemyColours(played);
    const ScenarioRun other = Play("1", folder.Path());
    ASSERT_TRUE(other.firstWaveFrame.ok && other.secondWaveFrame.ok);
    EXPECT_EQ(ScriptLines(played.run.output), ScriptLines(other.run.output)) << "the devices change nothing the script sees";
    EXPECT_EQ(PixelsApart(played.firstWaveFrame, other.firstWaveFrame, kTolerance), 0) << "first wave: pixels apart between the devices";
    EXPECT_EQ(PixelsApart(played.secondWaveFrame, other.secondWaveFrame, kTolerance), 0) << "second wave: pixels apart between the devices";
}

TEST(WavesScenario, RepeatsByteForByte)
{
    TempFolder once, again;
    const ScenarioRun second = Play("1", again.Path(), 1);
    const ScenarioRun first = Play("1", once.Path());
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output << first.run.errors;
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output << second.run.errors;
    EXPECT_EQ(LogRepeatDifference(first.run.output, second.run.output), "") << "a second run logged something else";
    ASSERT_TRUE(first.firstWaveFrame.ok && first.secondWaveFrame.ok);
    EXPECT_TRUE(first.firstWaveFrame.rgba == second.firstWaveFrame.rgba) << "the first wave's frame differs";
    EXPECT_TRUE(first.secondWaveFrame.rgba == second.secondWaveFrame.rgba) << "the second wave's frame differs";
}
}  // namespace
