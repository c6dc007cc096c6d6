// The shipped game (build/data/game) played from its title, headless at 512 x 384 on the fixed
// clock, by one player and by two on each of its six levels, and by four on the survival level,
// with the scripted input of Data/Tests/ShippedSoloDuo/<solo|duo|four>-level<N>.txt (written by
// make-inputs.py beside them). Every run plays its level the same plain way: each touch seat's
// stick pushed all the way and turned round at one steady pace while its attack is held, the four
// players at a desk walking the shared arrow keys round an octagon with Space held; no input knows
// its level. Each run starts with preferences that unlock the level, as a player who won the ones
// before it would have.
//
// - Solo.LevelN / Duo.LevelN: levels 1 to 4 and 6 are won within the run's frame budget: the
//   level's usage event names it and its players, the next level is unlocked, and the level's
//   score is stored under every seated colour. Level 6's last wave is the boss's, which ends only
//   once the boss is dead. The survival level 5 has no win: it ends by its rules, every player
//   knocked out and the match's results naming the wave reached.
// - Four.Level5: four players at a desk come to the same end on the survival level within the
//   budget: more players are not a match that never ends.
//
// The log is the proof: no exception, assertion, error text or message without its receiver may
// show in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Tests/GameScenarios/LogOrder.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_SOLO_DUO_FOLDER;
const std::string kData = BuildFolder() + "/data/game";

struct Level
{
    const char* key;   // its preferences key, which unlocks it
    const char* name;  // as the usage events name it
    const char* next;  // the key its win unlocks; null when it unlocks nothing
};

const int kSurvivalLevel = 5;
const Level kLevels[] = {
    {"Quarry", "The Quarry", "Foundry"},  {"Foundry", "The Foundry", "Orchard"},  {"Orchard", "The Orchard", "Causeway"},
    {"Causeway", "The Causeway", "Citadel"}, {"Sandbar", "The Sandbar", nullptr}, {"Citadel", "The Citadel", nullptr},
};
// The levels unlocked before each one is played.
const std::vector<std::vector<int>> kUnlockedBefore = {{}, {2}, {2, 3}, {2, 3, 4}, {2, 3, 4, 6, 5}, {2, 3, 4, 6}};

// One run: its players, the colours seated (as make-inputs.py seats them), its frame budget and
// whether it is played at a desk, by keyboard.
struct Run
{
    const char* kind;
    int level;
    std::vector<std::string> colours;
    int frames;
    bool atDesk = false;
};

const Run kRuns[] = {
    {"solo", 1, {"Gold"}, 3000},          {"solo", 2, {"Blue"}, 4500},        {"solo", 3, {"Green"}, 4500},
    {"solo", 4, {"Green"}, 4500},         {"solo", 5, {"Green"}, 15000},       {"solo", 6, {"Green"}, 4500},
    {"duo", 1, {"Green", "Red"}, 3000},   {"duo", 2, {"Blue", "Green"}, 3500}, {"duo", 3, {"Green", "Gold"}, 4500},
    {"duo", 4, {"Green", "Red"}, 4500},   {"duo", 5, {"Green", "Red"}, 12000}, {"duo", 6, {"Green", "Blue"}, 4500},
    {"four", 5, {"Red", "Blue", "Green", "Gold"}, 12000, true},
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Played
{
    PlayerRun run;
    std::string preferences;  // the store after the run
};

Played Play(const Run& planned)
{
    TempFolder home("vemta-shipped-solo-duo");
    std::string store = "VemtaPreferences 1\n";
    for (int unlocked : kUnlockedBefore[planned.level - 1])
        store += std::string("i 1 ") + kLevels[unlocked - 1].key + "\n";
    std::filesystem::create_directories(home.File("vemta"));
    WriteShippedGamePreferences(home.Path(), store);
    const std::string input = kFolder + "/" + planned.kind + "-level" + std::to_string(planned.level) + ".txt";
    std::vector<std::string> arguments = {"--data",   kData,     "--headless",
                                          "--fixed-clock", "--gles", "1",
                                          "--screen", "512x384", "--frames",
                                          std::to_string(planned.frames), "--input", input};
    if (planned.atDesk)
    {
        arguments.push_back("--platform");
        arguments.push_back("2");
    }
    PlayerProcess player(arguments, {"XDG_DATA_HOME=" + home.Path()});
    Played played;
    played.run = player.Finish(1500.0);
    played.preferences = ReadAll(ShippedGamePreferencesFile(home.Path()));
    return played;
}

void ExpectPlayed(const std::string& kind, int level)
{
    const Run* found = nullptr;
    for (const Run& run : kRuns)
    {
        if (kind == run.kind && level == run.level)
            found = &run;
    }
    ASSERT_NE(found, nullptr);
    const Run& planned = *found;
    const Level& played = kLevels[level - 1];
    const Played run = Play(planned);
    ExpectCleanLog(run.run);
    const std::string& log = run.run.output;
    if (level == kSurvivalLevel)
    {
        // No win: every player goes down and the results name the wave the team reached.
        EXPECT_EQ(log.find("Level complete"), std::string::npos) << log;
        std::vector<std::string> end = {"Start button pressed"};
        for (std::size_t slot = 0; slot < planned.colours.size(); ++slot)
            EXPECT_NE(log.find("Player knocked out, slot " + std::to_string(slot)), std::string::npos) << log;
        end.push_back("Match results, ");
        end.push_back(std::string("run, ") + played.name + " wave ");
        ExpectInOrder(log, end);
        return;
    }
    ExpectInOrder(log, {"Start button pressed", "Level complete, (dict count 3)", std::string("level, ") + played.name,
                        "players, " + std::to_string(planned.colours.size())});
    for (const std::string& colour : planned.colours)
    {
        const std::string score = std::string("Score.") + played.key + "." + colour + "\n";
        EXPECT_NE(run.preferences.find(score), std::string::npos) << "seated " << colour << ":\n" << run.preferences;
    }
    if (played.next != nullptr)
    {
        EXPECT_NE(run.preferences.find(std::string("i 1 ") + played.next + "\n"), std::string::npos)
            << "the win unlocks " << played.next << ":\n"
            << run.preferences;
    }
}
}  // namespace

TEST(ShippedSolo, Level1) { ExpectPlayed("solo", 1); }
TEST(ShippedSolo, Level2) { ExpectPlayed("solo", 2); }
TEST(ShippedSolo, Level3) { ExpectPlayed("solo", 3); }
TEST(ShippedSolo, Level4) { ExpectPlayed("solo", 4); }
TEST(ShippedSolo, Level5) { ExpectPlayed("solo", 5); }
TEST(ShippedSolo, Level6) { ExpectPlayed("solo", 6); }

TEST(ShippedDuo, Level1) { ExpectPlayed("duo", 1); }
TEST(ShippedDuo, Level2) { ExpectPlayed("duo", 2); }
TEST(ShippedDuo, Level3) { ExpectPlayed("duo", 3); }
TEST(ShippedDuo, Level4) { ExpectPlayed("duo", 4); }
TEST(ShippedDuo, Level5) { ExpectPlayed("duo", 5); }
TEST(ShippedDuo, Level6) { ExpectPlayed("duo", 6); }

TEST(ShippedFour, Level5) { ExpectPlayed("four", 5); }
