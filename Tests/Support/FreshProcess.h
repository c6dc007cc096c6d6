#pragma once
// Test support: runs part of a test in a fresh copy of the test program, for bodies that need a
// process of their own that was never forked from this one (a forked child of a process that has
// used GL waits forever for driver threads that exist only in the parent).
//
// The program is started again with --gtest_filter naming the current test and
// VEMTA_FRESH_PROCESS_CALL naming the call; the re-run test skips the calls before it, runs that
// body directly with its standard output going back to the parent, and exits with its status.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Tests/Support/ChildProcess.h"

extern char** environ;

namespace FreshProcessDetail
{
// Numbers the calls within one run of one test (a repeated or shuffled run numbers them anew).
class CallCounter : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { next = 0; }
    int next = 0;
};

inline int NextCallIndex()
{
    static CallCounter* counter = [] {
        CallCounter* created = new CallCounter;  // owned by the listener list
        ::testing::UnitTest::GetInstance()->listeners().Append(created);
        return created;
    }();
    return counter->next++;
}
}  // namespace FreshProcessDetail

// The body's exit code (or the status it passes to exit()) and its standard output, as with
// RunInChildProcess.
inline ChildProcessResult RunInFreshProcess(const std::function<int()>& body)
{
    const int index = FreshProcessDetail::NextCallIndex();
    ChildProcessResult result;

    if (const char* wanted = std::getenv("VEMTA_FRESH_PROCESS_CALL"))
    {
        // The re-run program: only the asked-for call runs; its output goes to the given descriptor.
        int wantedIndex = -1, outputFd = -1;
        if (std::sscanf(wanted, "%d:%d", &wantedIndex, &outputFd) != 2 || index != wantedIndex)
            return result;
        std::fflush(stdout);
        dup2(outputFd, 1);
        close(outputFd);
        const int exitCode = body();
        std::fflush(nullptr);
        _exit(exitCode);
    }

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;
    fcntl(pipeEnds[1], F_SETFD, 0);  // the write end reaches the child

    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    self[length > 0 ? length : 0] = '\0';
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = "--gtest_filter=";
    filter += std::string(test->test_suite_name()) + "." + test->name();
    std::string call = "VEMTA_FRESH_PROCESS_CALL=" + std::to_string(index) + ":" + std::to_string(pipeEnds[1]);

    std::vector<char*> argv = {self, &filter[0], nullptr};
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e)
        envp.push_back(*e);
    envp.push_back(&call[0]);
    envp.push_back(nullptr);

    // The re-run test's own report and the failures of the calls it skips go nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
