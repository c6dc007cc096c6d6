// The player-process harness that every scenario runs its players through: a test that fails shows
// what its players printed, waits end as soon as the player has ended, and a player's extra address
// checker option is added to the options of the test run. Played on the demo data for two frames.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/WindowScenarios/VirtualDesktop.h"

namespace
{
const std::vector<std::string> kShortRun = {"--data", DemoDataFolder(), "--headless", "--fixed-clock", "--frames", "2"};
const char* const kLastLine = "Error-level log entries: 0";

// Runs tests of this program in a program of their own; their output.
std::string RunOwnTests(const std::string& filter)
{
    const std::string command =
        "'" + BuildFolder() + "/tests/test_GameScenarioHarness' --gtest_also_run_disabled_tests " +
        "--gtest_filter='" + filter + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// Run only by the tests below, in a program of their own.
TEST(DISABLED_PlayerHarnessSample, FailsAfterARun)
{
    RunPlayer(kShortRun);
    ADD_FAILURE() << "the sample's own failure";
}

TEST(DISABLED_PlayerHarnessSample, PassesAfterARun)
{
    RunPlayer(kShortRun);
}

TEST(PlayerHarness, AFailedTestShowsWhatItsPlayersPrinted)
{
    const std::string failed = RunOwnTests("DISABLED_PlayerHarnessSample.FailsAfterARun");
    const std::size_t own = failed.find("the sample's own failure");
    ASSERT_NE(own, std::string::npos) << failed;
    const std::size_t run = failed.find("The player's run `vemta-player --data " + DemoDataFolder() +
                                            " --headless --fixed-clock --frames 2` exited with status 0. Its output:\n",
                                        own);
    EXPECT_NE(run, std::string::npos) << failed;
    EXPECT_NE(failed.find(kLastLine, run), std::string::npos) << failed;
    EXPECT_NE(failed.find("[  FAILED  ] DISABLED_PlayerHarnessSample.FailsAfterARun"), std::string::npos) << failed;

    const std::string passed = RunOwnTests("DISABLED_PlayerHarnessSample.PassesAfterARun");
    EXPECT_NE(passed.find("[       OK ] DISABLED_PlayerHarnessSample.PassesAfterARun"), std::string::npos) << passed;
    EXPECT_EQ(passed.find("The player's run"), std::string::npos) << passed;
}

TEST(PlayerHarness, ALongOutputIsShownByItsLastLines)
{
    std::string log;
    for (int line = 0; line < 2000; ++line)
        log += "line " + std::to_string(line) + "\n";
    struct Case
    {
        std::size_t characters;
        std::string shown;
    };
    const Case cases[] = {
        {log.size(), log},
        {20, "[1998 earlier lines left out]\nline 1998\nline 1999\n"},
        {15, "[1999 earlier lines left out]\nline 1999\n"},
        {10, "[1999 earlier lines left out]\nline 1999\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TailOf(log, c.characters), c.shown) << c.characters;
}

// Each wait is given far longer than the run takes: it must end with the player, not with its time.
TEST(PlayerHarness, WaitsEndOnceThePlayerHasEnded)
{
    const double kLongWait = 600.0;
    PlayerProcess player(kShortRun);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(player.WaitForOutput("a line the player never prints", kLongWait));
    EXPECT_FALSE(player.WaitUntil([] { return false; }, kLongWait));
    EXPECT_FALSE(player.IsRunning());
    EXPECT_NE(player.Output().find(kLastLine), std::string::npos) << "the output read to its end";
    EXPECT_EQ(player.Finish(kLongWait).exitCode, 0);

    if (!VirtualDesktop::Missing())
    {
        VirtualDesktop desktop;
        ASSERT_TRUE(desktop.IsRunning());
        EXPECT_EQ(desktop.FindWindow("Vemta Player", kLongWait, [&] { return player.IsRunning(); }), "");
    }
    EXPECT_LT(SecondsSince(start), kLongWait / 2);
}

TEST(PlayerHarness, AnAddressSanitizerOptionIsAddedToThoseOfTheTestRun)
{
    const char* saved = std::getenv("ASAN_OPTIONS");
    const std::string restore = saved ? saved : "";
    struct Case
    {
        const char* testRun;  // null: none set
        std::string entry;
    };
    const Case cases[] = {
        {nullptr, "ASAN_OPTIONS=detect_leaks=0"},
        {"", "ASAN_OPTIONS=detect_leaks=0"},
        {"suppressions=/x/asan.supp:detect_leaks=1", "ASAN_OPTIONS=suppressions=/x/asan.supp:detect_leaks=1:detect_leaks=0"},
    };
    for (const Case& c : cases)
    {
        if (c.testRun)
            setenv("ASAN_OPTIONS", c.testRun, 1);
        else
            unsetenv("ASAN_OPTIONS");
        EXPECT_EQ(WithAddressSanitizerOption("detect_leaks=0"), c.entry);
    }
    if (saved)
        setenv("ASAN_OPTIONS", restore.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}
