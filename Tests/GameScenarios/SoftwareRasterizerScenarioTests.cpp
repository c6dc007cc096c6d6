// The software rasterizer draws on the drawing thread unless the user asks for threads, in a window
// as well as off-screen. A driver thread can unlock a finished scene's fence after the drawing thread
// freed it; here its threads signal late (RasterizerThreadHooks.c) and freed blocks are kept and
// compared (FreedBlockWatch.c), so that the late write shows whenever a rasterizer thread runs, and
// never without one.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/WindowScenarios/VirtualDesktop.h"

namespace
{
// A value that glibc's putenv takes as "remove the variable": the run gets the user's default.
const char* const kThreadsUnset = "LP_NUM_THREADS";

std::string TestsFolder()
{
    return BuildFolder() + "/tests";
}

std::string ThreadHooks()
{
    return TestsFolder() + "/libvemta-rasterizer-thread-hooks.so";
}

// The number that follows the text in the output, or -1 when the text is not there.
long NumberAfter(const std::string& output, const std::string& text)
{
    const std::size_t at = output.rfind(text);
    return at == std::string::npos ? -1 : std::atol(output.c_str() + at + text.size());
}

struct FrameRun
{
    int exitCode = -1;
    std::string output;
};

// The frame loop with both preloads and the rasterizer setting given ("" leaves it unset).
FrameRun RunFlushedFrames(const std::string& threads, int frames)
{
    const std::string setting = threads.empty() ? "-u LP_NUM_THREADS" : "LP_NUM_THREADS=" + threads;
    const std::string command = "env " + setting + " LD_PRELOAD='" + ThreadHooks() + " " + TestsFolder() +
                                "/libvemta-freed-block-watch.so' '" + TestsFolder() + "/vemta-flushed-draw-frames' " +
                                std::to_string(frames) + " 2>&1";
    FrameRun run;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            run.output.append(buffer, n);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}
}  // namespace

TEST(SoftwareRasterizer, PlayerStartsNoRasterizerThreadUnlessTheUserSetsACount)
{
    struct Case
    {
        const char* setting;
        bool windowed;
        long threads;
    };
    const Case cases[] = {{kThreadsUnset, false, 0}, {"LP_NUM_THREADS=2", false, 2}, {kThreadsUnset, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting) + (c.windowed ? " in a window" : " headless"));
        std::unique_ptr<VirtualDesktop> desktop;
        std::vector<std::string> environment = {c.setting, "LD_PRELOAD=" + ThreadHooks(), "LATE_BROADCAST_US=0"};
        if (c.windowed)
        {
            if (VirtualDesktop::Missing())
                continue;
            desktop.reset(new VirtualDesktop);
            ASSERT_TRUE(desktop->IsRunning());
            environment.push_back("DISPLAY=" + desktop->DisplayName());
        }
        const PlayerRun run = RunPlayer({"--data", DemoDataFolder(), c.windowed ? "--window" : "--headless",
                                         "--fixed-clock", "--frames", "3"},
                                        environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.find("window cannot open"), std::string::npos);
        EXPECT_EQ(NumberAfter(run.errors, "rasterizer threads started: "), c.threads);
    }
}

TEST(SoftwareRasterizer, LateFenceSignalsChangeNoFreedBlockWithoutRasterizerThreads)
{
    // 1000 frames of four flushed scenes take a few seconds. With one rasterizer thread the late
    // unlock lands in a freed fence about a hundred times over them, on a busy machine too.
    const int frames = 1000;
    struct Case
    {
        const char* threads;
        bool changes;
    };
    const Case cases[] = {{"", false}, {"1", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("LP_NUM_THREADS=") + c.threads);
        const FrameRun run = RunFlushedFrames(c.threads, frames);
        EXPECT_EQ(run.exitCode, 0) << TailOf(run.output, 2000);
        EXPECT_NE(run.output.find("drew " + std::to_string(frames) + " frames"), std::string::npos);
        const long changed = NumberAfter(run.output, "freed blocks changed after free: ");
        ASSERT_GE(changed, 0) << TailOf(run.output, 2000);
        if (c.changes)
            EXPECT_GT(changed, 0) << TailOf(run.output, 2000);
        else
            EXPECT_EQ(changed, 0) << TailOf(run.output, 2000);
    }
}
