// The player run on the data folder written from Fixtures/ScriptedPlayer, whose script
// (Managed/PlayerTests) plays the scenario the test names: what scripts see of the played folder,
// the native entry points and plug-in messages they reach, and level loads under the fixed clock.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"

namespace
{
std::string ScenarioDataFolder()
{
    return BuildFolder() + "/data/player-tests";
}

PlayerRun RunScenario(const std::string& scenario, int frames)
{
    return RunPlayer({"--data", ScenarioDataFolder(), "--headless", "--fixed-clock", "--frames", std::to_string(frames)},
                     {"VEMTA_PLAYER_SCENARIO=" + scenario});
}

// Where each text starts in the output, in order; false (naming it) from the first one missing.
bool FindInOrder(const std::string& output, const std::vector<std::string>& texts, std::string& missing)
{
    std::size_t from = 0;
    for (const std::string& text : texts)
    {
        const std::size_t at = output.find(text, from);
        if (at == std::string::npos)
        {
            missing = text;
            return false;
        }
        from = at + text.size();
    }
    return true;
}

// The frame number logged after the text, or -1.
int FrameAfter(const std::string& output, const std::string& text)
{
    const std::size_t at = output.find(text);
    int frame = -1;
    if (at == std::string::npos || std::sscanf(output.c_str() + at + text.size(), "%d", &frame) != 1)
        return -1;
    return frame;
}

TEST(PlayerScenario, ScriptsSeeThePlayedDataFolder)
{
    const PlayerRun run = RunScenario("DataPath", 2);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("dataPath: " + ScenarioDataFolder() + "/Data\n"), std::string::npos) << run.output;
}

TEST(PlayerScenario, ScriptsReachTheNativeEntryPointsByName)
{
    const PlayerRun run = RunScenario("NativeEntryPoints", 2);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    std::string missing;
    EXPECT_TRUE(FindInOrder(run.output, {"scripted analytics event\n", "peer id: '', session mode 0\n"}, missing))
        << "missing: " << missing << "\n" << run.output;
    EXPECT_EQ(run.output.find("EntryPointNotFoundException"), std::string::npos) << run.output;
}

// The delivery step comes after the scripts' Update pass: messages queued from a script's Start
// arrive in the same frame.
TEST(PlayerScenario, QueuedPluginMessagesReachTheScriptsMethods)
{
    const PlayerRun run = RunScenario("PluginMessages", 3);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const int queued = FrameAfter(run.output, "queued plug-in messages at frame ");
    ASSERT_GE(queued, 0) << run.output;
    const std::string next = std::to_string(queued);
    std::string missing;
    EXPECT_TRUE(FindInOrder(run.output,
                            {"received 'from another thread' at frame " + next + "\n",
                             "received 'second' at frame " + next + "\n",
                             "SendMessage: object PlayerScenario does not have receiver for function NoSuchMethod!\n",
                             "SendMessage: object Nobody not found!\n"},
                            missing))
        << "missing: " << missing << "\n" << run.output;
    EXPECT_EQ(run.output.find("received 'unheard'"), std::string::npos) << run.output;
}

// Under the fixed clock a queued load is finished when the next frame's scripts run, however slow
// the loading thread is, and two runs log the same, frame for frame.
TEST(PlayerScenario, AsynchronousLoadsFinishInTheNextFrameAndRunsRepeatExactly)
{
#if defined(__SANITIZE_THREAD__)
    // The collector stops the world by signalling every runtime thread and waiting, with its
    // allocation lock held, for each to answer. The thread sanitizer hands a signal to a thread only
    // once the thread returns from the call it sits in, unless the sanitizer counts that call as
    // blocking, which a mutex lock is not. When a level load collects while the runtime's finalizer
    // thread waits on that allocation lock, the finalizer never answers and the collection waits
    // forever (the loading thread, waiting on a semaphore, has answered and sits in the collector's
    // suspend handler). The engine's own threads take no part. Between one player run in a hundred
    // and one in ten hangs, the more the busier the machine.
    GTEST_SKIP() << "the thread sanitizer holds back the collector's stop signal from a thread waiting on the "
                    "collector's lock, which deadlocks a collection at random";
#endif
    const PlayerRun first = RunScenario("LoadLevels", 8);
    const PlayerRun second = RunScenario("LoadLevels", 8);
    EXPECT_EQ(first.exitCode, 0) << first.output << first.errors;
    EXPECT_EQ(second.exitCode, 0) << second.output << second.errors;

    for (int level = 1; level <= 2; ++level)
    {
        SCOPED_TRACE(level);
        const int queued = FrameAfter(first.output, "queued level " + std::to_string(level) + " at frame ");
        ASSERT_GE(queued, 0) << first.output;
        const std::string name = level == 1 ? "Garden" : "Courtyard";
        const std::string loaded = "level " + std::to_string(level) + " (" + name + ") loaded at frame ";
        EXPECT_EQ(queued + 1, FrameAfter(first.output, loaded)) << first.output;
        EXPECT_EQ(queued + 1, FrameAfter(first.output, "OnLevelWasLoaded " + std::to_string(level) + " at frame "))
            << first.output;
    }
    EXPECT_EQ(first.output, second.output);
}
TEST(PlayerScenario, ScriptsDrawTheSameRandomNumbersOnTheFixedClock)
{
    const PlayerRun first = RunScenario("RandomValues", 2);
    const PlayerRun second = RunScenario("RandomValues", 2);
    ASSERT_NE(first.output.find("random values: "), std::string::npos) << first.output << first.errors;
    EXPECT_EQ(first.output, second.output);
}
}  // namespace
