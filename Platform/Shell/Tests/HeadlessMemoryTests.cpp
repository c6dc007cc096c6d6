// A headless player draws into an off-screen surface, whose swap hands nothing to the GL driver:
// unless the frame is finished there, the software renderer keeps every frame's commands and a
// long run grows without end.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// The peak resident memory of one player run in KB, or -1 when it did not end cleanly (then `ending`
// says how it ended).
long PeakResidentKilobytes(const std::vector<std::string>& arguments, std::string& ending)
{
    TempFolder home("vemta-player-home");
    const std::string player = PlayerPath();
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        setenv("HOME", home.Path().c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(player.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    {
        ending = "the player could not be started or waited for";
        return -1;
    }
    if (WIFSIGNALED(status))
    {
        ending = "the player was ended by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        ending = "the player exited with status " + std::to_string(WEXITSTATUS(status));
        return -1;
    }
    return usage.ru_maxrss;
}
}  // namespace

TEST(HeadlessPlayer, ALongRunHoldsNoMoreMemoryThanAShortOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers hold freed memory back on purpose";
#endif
    for (const char* api : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GLES ") + api);
        std::string ending;
        const auto run = [&](const char* frames) {
            return PeakResidentKilobytes(
                {"--data", DemoDataFolder(), "--headless", "--gles", api, "--fixed-clock", "--frames", frames}, ending);
        };
        const long shortRun = run("150");
        ASSERT_GT(shortRun, 0) << "150 frames: " << ending;
        const long longRun = run("900");
        ASSERT_GT(longRun, 0) << "900 frames: " << ending;
        // Unfinished frames cost the demo 90 KB or more each: tens of megabytes over this difference.
        EXPECT_LT(longRun - shortRun, 8 * 1024) << shortRun << " KB after 150 frames, " << longRun << " KB after 900";
    }
}
