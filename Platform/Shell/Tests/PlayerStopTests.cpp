// The player never hangs on the way out: a crash in native code reports once and ends the process
// with its signal, and SIGINT or SIGTERM end it even while a script never returns. Every wait of
// these tests is bounded; a player that hangs is killed and fails the test.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"

namespace
{
const double kStartSeconds = 60.0;
const double kHangSeconds = 20.0;

std::vector<std::string> ScenarioArguments()
{
    return {"--data", BuildFolder() + "/data/player-tests", "--headless", "--fixed-clock"};
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

struct CrashCase
{
    const char* scenario;
    int signal;
    const char* report;
};

TEST(PlayerStop, ANativeCrashReportsOnceAndEndsWithItsSignal)
{
    const CrashCase cases[] = {
        {"NativeAbort", SIGABRT, "vemta-player: fatal signal SIGABRT (6); the player stops."},
        {"NativeFault", SIGSEGV, "vemta-player: fatal signal SIGSEGV (11); the player stops."},
    };
    for (const CrashCase& c : cases)
    {
        SCOPED_TRACE(c.scenario);
        PlayerProcess player(ScenarioArguments(), {std::string("VEMTA_PLAYER_SCENARIO=") + c.scenario});
        const PlayerRun& run = player.Finish(kHangSeconds);
        EXPECT_EQ(run.signal, c.signal) << run.output << run.errors;
        EXPECT_EQ(CountOf(run.errors, "fatal signal"), 1u) << run.errors;
        EXPECT_NE(run.errors.find(c.report), std::string::npos) << run.errors;
    }
}

class PlayerStopWhileScriptLoops : public ::testing::TestWithParam<int>
{
};

// The watchdog stops a player stuck in a script after its 0.4 s grace, and one stuck elsewhere only
// at its 10 s limit: ending well before 5 s shows the script was seen, with room for a loaded
// machine's scheduling and process teardown (which once took 1.7 s).
TEST_P(PlayerStopWhileScriptLoops, EndsByTheSignalWithoutWaitingOutTheLimit)
{
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer runs a signal's handler only once the thread it reached calls into the
    // sanitizer, which generated script code never does: the watchdog's sample of the main thread
    // never comes back, and a terminate signal that reached the main thread is never handled.
    GTEST_SKIP() << "the thread sanitizer holds signals back from a thread in generated script code";
#endif
    PlayerProcess player(ScenarioArguments(), {"VEMTA_PLAYER_SCENARIO=EndlessScript"});
    ASSERT_TRUE(player.WaitForOutput("the script never returns", kStartSeconds)) << player.Finish(1.0).errors;
    const auto sent = std::chrono::steady_clock::now();
    player.Signal(GetParam());
    const PlayerRun& run = player.Finish(kHangSeconds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(run.signal, GetParam()) << run.output << run.errors;
    EXPECT_NE(run.errors.find("did not reach the end of a frame"), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(IntAndTerm, PlayerStopWhileScriptLoops, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });
} // namespace
