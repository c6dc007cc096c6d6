// Something other than a regular file in the preferences store's place or the lock's (a FIFO
// another program left there) never holds the player up: it plays its frames, says what it could
// not use, and quits, leaving that thing as it was. The shipped game stores values as it starts, so
// each run has a write to make.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Platform/Shell/Tests/PlayerPreferencesFile.h"
#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/Support/TempFolder.h"

namespace
{
TEST(PlayerStore, AFIFOInTheStoresOrTheLocksPlaceEndsTheRunWithItsLine)
{
    const struct
    {
        const char* name;
        const char* fifo;    // beside the store
        bool toErrorStream;  // the line also goes to the person playing
        std::string line;    // after the store's path
    } cases[] = {
        {"the store", "preferences", true,
         "' cannot be read (not a regular file but a FIFO); it is left as it is and this session's changes are "
         "not stored."},
        {"the lock", "preferences.lock", false, "': '"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder home("vemta-player-store");
        const std::string preferences = ShippedGamePreferencesFile(home.Path());
        const std::string folder = preferences.substr(0, preferences.rfind('/'));
        ASSERT_TRUE(CreateFolderAndParents(folder));
        const std::string fifo = folder + "/" + c.fifo;
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));

        PlayerProcess player({"--data", BuildFolder() + "/data/game", "--headless", "--fixed-clock", "--gles", "1",
                              "--screen", "512x384", "--frames", "30"},
                             {"XDG_DATA_HOME=" + home.Path()});
        const PlayerRun& run = player.Finish(120.0);
        ASSERT_FALSE(run.outOfTime) << "the player waited on the FIFO";
        // Whether a change that could not be stored fails the run is the quit's to say, not the store's.
        EXPECT_NE(-1, run.exitCode) << "the player did not end by itself\n" << run.errors;
        if (c.toErrorStream)
        {
            const std::string line = "Preferences file '" + preferences + c.line;
            EXPECT_NE(std::string::npos, run.output.find(line)) << run.output;
            EXPECT_EQ(0u, run.errors.find("vemta-player: " + line + "\n")) << run.errors;
        }
        else
        {
            const std::string line = "Failed to write preferences file '" + preferences + c.line + fifo +
                                     "' is not a regular file but a FIFO";
            EXPECT_NE(std::string::npos, run.output.find(line)) << run.output;
        }
        struct stat info;
        ASSERT_EQ(0, lstat(fifo.c_str(), &info));
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}
}  // namespace
