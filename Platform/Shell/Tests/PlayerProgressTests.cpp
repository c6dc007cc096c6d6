// The game's progress reaches the disk while the player runs: the shipped game (build/data/game,
// headless, on the fixed clock) wins level 1 by the shipped levels' scripted touches and is killed
// with SIGKILL soon after, with no chance to clean up; the next start finds the win's unlock and
// score in a whole preferences file.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/Support/TempFolder.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlayerProgress, APlayerKilledRightAfterAWonLevelKeepsTheWinAndTheUnlock)
{
    TempFolder home("vemta-player-progress");
    const std::string preferences = home.File("vemta/preferences");
    const std::string unlock = "i 1 Foundry\n";
    PlayerProcess player({"--data", BuildFolder() + "/data/game", "--headless", "--fixed-clock", "--gles", "1",
                          "--screen", "512x384", "--input",
                          std::string(VEMTA_SOURCE_ROOT) + "/Data/Tests/ShippedLevels/campaign-level1.txt"},
                         {"XDG_DATA_HOME=" + home.Path()});
    ASSERT_TRUE(player.WaitForOutput("Level complete, (dict count 3)", 300.0)) << player.Output();

    // The store is written within a second of the game's clock after the win; the run goes on at
    // once, so the wait is for that write, not for a time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(SlowBuildSeconds(60.0));
    while (ReadAll(preferences).find(unlock) == std::string::npos && std::chrono::steady_clock::now() < end)
        player.Drain(0.02);
    player.Signal(SIGKILL);
    const PlayerRun& run = player.Finish(60.0);
    ASSERT_EQ(SIGKILL, run.signal) << "the player ended before it was killed:\n" << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("-> applicationWillTerminate()")) << run.output;

    const std::string stored = ReadAll(preferences);
    EXPECT_EQ(0u, stored.find("VemtaPreferences 1\n")) << stored;
    EXPECT_NE(std::string::npos, stored.find(unlock)) << "the win's unlock was lost:\n" << stored;
    EXPECT_NE(std::string::npos, stored.find(" Score.Quarry.Red\n")) << "the win's score was lost:\n" << stored;
    EXPECT_EQ('\n', stored.empty() ? 0 : stored.back()) << "a whole file ends its last line:\n" << stored;
}
}  // namespace
