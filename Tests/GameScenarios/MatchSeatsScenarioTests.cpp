// The match seats scenario (data/game-match-seats: the game data with its debug atlases) played
// headless at 1024 × 768 on each GL device: the match screen entered through its host, four
// players seated in the corners with their controls armed. The frame read back matches the
// device's golden, and the two devices draw alike, each within kTolerance per channel. A second
// run repeats the first: its log as RepeatLog.h holds it, its frame byte for byte.
//
// The goldens are the scenario's own screenshots, taken once the picture was checked by eye:
//   build/bin/vemta-player --data build/data/game-match-seats --headless --fixed-clock --gles N
//     --screen 1024x768 --frames 24 --screenshot 12:Data/Tests/GameMatchSeats/match-seats-glesN.png

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
// Must match MatchSeatsScenario.ShotFrame; the runner's test holds the scene a few frames past it.
const int kShotFrame = 12;
const int kFrames = 24;
const int kTolerance = 2;

struct ScenarioRun
{
    PlayerRun run;
    DecodedPNG frame;
};

// Copy 0 of a device's run is played once for every test that needs it; the repeat check plays
// copy 1 beside it.
ScenarioRun Play(const std::string& api, const std::string& folder, int copy = 0)
{
    ScenarioRun played;
    const std::string shot = folder + "/match-seats-gles" + api + ".png";
    played.run = SharedPlayerRun({"--data", BuildFolder() + "/data/game-match-seats", "--headless", "--fixed-clock", "--gles",
                                  api, "--screen", "1024x768", "--frames", std::to_string(kFrames), "--screenshot",
                                  std::to_string(kShotFrame) + ":" + shot},
                                 copy);
    played.frame = DecodePNGFile(shot);
    return played;
}

// The run ended normally with the runner's test passed, each seat armed with its kind's control.
void ExpectSeated(const PlayerRun& run)
{
    const std::string& log = run.output;
    EXPECT_EQ(run.exitCode, 0) << log << run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_NE(log.find("1 passed, 0 failed"), std::string::npos) << log;
    std::size_t from = 0;
    for (const char* line : {"match seats: seat 0 kind 0 TwinStickControl", "match seats: seat 1 kind 1 StickButtonControl",
                             "match seats: seat 2 kind 0 TwinStickControl", "match seats: seat 3 kind 1 StickButtonControl"})
    {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "not found after the lines before it: \"" << line << "\"\n" << log;
        from = at;
    }
}

DecodedPNG Golden(const std::string& api)
{
    return DecodePNGFile(std::string(VEMTA_MATCH_SEATS_GOLDENS) + "/match-seats-gles" + api + ".png");
}

TEST(MatchSeatsScenario, MatchesTheGoldenOnDevice1)
{
    TempFolder folder;
    const ScenarioRun played = Play("1", folder.Path());
    ExpectSeated(played.run);
    // The player's surface stands upright, the landscape picture drawn turned into it.
    ASSERT_TRUE(played.frame.ok);
    EXPECT_EQ(played.frame.width, 768);
    EXPECT_EQ(played.frame.height, 1024);
    ExpectFramesAlike(played.frame, Golden("1"), kTolerance, "the frame against its golden");
}

TEST(MatchSeatsScenario, MatchesTheGoldenOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectSeated(played.run);
    ExpectFramesAlike(played.frame, Golden("2"), kTolerance, "the frame against its golden");
    const ScenarioRun other = Play("1", folder.Path());
    ExpectFramesAlike(played.frame, other.frame, kTolerance, "the frames of the two devices");
}

TEST(MatchSeatsScenario, RepeatsByteForByte)
{
    TempFolder once, again;
    const ScenarioRun second = Play("1", again.Path(), 1);
    const ScenarioRun first = Play("1", once.Path());
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output << first.run.errors;
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output << second.run.errors;
    EXPECT_EQ(LogRepeatDifference(first.run.output, second.run.output), "") << "a second run logged something else";
    ASSERT_TRUE(first.frame.ok);
    EXPECT_TRUE(first.frame.rgba == second.frame.rgba) << "the frame differs";
}
}  // namespace
