// The match seats scenario (data/game-match-seats: the game data with its debug atlases) played
// headless at 1024 × 768 on each GL device: the match screen entered through its host, four
// players seated in the corners with their controls armed. The frame read back matches the
// device's golden, and the two devices draw alike, each within kTolerance per channel.
//
// The goldens are the scenario's own screenshots, taken once the picture was checked by eye:
//   build/bin/vemta-player --data build/data/game-match-seats --headless --fixed-clock --gles N
//     --screen 1024x768 --frames 24 --screenshot 12:Data/Tests/GameMatchSeats/match-seats-glesN.png

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"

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

ScenarioRun Play(const std::string& api, const std::string& folder)
{
    ScenarioRun played;
    const std::string shot = folder + "/match-seats-gles" + api + ".png";
    played.run = RunPlayer({"--data", BuildFolder() + "/data/game-match-seats", "--headless", "--fixed-clock", "--gles",
                            api, "--screen", "1024x768", "--frames", std::to_string(kFrames), "--screenshot",
                            std::to_string(kShotFrame) + ":" + shot});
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

struct FrameDifference
{
    int pixelsApart = 0;  // pixels with some channel more than kTolerance apart
    int largest = 0;      // the largest channel difference
};

FrameDifference Compare(const DecodedPNG& a, const DecodedPNG& b)
{
    FrameDifference difference;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
    {
        int pixelLargest = 0;
        for (std::size_t c = i; c < i + 3; ++c)
            pixelLargest = std::max(pixelLargest, std::abs(int(a.rgba[c]) - int(b.rgba[c])));
        difference.largest = std::max(difference.largest, pixelLargest);
        if (pixelLargest > kTolerance)
            ++difference.pixelsApart;
    }
    return difference;
}

void ExpectAlike(const DecodedPNG& frame, const DecodedPNG& other, const std::string& what)
{
    ASSERT_TRUE(frame.ok && other.ok) << what;
    ASSERT_EQ(frame.width, other.width) << what;
    ASSERT_EQ(frame.height, other.height) << what;
    const FrameDifference difference = Compare(frame, other);
    EXPECT_EQ(difference.pixelsApart, 0) << what << ": pixels more than " << kTolerance
                                         << " apart in a channel, the largest difference " << difference.largest;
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
    ExpectAlike(played.frame, Golden("1"), "the frame against its golden");
}

TEST(MatchSeatsScenario, MatchesTheGoldenOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectSeated(played.run);
    ExpectAlike(played.frame, Golden("2"), "the frame against its golden");
    const ScenarioRun other = Play("1", folder.Path());
    ExpectAlike(played.frame, other.frame, "the frames of the two devices");
}
}  // namespace
