// The shipped game (build/data/game: its own scenes, prefabs and avatars, no test script) played
// headless at 512 × 384 on the fixed clock, each run with fresh preferences (Revive's unlock level
// 2), from its title by the scripted touches of Data/Tests/ShippedPlayers/<scenario>.txt (each input
// says what it plays, with the landscape points of its touches). The log is the proof: each scenario's lines must appear in
// order, the player counts no error-level entry, and no exception, assertion, error text, pooled
// shot released twice, refused collision ignore or message without its receiver may show anywhere
// in it.
//
// - Lose: level 1, one player who never moves: the chasers bite it down, the match ends in its
//   results, a tap on the panel retries the level, and the match menu leaves for the main menu.
//   A second run repeats the first byte for byte.
// - Revive: level 2 (unlocked in the preferences it starts with), two players: one shoots the first
//   wave's shooters down and walks beside the other, then the enemies bring one of the two down,
//   and the other, standing on its revive pad, brings it back before the match could end.
// - Guns: level 1 with four players, one avatar of each colour (ray, heat, pellet and hook guns),
//   each sweeping its gun round: every gun kills at least one chaser.
// - Survival: level 5, unlocked from its card, two players sweeping their guns round: the first
//   wave cleared and stored as the best wave at its end; then both let go and are knocked out in
//   the second, the results, and the main menu's level 5 card showing the stored wave, on each GL
//   device against its golden (survival-card-glesN.png beside the input, checked by eye: the
//   Sandbar card centred, its wave badge reading 1, the run's points in its records).
// - LevelMissing: played on a copy of the data whose level 1 file is missing or cut short: the
//   match's notice comes at once, and its leave button returns to the main menu.
// - InjectedError: the clean-log check fails a run with one error-level entry that no fault text
//   gives away (Tests/GameScenarios/CleanLog.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/GameScenarios/LogOrder.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"
#include "Tests/GameScenarios/FrameComparison.h"
#include "Tests/GameScenarios/RepeatLog.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_PLAYERS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";

PlayerRun PlayAt(const std::string& input, int frames, const std::vector<std::string>& extra = {},
                 const std::string& api = "1", const std::vector<std::string>& environment = {})
{
    std::vector<std::string> arguments = {"--data", kData, "--headless", "--fixed-clock", "--gles", api,
                                          "--screen", "512x384", "--frames", std::to_string(frames), "--input", input};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    PlayerProcess player(arguments, environment);
    return player.Finish(540.0);
}

// A run starting from a preferences store holding the given keys set to 1, as a player who has won
// the levels they unlock would have it.
PlayerRun PlayUnlocked(const std::string& scenario, int frames, const std::vector<std::string>& unlocked)
{
    TempFolder home("vemta-shipped-players");
    std::string store = "VemtaPreferences 1\n";
    for (const std::string& key : unlocked)
        store += "i 1 " + key + "\n";
    std::filesystem::create_directories(home.File("vemta"));
    WriteShippedGamePreferences(home.Path(), store);
    return PlayAt(kFolder + "/" + scenario + ".txt", frames, {}, "1", {"XDG_DATA_HOME=" + home.Path()});
}

PlayerRun Play(const std::string& scenario, int frames)
{
    return PlayAt(kFolder + "/" + scenario + ".txt", frames);
}

std::size_t Count(const std::string& log, const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++n;
    return n;
}
}  // namespace

namespace
{
const int kLoseFrames = 3200;

// Knocked out alone, the results with the run's usage event, the retry loading the level again and
// planning its drops afresh, then the leave.
void ExpectLost(const PlayerRun& run)
{
    ExpectCleanLog(run);
    ExpectInOrder(run.output, {"Object pool: built 20 Enemy0", "Start button pressed", "Drop planned",
                               "Player knocked out, slot 0", "Match results, (dict count 1)", "run, The Quarry wave 1",
                               "Results: the level is played again", "Object pool: built 20 Enemy0", "Drop planned",
                               "Match: left for the main menu"});
    EXPECT_EQ(Count(run.output, "Player knocked out"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "Match results, "), 1u) << run.output;
}

TEST(ShippedPlayersScenario, Lose)
{
    const PlayerRun first = Play("Lose", kLoseFrames);
    ExpectLost(first);
    const PlayerRun second = Play("Lose", kLoseFrames);
    EXPECT_EQ(LogRepeatDifference(first.output, second.output), "") << "a second run logged something else";
}
}  // namespace

namespace
{
// An error-level entry whose text none of the listed fault texts gives away still fails the
// clean-log check: the start of the Lose scenario, played from a preferences store with one line
// that is no preference. The engine reports the store at error level and plays on.
TEST(ShippedPlayersScenario, InjectedError)
{
    TempFolder home("vemta-shipped-players");
    std::filesystem::create_directories(home.File("vemta"));
    WriteShippedGamePreferences(home.Path(), "VemtaPreferences 1\nthis line holds no preference\n");
    const PlayerRun run = PlayAt(kFolder + "/Lose.txt", 300, {}, "1", {"XDG_DATA_HOME=" + home.Path()});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("unreadable line(s)"), std::string::npos) << run.output;
    EXPECT_EQ(CleanLogProblem(run), "1 error-level log entries, 0 expected") << run.output;
    EXPECT_EQ(CleanLogProblem(run, 1), "") << "nothing else is wrong with the run\n" << run.output;
}
}  // namespace

namespace
{
// One of the two is knocked out and comes back on its pad, stood on by the other; the match goes
// on (no results). The revive comes between frames 3000 and 3100, the next knock-out after 3100.
TEST(ShippedPlayersScenario, Revive)
{
    const PlayerRun run = PlayUnlocked("Revive", 4400, {"Foundry"});
    ExpectCleanLog(run);
    ExpectInOrder(run.output, {"Start button pressed", "Drop planned", "Player knocked out, slot 1",
                               "Player revived, slot 1"});
    EXPECT_EQ(Count(run.output, "Match results, "), 0u) << run.output;
}
}  // namespace

namespace
{
// Level 1 played by one player of the given colour on the bottom seat (Red: ray fan, Blue: heat
// gun, Green: pellet gun, Gold: hook), the attack button held and the stick, barely pushed,
// turned round in a small circle, 15 degrees every 20 frames: the avatar walks slowly round,
// firing all about it, and the chasers come to it. Written for each colour: only the colour button
// differs.
std::string GunsInput(int colour)
{
    std::string input =
        "130 touch 1 began 192 256\n131 touch 1 ended 192 256\n"   // title
        "200 touch 1 began 192 256\n201 touch 1 ended 192 256\n"   // level 1's card
        "400 touch 1 began 266 181\n401 touch 1 ended 266 181\n";  // one player
    // The bottom seat's colour buttons, 48 pixels apart from Red at landscape (184, 301).
    const std::string button = "82 " + std::to_string(184 + 48 * colour);
    input += "520 touch 1 began " + button + "\n521 touch 1 ended " + button + "\n";
    input += "600 touch 1 began 192 256\n601 touch 1 ended 192 256\n";  // start
    // The attack button at landscape (455, 334), the stick's centre at landscape (57, 334).
    input += "800 touch 3 began 49 455\n800 touch 2 began 50.2 57.0\n";
    const double radius = 1.6;
    int degrees = 0;
    for (int frame = 801; frame < 4000; frame += 20, degrees += 15)
    {
        const double angle = degrees * 3.14159265358979 / 180.0;
        char line[64];
        std::snprintf(line, sizeof(line), "%d touch 2 moved %.1f %.1f\n", frame, 50.25 + radius * std::sin(angle),
                      57.0 + radius * std::cos(angle));
        input += line;
    }
    return input;
}

// Alone on level 1, each gun clears both waves of chasers: the level is won, nobody is knocked out.
TEST(ShippedPlayersScenario, Guns)
{
    const char* const colours[] = {"Red", "Blue", "Green", "Gold"};
    for (int colour = 0; colour < 4; ++colour)
    {
        SCOPED_TRACE(colours[colour]);
        TempFolder folder;
        {
            std::ofstream file(folder.File("guns.txt"));
            file << GunsInput(colour);
        }
        const PlayerRun run = PlayAt(folder.File("guns.txt"), 4000);
        ExpectCleanLog(run);
        ExpectInOrder(run.output, {"Start button pressed", "Drop planned", "Level complete, (dict count 3)",
                                   "level, The Quarry", "players, 1"});
        EXPECT_EQ(Count(run.output, "Player knocked out"), 0u) << run.output;
    }
}
}  // namespace

namespace
{
const int kSurvivalFrames = 6300;

TEST(ShippedPlayersScenario, Survival)
{
    for (const std::string api : {"1", "2"})
    {
        SCOPED_TRACE("device " + api);
        TempFolder folder;
        const std::string shot = folder.File("card.png");
        const PlayerRun run = PlayAt(kFolder + "/Survival.txt", kSurvivalFrames,
                                     {"--screenshot", std::to_string(kSurvivalFrames - 1) + ":" + shot}, api);
        ExpectCleanLog(run);
        ExpectInOrder(run.output, {"Menu: the survival level is unlocked", "Start button pressed", "Drop planned",
                                   "Survival: wave 1, best wave 1", "Player knocked out", "Player knocked out",
                                   "Match results, (dict count 1)", "run, The Sandbar wave 2",
                                   "Match: left for the main menu"});
        ExpectFramesAlike(DecodePNGFile(shot), DecodePNGFile(kFolder + "/survival-card-gles" + api + ".png"), 2,
                          "the main menu's level 5 card");
    }
}
}  // namespace

namespace
{
enum class LevelOneFile { kMissing, kCutShort, kDamagedObjects };

// A copy of the shipped data whose every file is a link to the shipped one, but for level 1's
// (The Quarry's) file: left out, a copy cut short, or a copy whose last 2,000 bytes (of its objects;
// the header and the object table stay) are overwritten.
void LinkDataWithoutLevelOne(const TempFolder& folder, LevelOneFile file)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(folder.Path()) / "Data";
    fs::create_directories(data);
    for (const fs::directory_entry& entry : fs::directory_iterator(kData + "/Data"))
    {
        if (entry.path().filename() != "level1")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    }
    if (file == LevelOneFile::kMissing)
        return;
    std::ifstream in(kData + "/Data/level1", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file == LevelOneFile::kCutShort)
        bytes.resize(bytes.size() / 2);
    else
    {
        // This file version keeps its metadata (big-endian size first in the header) after the objects.
        std::size_t metadataSize = 0;
        for (int i = 0; i < 4; ++i)
            metadataSize = metadataSize << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        const std::size_t objectsEnd = bytes.size() - metadataSize;
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(objectsEnd - 2000),
                  bytes.begin() + static_cast<std::ptrdiff_t>(objectsEnd), '\xFF');
    }
    std::ofstream((data / "level1").string(), std::ios::binary) << bytes;
}

// Level 1 asked for from its card when its file is missing, cut short or holds damaged objects: the
// engine refuses the load with its error (when asked, or when its loading thread meets the damage),
// and the match shows its notice at once: its leave button, tapped nine frames after the card,
// returns to the main menu. Nothing else goes wrong (no error-level entry but the load's own), and
// the 30 s wait never ends.
TEST(ShippedPlayersScenario, LevelMissing)
{
    struct Case
    {
        const char* name;
        LevelOneFile file;
        const char* refusal;
        int errorEntries;  // the refusal's, and for a cut file the reader's report of the damage
    };
    // The reader reports every damaged object it meets, so their number follows the file's layout.
    const int kEachDamagedObject = -1;
    const Case cases[] = {
        {"missing", LevelOneFile::kMissing,
         "Level 'Quarry' (2) couldn't be loaded because it has not been added to the build settings.", 1},
        {"cut short", LevelOneFile::kCutShort, "The level file \"level1\" could not be opened; the level was not loaded.",
         2},
        {"damaged objects", LevelOneFile::kDamagedObjects,
         "The level file \"level1\" holds damaged objects; the level was not loaded.", kEachDamagedObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder("vemta-level-missing");
        LinkDataWithoutLevelOne(folder, c.file);
        std::vector<std::string> arguments = {"--data", folder.Path(), "--headless", "--fixed-clock", "--gles", "1",
                                              "--screen", "512x384", "--frames", "260",
                                              "--input", kFolder + "/LevelMissing.txt"};
        PlayerProcess player(arguments);
        const PlayerRun run = player.Finish(120.0);
        int errorEntries = c.errorEntries;
        if (errorEntries == kEachDamagedObject)
        {
            const std::size_t count = run.output.rfind(kErrorLevelCountLine);
            ASSERT_NE(count, std::string::npos) << run.output;
            errorEntries = std::atoi(run.output.c_str() + count + std::string(kErrorLevelCountLine).size());
            EXPECT_GE(errorEntries, 2) << "the damage and the refusal\n" << run.output;
        }
        ExpectCleanLog(run, errorEntries);
        ExpectInOrder(run.output, {c.refusal, "Arc button event: Leave match", "Match: left for the main menu"});
        EXPECT_EQ(Count(run.output, c.refusal), 1u) << run.output;
        EXPECT_EQ(run.output.find("did not report ready"), std::string::npos) << run.output;
    }
}
}  // namespace
