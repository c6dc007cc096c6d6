// The front end of the game's own data with its debug atlases (data/game-debug), played headless
// from the game's first scene on fresh preferences: the title, then a tap at the screen's centre
// to the main menu. At 1024 x 768 the title (its caption faded in, before the tap) and the main
// menu (settled, well after the tap) are read back; on a small older phone (480 x 320, device
// generation 3: low detail, layout scale 2.1333) the main menu is. Each frame matches the device's
// golden, the two GL devices draw alike, each within kTolerance per channel, and a second run draws
// the same, byte for byte, and logs the same (RepeatLog.h).
//
// The goldens are the scenario's own screenshots, taken once the pictures were checked by eye:
//   XDG_DATA_HOME=$(mktemp -d) build/bin/vemta-player --data build/data/game-debug --headless
//     --fixed-clock --gles N --screen 1024x768 --frames 210
//     --input Data/Tests/GameFrontFrames/tap-1024x768.txt
//     --screenshot 120:Data/Tests/GameFrontFrames/title-1024x768-glesN.png
//     --screenshot 200:Data/Tests/GameFrontFrames/menu-1024x768-glesN.png
//   and with --screen 480x320 --generation 3, tap-480x320.txt, the menu's screenshot alone
//     (menu-480x320-glesN.png).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Utilities/File.h"

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
const int kTolerance = 2;
const int kFrames = 210;
// The caption is fully shown from 1.7 s (frame 102); the tap ends at frame 131, and the main menu
// is current from frame 162 and still from frame 170 on.
const int kTitleShotFrame = 120;
const int kMenuShotFrame = 200;

struct Screen
{
    const char* size;                 // the --screen option
    int uprightWidth, uprightHeight;  // the surface's, the landscape picture turned into it
    const char* pixelScale;           // as the screen host logs it
    std::vector<std::string> extraOptions;
    bool withTitle;                   // the title is read back too
};

const Screen kScreens[] = {{"1024x768", 768, 1024, "1", {}, true},
                           {"480x320", 320, 480, "0.46875", {"--generation", "3"}, false}};

struct Shot
{
    std::string name;  // e.g. "menu-1024x768"
    int atFrame = 0;
    std::string path;  // where the run wrote it
    DecodedPNG frame;
};

struct ScenarioRun
{
    PlayerRun run;
    std::vector<Shot> shots;
};

// Each play gets fresh preferences: the player process gives every run a home of its own. Copy 0
// is the run every test shares; the repeat check plays copy 1 beside it.
ScenarioRun Play(const std::string& api, const Screen& screen, const std::string& folder, int copy = 0)
{
    ScenarioRun played;
    if (screen.withTitle)
        played.shots.push_back({std::string("title-") + screen.size, kTitleShotFrame, "", {}});
    played.shots.push_back({std::string("menu-") + screen.size, kMenuShotFrame, "", {}});
    const std::string input = std::string(VEMTA_FRONT_FRAMES_FIXTURE) + "/tap-" + screen.size + ".txt";
    std::vector<std::string> arguments{"--data",   BuildFolder() + "/data/game-debug", "--headless", "--fixed-clock",
                                       "--gles",   api,
                                       "--screen", screen.size,
                                       "--frames", std::to_string(kFrames),
                                       "--input",  input};
    arguments.insert(arguments.end(), screen.extraOptions.begin(), screen.extraOptions.end());
    for (Shot& shot : played.shots)
    {
        shot.path = folder + "/" + shot.name + "-gles" + api + ".png";
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot.atFrame) + ":" + shot.path);
    }
    played.run = SharedPlayerRun(arguments, copy);
    for (Shot& shot : played.shots)
        shot.frame = DecodePNGFile(shot.path);
    return played;
}

// The game started from its first scene and ran to the end without a script failing.
void ExpectPlayedCleanly(const PlayerRun& run, const Screen& screen)
{
    const std::string& log = run.output;
    EXPECT_EQ(run.exitCode, 0) << log << run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Screen host: pixel scale ") + screen.pixelScale + "\n"), std::string::npos) << log;
}

DecodedPNG Golden(const std::string& name, const std::string& api)
{
    return DecodePNGFile(std::string(VEMTA_FRONT_FRAMES_FIXTURE) + "/" + name + "-gles" + api + ".png");
}

// Both screens played on the device, each frame checked against the device's golden.
std::vector<ScenarioRun> PlayAgainstGoldens(const std::string& api, const std::string& folder)
{
    std::vector<ScenarioRun> runs;
    for (const Screen& screen : kScreens)
    {
        runs.push_back(Play(api, screen, folder));
        ExpectPlayedCleanly(runs.back().run, screen);
        for (const Shot& shot : runs.back().shots)
        {
            EXPECT_EQ(shot.frame.width, screen.uprightWidth) << shot.name;
            EXPECT_EQ(shot.frame.height, screen.uprightHeight) << shot.name;
            ExpectFramesAlike(shot.frame, Golden(shot.name, api), kTolerance, shot.name + " against its golden");
        }
    }
    return runs;
}

TEST(FrontFramesScenario, MatchesTheGoldensOnDevice1)
{
    TempFolder folder;
    PlayAgainstGoldens("1", folder.Path());
}

TEST(FrontFramesScenario, MatchesTheGoldensOnDevice2AndDrawsAsDevice1)
{
    TempFolder folder;
    const std::vector<ScenarioRun> second = PlayAgainstGoldens("2", folder.Path());
    for (std::size_t s = 0; s < second.size(); ++s)
    {
        const ScenarioRun first = Play("1", kScreens[s], folder.Path());
        ASSERT_EQ(first.shots.size(), second[s].shots.size());
        for (std::size_t i = 0; i < first.shots.size(); ++i)
            ExpectFramesAlike(second[s].shots[i].frame, first.shots[i].frame, kTolerance,
                              first.shots[i].name + " on the two devices");
    }
}

TEST(FrontFramesScenario, RepeatsByteForByte)
{
    for (const Screen& screen : kScreens)
    {
        TempFolder once, again;
        const ScenarioRun first = Play("1", screen, once.Path());
        const ScenarioRun second = Play("1", screen, again.Path(), 1);
        ExpectPlayedCleanly(first.run, screen);
        EXPECT_EQ(LogRepeatDifference(first.run.output, second.run.output), "")
            << "a second run at " << screen.size << " logged something else";
        ASSERT_EQ(first.shots.size(), second.shots.size());
        for (std::size_t i = 0; i < first.shots.size(); ++i)
        {
            std::string a, b;
            ASSERT_TRUE(ReadFileToString(a, first.shots[i].path)) << first.shots[i].path;
            ASSERT_TRUE(ReadFileToString(b, second.shots[i].path)) << second.shots[i].path;
            EXPECT_TRUE(a == b) << first.shots[i].name << ": a second run wrote another file";
        }
    }
}
}  // namespace
