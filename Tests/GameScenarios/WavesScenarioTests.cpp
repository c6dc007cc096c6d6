// The waves scenario scene (data/game-waves) played headless on each GL device: its log tells the
// run's story in order (the run started, wave 0 began and knocked player 2 out, player 1's gun
// cleared it, player 1 charged the pad and player 2 came back with half its hit points, wave 1
// began and was cleared, the run ended through the match client with no enemy left), every enemy
// that came went down once, and the frame read back shows the enemies' colour at the screen
// points the script logged. The two devices draw alike.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"

namespace
{
// Must match WavesScenario's EnemyShotFrame.
const int kEnemyShotFrame = 720;
const int kFrames = 1800;
const int kTolerance = 2;
const int kPointSlack = 2;

struct ScenarioRun
{
    PlayerRun run;
    DecodedPNG enemyFrame;
};

ScenarioRun Play(const std::string& api, const std::string& folder)
{
    ScenarioRun played;
    const std::string shot = folder + "/waves-enemies-gles" + api + ".png";
    played.run = RunPlayer({"--data", BuildFolder() + "/data/game-waves", "--headless", "--fixed-clock", "--gles", api,
                            "--screen", "480x320", "--frames", std::to_string(kFrames), "--screenshot",
                            std::to_string(kEnemyShotFrame) + ":" + shot});
    played.enemyFrame = DecodePNGFile(shot);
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

// Every enemy the script logged at the frame: "screen point of enemy N at frame F: X Y".
std::vector<std::pair<int, int>> LoggedEnemyPoints(const std::string& log, int frame)
{
    std::vector<std::pair<int, int>> points;
    const std::string key = " at frame " + std::to_string(frame) + ": ";
    for (std::size_t at = log.find("screen point of enemy "); at != std::string::npos;
         at = log.find("screen point of enemy ", at + 1))
    {
        const std::size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        const std::size_t keyAt = line.find(key);
        int x = 0, y = 0;
        if (keyAt != std::string::npos && std::sscanf(line.c_str() + keyAt + key.size(), "%d %d", &x, &y) == 2)
            points.emplace_back(x, y);
    }
    return points;
}

void ExpectStory(const ScenarioRun& played)
{
    const std::string& log = played.run.output;
    EXPECT_EQ(played.run.exitCode, 0) << log << played.run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    ExpectInOrder(log, {"Object pool: built", "Waves scenario: run started, 2 players, 2 waves",
                        "Waves scenario: wave 0 began at frame", "with 2 enemies", "Waves scenario: Player 2 down at frame",
                        "Waves scenario: enemy down", "Waves scenario: wave 0 cleared at frame",
                        "Waves scenario: Player 1 goes to the pad of Player 2", "Waves scenario: Player 1 arrived",
                        "Waves scenario: Player 2 revived at frame", "with 50 hit points", "Waves scenario: wave 1 began at frame",
                        "with 2 enemies", "Waves scenario: wave 1 cleared at frame", "Waves scenario: run ended at frame",
                        "live enemies 0"});
    EXPECT_EQ(Count(log, "Waves scenario: enemy down"), 4) << "two chasers a wave, each shot down once";
    EXPECT_EQ(Count(log, "Waves scenario: run ended"), 1) << log;
}

// The chasers are magenta, a flat colour the 16-bit surface keeps exactly.
void ExpectEnemyColours(const ScenarioRun& played)
{
    ASSERT_TRUE(played.enemyFrame.ok);
    const std::vector<std::pair<int, int>> points = LoggedEnemyPoints(played.run.output, kEnemyShotFrame);
    ASSERT_FALSE(points.empty()) << "no enemy on the field at the screenshot\n" << played.run.output;
    for (const auto& point : points)
        EXPECT_TRUE(ColourNear(played.enemyFrame, point.first, point.second, 255, 0, 255))
            << "enemy at (" << point.first << ", " << point.second << ")";
}

// The lines the scenario's script wrote, in order.
std::string ScriptLines(const std::string& log)
{
    std::string lines;
    for (std::size_t at = log.find("Waves scenario: "); at != std::string::npos; at = log.find("Waves scenario: ", at + 1))
        lines += log.substr(at, log.find('\n', at) - at) + "\n";
    return lines;
}

int PixelsApart(const DecodedPNG& a, const DecodedPNG& b)
{
    int apart = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        for (std::size_t c = i; c < i + 3; ++c)
            if (std::abs(int(a.rgba[c]) - int(b.rgba[c])) > kTolerance)
            {
                ++apart;
                break;
            }
    return apart;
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
    ASSERT_TRUE(other.enemyFrame.ok);
    EXPECT_EQ(ScriptLines(played.run.output), ScriptLines(other.run.output)) << "the devices change nothing the script sees";
    EXPECT_EQ(PixelsApart(played.enemyFrame, other.enemyFrame), 0) << "pixels apart between the devices";
}
}  // namespace
