// The shipped game (build/data/game: its own scenes, prefabs and enemies, no test script) played
// headless at 512 x 384 on the fixed clock from its title by the scripted touches of
// Data/Tests/ShippedLevels/<kind>-level<N>.txt (written by make-inputs.py beside them). Each run
// starts with preferences that unlock the levels before level N, as a player who won them would
// have; the menu's strip is swiped to level N's card, one player takes its plan's colour and starts.
//
// - Campaign.LevelN: the player walks a route of its level's plan with the attack held, and wins
//   the level within its frame budget: its usage event comes, the next level is unlocked in the
//   stored preferences and the level's score is stored under the colour the plan seats. The
//   survival level has no win: it ends, by its rules, in the match's results once the player is
//   knocked out, after the waves the plan survives. Level 6 unlocks nothing, and its last wave is
//   the boss's, which ends only once the boss is dead: its win is the boss beaten.
// - Idle.LevelN: the player never moves after the start: the level's enemies hunt it down, it is
//   knocked out and the match's results come.
//
// The log is the proof: the player counts no error-level entry, and no exception, assertion,
// error text or message without its receiver may show in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/GameScenarios/LogOrder.h"
#include "Tests/GameScenarios/CleanLog.h"
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_LEVELS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";

struct Level
{
    const char* key;    // its preferences key, which unlocks it
    const char* name;   // as the usage events name it
    const char* next;   // the key its win unlocks; null for the survival level
    int campaignFrames; // the budget of a won level (0: no winning input yet)
    int idleFrames;     // the budget of an idle player's knock-out and results
    int survivedWaves;  // the survival level: the waves the campaign's player comes through
};

// Levels 1 to 6. The citadel opens once the causeway is played; winning it unlocks nothing (the
// sandbar opens from its own card).
const int kSurvivalLevel = 5;
const Level kLevels[] = {
    {"Quarry", "The Quarry", "Foundry", 4000, 4200, 0},     {"Foundry", "The Foundry", "Orchard", 4500, 4200, 0},
    {"Orchard", "The Orchard", "Causeway", 4500, 4200, 0},  {"Causeway", "The Causeway", "Citadel", 5200, 4200, 0},
    {"Sandbar", "The Sandbar", nullptr, 10000, 4200, 6},    {"Citadel", "The Citadel", nullptr, 4000, 4200, 0},
};
// The colour each level's campaign plan seats, whose score the level stores.
const char* const kCampaignColour[] = {"Red", "Red", "Green", "Green", "Green", "Green"};
// Blows that land on a player standing still, each between the start and the run's end: on the
// orchard the idle player is bitten by one of the first wave's chargers, and on the citadel the
// campaign's player, who lets the stick go after the first wave and stands and fires, is blasted
// by the boss, which comes in from farther than its blast reaches.
struct LandedBlow
{
    const char* kind;
    int level;
    const char* line;
};
const LandedBlow kLandedBlows[] = {
    {"idle", 3, "Enemy bite landed: Charger(Clone) on slot 0, "},
    {"campaign", 6, "Enemy blast landed: Boss(Clone) on slot 0, "},
};

// The levels a player has won before reaching each one, in the order the strip shows them.
const std::vector<std::vector<int>> kUnlockedBefore = {{}, {2}, {2, 3}, {2, 3, 4}, {2, 3, 4, 6, 5}, {2, 3, 4, 6}};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LevelRun
{
    PlayerRun run;
    std::string preferences;  // the store after the run
};

LevelRun Play(int level, const std::string& kind, int frames)
{
    TempFolder home("vemta-shipped-levels");
    std::string store = "VemtaPreferences 1\n";
    for (int unlocked : kUnlockedBefore[level - 1])
        store += std::string("i 1 ") + kLevels[unlocked - 1].key + "\n";
    std::filesystem::create_directories(home.File("vemta"));
    WriteShippedGamePreferences(home.Path(), store);
    const std::vector<std::string> arguments = {
        "--data", kData, "--headless", "--fixed-clock", "--gles", "1", "--screen", "512x384", "--frames",
        std::to_string(frames), "--input", kFolder + "/" + kind + "-level" + std::to_string(level) + ".txt"};
    PlayerProcess player(arguments, {"XDG_DATA_HOME=" + home.Path()});
    LevelRun played;
    played.run = player.Finish(900.0);
    played.preferences = ReadAll(ShippedGamePreferencesFile(home.Path()));
    return played;
}

void ExpectBlowsLanded(const std::string& kind, int level, const std::string& log, const std::string& end)
{
    for (const LandedBlow& blow : kLandedBlows)
    {
        if (kind == blow.kind && level == blow.level)
            ExpectInOrder(log, {"Start button pressed", blow.line, end});
    }
}

void ExpectCampaignWon(int level)
{
    const Level& played = kLevels[level - 1];
    const LevelRun run = Play(level, "campaign", played.campaignFrames);
    ExpectCleanLog(run.run);
    if (level == kSurvivalLevel)
    {
        const std::string survived = std::to_string(played.survivedWaves);
        ExpectInOrder(run.run.output, {"Start button pressed", "Survival: wave " + survived + ", best wave " + survived,
                                       "Player knocked out, slot 0", "Match results, ",
                                       std::string("run, ") + played.name + " wave " +
                                           std::to_string(played.survivedWaves + 1)});
        return;
    }
    ExpectInOrder(run.run.output, {"Start button pressed", "Level complete, (dict count 3)",
                                   std::string("level, ") + played.name, "players, 1"});
    const std::string score = std::string("Score.") + played.key + "." + kCampaignColour[level - 1] + "\n";
    EXPECT_NE(run.preferences.find(score), std::string::npos) << "played by " << kCampaignColour[level - 1] << ":\n"
                                                               << run.preferences;
    ExpectBlowsLanded("campaign", level, run.run.output, "Level complete, (dict count 3)");
    if (played.next != nullptr)
    {
        EXPECT_NE(run.preferences.find(std::string("i 1 ") + played.next + "\n"), std::string::npos)
            << "the win unlocks " << played.next << ":\n" << run.preferences;
    }
}

void ExpectIdleKnockedOut(int level)
{
    const Level& played = kLevels[level - 1];
    const LevelRun run = Play(level, "idle", played.idleFrames);
    ExpectCleanLog(run.run);
    ExpectInOrder(run.run.output, {"Start button pressed", "Player knocked out, slot 0", "Match results, ",
                                   std::string("run, ") + played.name});
    ExpectBlowsLanded("idle", level, run.run.output, "Player knocked out, slot 0");
}
}  // namespace

TEST(ShippedLevelsCampaign, Level1) { ExpectCampaignWon(1); }
TEST(ShippedLevelsCampaign, Level2) { ExpectCampaignWon(2); }
TEST(ShippedLevelsCampaign, Level3) { ExpectCampaignWon(3); }
TEST(ShippedLevelsCampaign, Level4) { ExpectCampaignWon(4); }
TEST(ShippedLevelsCampaign, Level5) { ExpectCampaignWon(5); }
TEST(ShippedLevelsCampaign, Level6) { ExpectCampaignWon(6); }

TEST(ShippedLevelsIdle, Level1) { ExpectIdleKnockedOut(1); }
TEST(ShippedLevelsIdle, Level2) { ExpectIdleKnockedOut(2); }
TEST(ShippedLevelsIdle, Level3) { ExpectIdleKnockedOut(3); }
TEST(ShippedLevelsIdle, Level4) { ExpectIdleKnockedOut(4); }
TEST(ShippedLevelsIdle, Level5) { ExpectIdleKnockedOut(5); }
TEST(ShippedLevelsIdle, Level6) { ExpectIdleKnockedOut(6); }
