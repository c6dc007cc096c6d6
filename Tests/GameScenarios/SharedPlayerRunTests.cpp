// Player runs shared between scenario tests: asked again, a run that exited normally is found, not
// played; another copy, changed data or a run that failed is played afresh. Played on the demo data
// for two frames; each test's screenshot name makes its runs its own.

#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "Tests/GameScenarios/SharedPlayerRun.h"
#include "Tests/Support/TempFolder.h"

namespace
{
std::vector<std::string> DemoRun(const TempFolder& folder, const std::string& data = DemoDataFolder())
{
    return {"--data", data, "--headless", "--fixed-clock", "--frames", "2", "--screenshot",
            "1:" + folder.File("shared-" + std::to_string(getpid()) + ".png")};
}

// Marks the kept run's output, so that a run found rather than played shows it.
void MarkKeptOutput(const SharedRunPlan& plan)
{
    ASSERT_TRUE(shared_run::WriteBytes(plan.folder + "/output", "kept\n"));
}
}  // namespace

TEST(SharedPlayerRun, ARunAskedAgainIsFoundWithItsScreenshots)
{
    TempFolder first, second;
    const PlayerRun played = SharedPlayerRun(DemoRun(first));
    ASSERT_EQ(played.exitCode, 0) << played.output << played.errors;
    const std::string shot = shared_run::FileBytes(DemoRun(first).back().substr(2));
    ASSERT_FALSE(shot.empty());
    MarkKeptOutput(PlanSharedPlayerRun(DemoRun(first), 0));

    // The screenshot's folder is the caller's own: it is not part of what is played.
    const PlayerRun found = SharedPlayerRun(DemoRun(second));
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(found.output, "kept\n");
    EXPECT_EQ(shared_run::FileBytes(DemoRun(second).back().substr(2)), shot);
}

TEST(SharedPlayerRun, AnotherCopyOrChangedDataIsPlayedAfresh)
{
    TempFolder folder, data;
    const PlayerRun original = SharedPlayerRun(DemoRun(folder));
    ASSERT_EQ(original.exitCode, 0) << original.output << original.errors;
    MarkKeptOutput(PlanSharedPlayerRun(DemoRun(folder), 0));

    const PlayerRun copy = SharedPlayerRun(DemoRun(folder), 1);
    EXPECT_EQ(copy.exitCode, 0);
    EXPECT_NE(copy.output, "kept\n");

    // A copy of the demo data, run once; a file of it written again makes another run.
    ASSERT_EQ(std::system(("cp -r " + DemoDataFolder() + "/. " + data.Path()).c_str()), 0);
    const PlayerRun before = SharedPlayerRun(DemoRun(folder, data.Path()));
    ASSERT_EQ(before.exitCode, 0) << before.output << before.errors;
    MarkKeptOutput(PlanSharedPlayerRun(DemoRun(folder, data.Path()), 0));
    struct utimbuf later = {time(nullptr) + 10, time(nullptr) + 10};
    ASSERT_EQ(utime((data.Path() + "/Data/mainData").c_str(), &later), 0);
    const PlayerRun after = SharedPlayerRun(DemoRun(folder, data.Path()));
    EXPECT_EQ(after.exitCode, 0);
    EXPECT_NE(after.output, "kept\n");
}

TEST(SharedPlayerRun, ARunThatFailedIsNotKept)
{
    TempFolder folder;
    const std::vector<std::string> failing = DemoRun(folder, folder.File("no-such-data"));
    const PlayerRun run = SharedPlayerRun(failing);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(IsFileCreated(PlanSharedPlayerRun(failing, 0).folder + "/exit"));
}
