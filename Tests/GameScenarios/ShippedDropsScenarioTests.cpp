// The shipped game (build/data/game: its own scenes, prefabs and enemies, no test script) played
// headless at 512 x 384 on the fixed clock from its title, each run starting with preferences that
// unlock the levels before the one it plays:
//
// - Drops: one player wins levels 3, 4 and 6, by the scripted touches of
//   Data/Tests/ShippedSoloDuo/solo-level<N>.txt (the one player's plain play of the solo scenarios,
//   written by make-inputs.py beside them). The player, hurt by the enemies on the way, must see at
//   least one assist drop fall with a chance above nothing.
// - Drops.Four: four players at a desk win level 6, by Data/Tests/ShippedDrops/four-level6-leave<N>.txt
//   (written by make-inputs.py beside them): the level's choice screen is left N times first, so
//   that each run plays another drop plan, each with its uncommon and rare drops late in the plan.
//   A team this large kills the boss before its reinforcements come.
//
// In every run, every uncommon and rare drop the level's plan places ("Drop plan: drops N at U2 R18
// ...") must be logged as falling ("Drop falls: Uncommon at 2") before the level is complete: the
// plan counts only the enemies its waves are sure to bring, so its tail is always spent.
//
// The log is the proof: no exception, assertion, error text or message without its receiver may
// show in it.

#include <gtest/gtest.h>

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
const std::string kFolder = VEMTA_SHIPPED_INPUTS_FOLDER;
const std::string kData = BuildFolder() + "/data/game";
const std::string kPlanLine = "Drop plan: drops ";
const std::string kComplete = "Level complete, (dict count 3)";
const std::string kAssist = "Drop falls: Assist";

struct ScriptedRun
{
    const char* input;             // under Data/Tests
    int frames;                    // the budget of the won level
    std::vector<const char*> won;  // the levels a player has won before it, as preferences keys
    bool atDesk = false;           // keyboard seats (platform 2)
};

const std::vector<const char*> kBeforeLevel6 = {"Foundry", "Orchard", "Causeway", "Citadel"};
const ScriptedRun kSoloRuns[] = {
    {"ShippedSoloDuo/solo-level3.txt", 4500, {"Foundry", "Orchard"}},
    {"ShippedSoloDuo/solo-level4.txt", 4500, {"Foundry", "Orchard", "Causeway"}},
    {"ShippedSoloDuo/solo-level6.txt", 4500, kBeforeLevel6},
};
// Each leave of the choice screen puts off the start by 350 frames; the level is won within 3000
// frames of it. With the boss's reinforcements counted, the plans of the first, third and fourth
// run had a special drop (the third its only rare one) past the drops that fell.
const ScriptedRun kFourRuns[] = {
    {"ShippedDrops/four-level6-leave1.txt", 6000, kBeforeLevel6, true},
    {"ShippedDrops/four-level6-leave3.txt", 6700, kBeforeLevel6, true},
    {"ShippedDrops/four-level6-leave5.txt", 7400, kBeforeLevel6, true},
    {"ShippedDrops/four-level6-leave6.txt", 7700, kBeforeLevel6, true},
};

PlayerRun Play(const ScriptedRun& planned)
{
    TempFolder home("vemta-shipped-drops");
    std::string store = "VemtaPreferences 1\n";
    for (const char* key : planned.won)
        store += std::string("i 1 ") + key + "\n";
    WriteShippedGamePreferences(home.Path(), store);
    std::vector<std::string> arguments = {"--data",   kData,     "--headless",
                                          "--fixed-clock", "--gles", "1",
                                          "--screen", "512x384", "--frames",
                                          std::to_string(planned.frames), "--input", kFolder + "/" + planned.input};
    if (planned.atDesk)
    {
        arguments.push_back("--platform");
        arguments.push_back("2");
    }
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

// Plays the run, which must win its level with a clean log, and expects every special drop its plan
// places to fall before the level is complete. Returns the part of the log from the plan to the
// level's end, empty when the run did not get there.
std::string ExpectPlannedSpecialsFall(const ScriptedRun& planned)
{
    SCOPED_TRACE(planned.input);
    const PlayerRun run = Play(planned);
    ExpectCleanLog(run);
    const std::string& log = run.output;
    const std::size_t start = log.find("Start button pressed");
    const std::size_t plan = log.find(kPlanLine, start == std::string::npos ? 0 : start);
    const std::size_t complete = log.find(kComplete, plan == std::string::npos ? 0 : plan);
    if (start == std::string::npos || plan == std::string::npos || complete == std::string::npos)
    {
        ADD_FAILURE() << "no start, drop plan or won level\n" << log;
        return std::string();
    }
    const std::vector<std::string> falls = PlannedSpecials(log, plan + kPlanLine.size());
    EXPECT_FALSE(falls.empty()) << "the plan places uncommon or rare drops\n" << log.substr(plan, 200);
    for (const std::string& fall : falls)
    {
        const std::size_t at = log.find(fall, plan);
        EXPECT_TRUE(at != std::string::npos && at < complete) << "planned but never fell: " << fall << log;
    }
    return log.substr(plan, complete - plan);
}
}  // namespace

TEST(ShippedDropsScenario, Drops)
{
    std::size_t assists = 0;
    for (const ScriptedRun& planned : kSoloRuns)
    {
        const std::string played = ExpectPlannedSpecialsFall(planned);
        for (double chance : AssistChances(played, 0, played.size()))
        {
            EXPECT_GT(chance, 0.0) << "an assist falls only for a hurt team\n" << played;
            ++assists;
        }
    }
    EXPECT_GT(assists, 0u) << "the hurt player saw no assist drop in any of the levels";
}

TEST(ShippedDropsScenario, FourPlayers)
{
    for (const ScriptedRun& planned : kFourRuns)
    {
        const std::string played = ExpectPlannedSpecialsFall(planned);
        EXPECT_NE(played.find("Drop falls: Rare at "), std::string::npos)
            << planned.input << ": the plan's rare drop falls\n" << played;
    }
}
