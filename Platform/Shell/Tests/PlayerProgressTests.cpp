// The game's progress reaches the disk while the player runs: the shipped game (build/data/game,
// headless, on the fixed clock) wins level 1 by the shipped levels' scripted touches and is killed
// with SIGKILL soon after, with no chance to clean up; the next start finds the win's unlock and
// score in a whole preferences file. The first start after an update takes over the old shared
// store, or a later start when the first could not read it; a start that changes nothing writes
// nothing.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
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

// The shipped game left at its title for two seconds, with its data home there.
PlayerRun PlayTheTitleFor120Frames(const std::string& dataHome)
{
    PlayerProcess player({"--data", BuildFolder() + "/data/game", "--headless", "--fixed-clock", "--gles", "1",
                          "--screen", "512x384", "--frames", "120"},
                         {"XDG_DATA_HOME=" + dataHome});
    return player.Finish(120.0);
}

TEST(PlayerProgress, APlayerKilledRightAfterAWonLevelKeepsTheWinAndTheUnlock)
{
    TempFolder home("vemta-player-progress");
    const std::string preferences = ShippedGamePreferencesFile(home.Path());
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
// The first start after an update takes over the store earlier versions shared, so the progress
// made then is kept, and leaves that file as it was. The game sets what it read at every start (the
// screen's size among it): the second of two runs that play nothing leaves the file as it was.
TEST(PlayerProgress, TheFirstStartTakesOverTheOldStoreAndAStartThatChangesNothingWritesNothing)
{
    TempFolder home("vemta-player-progress");
    const std::string shared = UserDataFolderIn(home.Path()) + "/preferences";
    const std::string sharedContents = "VemtaPreferences 1\ni 1 Foundry\ni 5000 Score.Quarry.Red\n";
    ASSERT_TRUE(CreateFolderAndParents(UserDataFolderIn(home.Path())));
    std::ofstream(shared) << sharedContents;
    const std::string preferences = ShippedGamePreferencesFile(home.Path());
    std::vector<ino_t> files;
    for (int run = 0; run < 2; ++run)
    {
        const PlayerRun played = PlayTheTitleFor120Frames(home.Path());
        ASSERT_EQ(0, played.exitCode) << played.output << played.errors;
        struct stat written;
        ASSERT_EQ(0, stat(preferences.c_str(), &written));
        files.push_back(written.st_ino);
    }
    const std::string stored = ReadAll(preferences);
    EXPECT_NE(std::string::npos, stored.find("\ni 1 Foundry\n")) << stored;
    EXPECT_NE(std::string::npos, stored.find("\ni 5000 Score.Quarry.Red\n")) << stored;
    EXPECT_EQ(sharedContents, ReadAll(shared));
    EXPECT_EQ(files[0], files[1]) << "the second run wrote the file again:\n" << stored;
}

// A first start that cannot read the store earlier versions shared (a folder in its place) plays on
// and tries again at the next start, which can: the old records arrive then, and nothing the game
// wrote at the first start hides them.
TEST(PlayerProgress, TheOldStoresRecordsArriveWhenItCouldOnlyBeTakenOverAtALaterStart)
{
    TempFolder home("vemta-player-progress");
    const std::string shared = UserDataFolderIn(home.Path()) + "/preferences";
    ASSERT_TRUE(CreateFolderAndParents(shared));
    const std::string preferences = ShippedGamePreferencesFile(home.Path());
    for (int run = 0; run < 2; ++run)
    {
        const PlayerRun played = PlayTheTitleFor120Frames(home.Path());
        ASSERT_EQ(0, played.exitCode) << played.output << played.errors;
        EXPECT_EQ(run == 0, played.output.find("Preferences not taken over: ") != std::string::npos) << played.output;
        if (run == 0)
        {
            ASSERT_TRUE(DeleteFileOrDirectory(shared));
            std::ofstream(shared) << "VemtaPreferences 1\ni 9 BestWave\ni 1 Foundry\ni 1234 LifetimeScore\n";
        }
    }
    const std::string stored = ReadAll(preferences);
    EXPECT_NE(std::string::npos, stored.find("\ni 9 BestWave\n")) << stored;
    EXPECT_NE(std::string::npos, stored.find("\ni 1234 LifetimeScore\n")) << stored;
    EXPECT_NE(std::string::npos, stored.find("\ni 1 Foundry\n")) << stored;
}
}  // namespace
