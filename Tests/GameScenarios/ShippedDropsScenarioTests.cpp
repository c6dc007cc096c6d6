// The shipped game (build/data/game: its own scenes, prefabs and enemies, no test script) played
// headless at 512 x 384 on the fixed clock from its title by the scripted touches of
// Data/Tests/ShippedSoloDuo/solo-level<N>.txt (the one player's plain play of the solo scenarios,
// written by make-inputs.py beside them): one player wins levels 3, 4 and 6, each run starting with
// preferences that unlock the levels before it.
//
// Every uncommon and rare drop the level's plan places ("Drop plan: drops N at U2 R18 ...") must
// be logged as falling ("Drop falls: Uncommon at 2") before the level is complete: the plan counts
// every enemy its waves bring, so an enemy kind that leaves no drop would lose the plan's tail. And
// the player, hurt by the enemies on the way, must see at least one assist drop fall with a chance
// above nothing.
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
#include "Tests/Support/TempFolder.h"

namespace
{
const std::string kFolder = VEMTA_SHIPPED_DROPS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";
const std::string kPlanLine = "Drop plan: drops ";
const std::string kComplete = "Level complete, (dict count 3)";
const std::string kAssist = "Drop falls: Assist";

struct Level
{
    int number;
    int frames;                    // the budget of the won level
    std::vector<const char*> won;  // the levels a player has won before it, as preferences keys
};

const Level kLevels[] = {
    {3, 4500, {"Foundry", "Orchard"}},
    {4, 4500, {"Foundry", "Orchard", "Causeway"}},
    {6, 4500, {"Foundry", "Orchard", "Causeway", "Citadel"}},
};

PlayerRun Play(const Level& level)
{
    TempFolder home("vemta-shipped-drops");
    std::string store = "VemtaPreferences 1\n";
    for (const char* key : level.won)
        store += std::string("i 1 ") + key + "\n";
    std::filesystem::create_directories(home.File("vemta"));
    WriteShippedGamePreferences(home.Path(), store);
    const std::vector<std::string> arguments = {
        "--data", kData, "--headless", "--fixed-clock", "--gles", "1", "--screen", "512x384", "--frames",
        std::to_string(level.frames), "--input", kFolder + "/solo-level" + std::to_string(level.number) + ".txt"};
    PlayerProcess player(arguments, {"XDG_DATA_HOME=" + home.Path()});
    return player.Finish(900.0);
}

// The uncommon and rare entries of the plan line, as the lines that say they fell.
std::vector<std::string> PlannedSpecials(const std::string& log, std::size_t planAt)
{
    const std::size_t end = log.find('\n', planAt);
    std::istringstream entries(log.substr(planAt, end - planAt));
    std::vector<std::string> falls;
    std::string entry;
    while (entries >> entry)
    {
        if (entry.size() < 2 || (entry[0] != 'U' && entry[0] != 'R') ||
            entry.find_first_not_of("0123456789", 1) != std::string::npos)
            continue;
        falls.push_back(std::string("Drop falls: ") + (entry[0] == 'U' ? "Uncommon" : "Rare") + " at " +
                        entry.substr(1) + "\n");
    }
    return falls;
}

// The chances of the assist drops that fell between from and to.
std::vector<double> AssistChances(const std::string& log, std::size_t from, std::size_t to)
{
    std::vector<double> chances;
    for (std::size_t at = log.find(kAssist, from); at != std::string::npos && at < to; at = log.find(kAssist, at + 1))
    {
        const std::size_t chance = log.find(", chance ", at);
        const std::size_t lineEnd = log.find('\n', at);
        chances.push_back(chance < lineEnd ? std::stod(log.substr(chance + 9, lineEnd - chance - 9)) : 0.0);
    }
    return chances;
}
}  // namespace

TEST(ShippedDropsScenario, Drops)
{
    std::size_t assists = 0;
    for (const Level& level : kLevels)
    {
        SCOPED_TRACE("level " + std::to_string(level.number));
        const PlayerRun run = Play(level);
        ExpectCleanLog(run);
        const std::string& log = run.output;
        const std::size_t start = log.find("Start button pressed");
        ASSERT_NE(start, std::string::npos) << log;
        const std::size_t plan = log.find(kPlanLine, start);
        ASSERT_NE(plan, std::string::npos) << "no drop plan\n" << log;
        const std::size_t complete = log.find(kComplete, plan);
        ASSERT_NE(complete, std::string::npos) << "the level was not won\n" << log;

        const std::vector<std::string> falls = PlannedSpecials(log, plan + kPlanLine.size());
        EXPECT_FALSE(falls.empty()) << "the plan places uncommon or rare drops\n" << log.substr(plan, 200);
        for (const std::string& fall : falls)
        {
            const std::size_t at = log.find(fall, plan);
            EXPECT_TRUE(at != std::string::npos && at < complete) << "planned but never fell: " << fall << log;
        }
        for (double chance : AssistChances(log, plan, complete))
        {
            EXPECT_GT(chance, 0.0) << "an assist falls only for a hurt team\n" << log;
            ++assists;
        }
    }
    EXPECT_GT(assists, 0u) << "the hurt player saw no assist drop in any of the levels";
}
