// The game data with the level check as its first scene (data/game-levels) played headless on
// each GL device: every level the content holds loads by its name with its named objects and no
// error (the check's own verdict; it also starts the orchard's nest wave until the nest releases a
// minion, walks a player through the causeway's vault, its key, gate and plate, clears the
// sandbar's first endless wave until the next, larger one comes, and
// starts the citadel's boss wave until the boss's first reinforcements join it, then loads the
// peer demo scene by its name),
// nothing raises an exception or misses a message's receiver, and
// frame 120, inside the first level, shows its floor rather than a black frame; no script field is
// nulled at load for holding the wrong kind of object. The two devices
// draw that frame alike. The game data itself (data/game) starts from its first scene: the host
// finds the objects it keeps, the menu backdrop loads behind the title, and nothing fails. Two
// data builds from the same sources, scenes and scripts included, are byte for byte the same, and
// two runs of the scenario log the same (RepeatLog.h). Bad scene sources stop the data build with
// the file and line at fault and write no data folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Utilities/File.h"

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"
#include "Tests/GameScenarios/SharedPlayerRun.h"

namespace
{
const int kFrames = 2000;
const int kShotFrame = 120;
const int kTolerance = 2;
// The first level's floor seen from its camera straight above the level's middle.
const int kFloor[3] = {107, 102, 92};
const int kFloorTolerance = 6;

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
    const std::string shot = folder + "/levels-gles" + api + ".png";
    played.run = SharedPlayerRun({"--data", BuildFolder() + "/data/game-levels", "--headless", "--fixed-clock", "--gles",
                                  api, "--frames", std::to_string(kFrames), "--screenshot",
                                  std::to_string(kShotFrame) + ":" + shot},
                                 copy);
    played.frame = DecodePNGFile(shot);
    return played;
}

// Fewer than a tenth of the frame's pixels are black.
void ExpectNotBlack(const DecodedPNG& frame)
{
    ASSERT_TRUE(frame.ok);
    int dark = 0;
    for (std::size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
        dark += frame.rgba[i] < 16 && frame.rgba[i + 1] < 16 && frame.rgba[i + 2] < 16;
    EXPECT_LT(dark, frame.width * frame.height / 10) << "black pixels in frame " << kShotFrame;
}

void ExpectFirstSceneStarts(const std::string& api, const std::string& folder)
{
    const std::string shot = folder + "/start-gles" + api + ".png";
    const PlayerRun run = RunPlayer({"--data", BuildFolder() + "/data/game", "--headless", "--fixed-clock", "--gles",
                                     api, "--frames", "300", "--screenshot", std::to_string(kShotFrame) + ":" + shot});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("scene object not found"), std::string::npos) << run.output;
    ExpectNotBlack(DecodePNGFile(shot));
}

void ExpectLevelsLoaded(const ScenarioRun& played)
{
    const std::string& log = played.run.output;
    EXPECT_EQ(played.run.exitCode, 0) << log << played.run.errors;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("SendMessage"), std::string::npos) << log;
    EXPECT_EQ(log.find("the field is set to null"), std::string::npos) << log;
    EXPECT_EQ(log.find("FAIL "), std::string::npos) << log;
    EXPECT_NE(log.find("1 passed, 0 failed"), std::string::npos) << log;
    const char* const scenes[] = {"Quarry", "Foundry", "Orchard", "Causeway", "Sandbar", "Citadel"};
    for (int level = 1; level <= 6; ++level)
    {
        const std::string line = "Level " + std::to_string(level) + " (" + scenes[level - 1] + ") loaded with its";
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        const std::string paths = "Level " + std::to_string(level) + " (" + scenes[level - 1] +
                                  "): a path found for each of 7 walking kinds";
        EXPECT_NE(log.find(paths), std::string::npos) << paths << "\n" << log;
    }
    EXPECT_NE(log.find("Peer demo (PeerDemo) loaded with its listener"), std::string::npos) << log;
}

void ExpectFloorShown(const DecodedPNG& frame)
{
    ASSERT_TRUE(frame.ok);
    const uint8_t* middle = frame.Pixel(frame.width / 2, frame.height / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(kFloor[c], middle[c], kFloorTolerance) << "channel " << c << " of the frame's middle";
    ExpectNotBlack(frame);
}

TEST(LevelsScenario, PlaysOnDevice1)
{
    TempFolder folder;
    const ScenarioRun played = Play("1", folder.Path());
    ExpectLevelsLoaded(played);
    ExpectFloorShown(played.frame);
    ExpectFirstSceneStarts("1", folder.Path());
}

TEST(LevelsScenario, PlaysOnDevice2)
{
    TempFolder folder;
    const ScenarioRun played = Play("2", folder.Path());
    ExpectLevelsLoaded(played);
    ExpectFloorShown(played.frame);
    ExpectFirstSceneStarts("2", folder.Path());
    const ScenarioRun other = Play("1", folder.Path());
    ASSERT_TRUE(other.frame.ok);
    EXPECT_EQ(PixelsApart(played.frame, other.frame, kTolerance), 0) << "pixels apart between the devices";
}
// Writes the game data from the sources (the repository's by default) into root, as the build does;
// the writer's messages go to output when it is given.
bool WriteGameData(const std::string& root, const std::string& sources = std::string(VEMTA_SOURCE_ROOT) + "/Data/Game",
                   std::string* output = nullptr)
{
    const std::string command = BuildFolder() + "/bin/vemta-gamecontent data " + sources + " " + root + " --scripts " +
                                BuildFolder() + "/Managed VemtaEngine.dll VemtaGameFirstPass.dll VemtaGame.dll" +
                                (output ? " 2>&1" : " > /dev/null 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        if (output)
            output->append(buffer, n);
    return pclose(pipe) == 0;
}

TEST(LevelsScenario, BadSceneSourcesStopTheDataBuildAtTheirFileAndLine)
{
    struct Case
    {
        const char* file;
        const char* from;
        const char* to;
        const char* message;  // after "<file> line <n>: "
    };
    const Case cases[] = {
        {"scenes/level3.json", "\"pause\": 4", "\"pauseX\": 4", "unknown field \"pauseX\""},
        {"scenes/level3.json", "\"pause\": 4", "\"pause\": \"four\"", "field \"pause\": expected a number"},
        {"scenes/level4.json", "\"effect\": {\"resource\": \"Prefabs.PickupTaken\"}",
         "\"effect\": {\"resource\": \"Sounds.WaveStart\"}",
         "the field \"effect\" of Pickup holds GameObject, and \"Sounds.WaveStart\" is AudioClip"},
        {"scenes/level1.json", "{\"countA\": 3}", "{\"countA\": 2000000000}",
         "the wave count \"countA\" is 2000000000, not a whole number of 0 to 200"},
        // Numbers a double holds but a 32-bit float does not: a transform, a script field, a
        // prefab's value and a field inside a structure.
        {"scenes/level1.json", "{\"label\": \"Spawn North\", \"position\": [0, 0, 6]",
         "{\"label\": \"Spawn North\", \"position\": [0, 0, 4e38]",
         "\"position\" holds 4e38, beyond the range of a 32-bit float"},
        {"scenes/level2.json", "\"pause\": 2", "\"pause\": 1e39",
         "field \"pause\": 1e39 is beyond the range of a 32-bit float"},
        {"prefabs/pool-00-chaser.json", "\"speed\": 2", "\"speed\": 1e39",
         "field \"speed\": 1e39 is beyond the range of a 32-bit float"},
        {"scenes/level3.json", "\"firstNode\": {\"x\": -11.5", "\"firstNode\": {\"x\": -4e38",
         "field \"firstNode.x\": -4e38 is beyond the range of a 32-bit float"},
        // Waves that cannot play: nowhere to place an enemy, a first wave past the list.
        {"scenes/level2.json",
         "[{\"object\": \"Spawn North\"}, {\"object\": \"Spawn East\"},\n"
         "                                                {\"object\": \"Spawn South\"}, {\"object\": \"Spawn West\"}]",
         "[]", "a wave runner's \"spawnPoints\" name at least one object"},
        {"scenes/level2.json", "\"pause\": 2,", "\"pause\": 2, \"firstWave\": 99,",
         "the first wave 99 is not among the 2 waves of the list"},
        // A path grid the game refuses at load.
        {"scenes/level3.json", "\"nodeSize\": 1,", "\"nodeSize\": 0,", "\"nodeSize\" of LevelPathGrid is 0, outside 0.01 to 100"},
        {"scenes/level3.json", "\"width\": 24,", "\"width\": 100000,",
         "\"width\" of LevelPathGrid is 100000, outside 1 to 512"},
        {"scenes/level3.json", "\"depth\": 16,", "\"depth\": 0,", "\"depth\" of LevelPathGrid is 0, outside 1 to 512"},
        // Enemy speeds, times and ranges below 0 or not finite.
        {"prefabs/pool-00-chaser.json", "\"speed\": 2", "\"speed\": -2", "\"speed\" of EnemyController is -2"},
        {"prefabs/pool-00-chaser.json", "\"cooldown\": 1", "\"cooldown\": -1", "\"cooldown\" of MeleeAttack is -1"},
        {"prefabs/pool-02.json", "\"maxRange\": 12", "\"maxRange\": -12", "\"maxRange\" of RangedAttack is -12"},
        {"scenes/level4.json", "\"pause\": 4", "\"pause\": -4", "\"pause\" of WaveSequence is -4"},
        {"prefabs/pool-01.json", "\"speed\": 1.5", "\"speed\": 1e999", "1e999 is not a finite number"},
    };
    for (const Case& c : cases)
    {
        // The sources' folder beside the engine's resources, as in the repository.
        TempFolder copy("vemta-game-sources"), root("vemta-game-data");
        const std::string sources = copy.File("Game");
        std::filesystem::copy(std::string(VEMTA_SOURCE_ROOT) + "/Data/Game", sources,
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directory_symlink(std::string(VEMTA_SOURCE_ROOT) + "/Data/Demo", copy.File("Demo"));
        const std::string file = sources + "/" + c.file;
        std::string text;
        ASSERT_TRUE(ReadFileToString(text, file)) << c.file;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        ASSERT_TRUE(WriteBytesToFile(text.data(), std::uint32_t(text.size()), file));
        const int line = 1 + int(std::count(text.begin(), text.begin() + at, '\n'));
        std::string output;
        EXPECT_FALSE(WriteGameData(root.Path(), sources, &output)) << c.to;
        // A level a prefab also holds may be named through that prefab: "<prefab> (with <file>) line".
        const size_t named = output.find(file);
        ASSERT_NE(named, std::string::npos) << c.file << " is not named in\n" << output;
        const std::string rest = output.substr(named + file.size());
        const std::string expected = "line " + std::to_string(line) + ": " + c.message;
        EXPECT_TRUE(rest.rfind(" " + expected, 0) == 0 || rest.rfind(") " + expected, 0) == 0)
            << "expected " << file << " " << expected << "\ngot " << output;
        EXPECT_FALSE(std::filesystem::exists(root.File("Data"))) << "no data folder is written for " << c.to;
    }
}

TEST(LevelsScenario, RepeatsByteForByte)
{
    TempFolder first("vemta-game-data"), second("vemta-game-data");
    ASSERT_TRUE(WriteGameData(first.Path()));
    ASSERT_TRUE(WriteGameData(second.Path()));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.File("Data")))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = std::filesystem::relative(entry.path(), first.Path()).string();
        std::string a, b;
        ASSERT_TRUE(ReadFileToString(a, first.File(relative)) && ReadFileToString(b, second.File(relative))) << relative;
        EXPECT_TRUE(a == b) << relative << " differs between two builds";
        ++files;
    }
    EXPECT_GT(files, 3) << "the data folder holds its files";
    EXPECT_TRUE(IsFileCreated(first.File("Data/level1"))) << "the levels are written";

    TempFolder folder;
    const ScenarioRun again = Play("1", folder.Path(), 1);
    const ScenarioRun once = Play("1", folder.Path());
    EXPECT_EQ(LogRepeatDifference(once.run.output, again.run.output), "") << "a second run logged something else";
}
}  // namespace
