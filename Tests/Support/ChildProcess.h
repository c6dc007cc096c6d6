#pragma once
// Test support: runs part of a test in a forked child process, so that what it does to the process
// (start-up state, globals, exit calls) stays out of the test program.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

struct ChildProcessResult
{
    int exitCode = -1;   // -1 when the child did not exit by itself (or could not be started)
    std::string output;  // its standard output
};

// The child exits with what body answers, or with the status body passes to exit(); the exit
// handlers inherited from the parent do not run in the child.
inline ChildProcessResult RunInChildProcess(const std::function<int()>& body)
{
    ChildProcessResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(pipeEnds[1], 1);
        close(pipeEnds[0]);
        // When body calls exit() itself, this runs before the exit handlers the parent registered
        // (the child has none of the parent's threads: a handler that joins them, as the software GL
        // driver's does, would wait forever) and ends the child with body's status.
        on_exit([](int status, void*) {
            std::fflush(nullptr);
            _exit(status);
        }, nullptr);
        const int exitCode = body();
        std::fflush(stdout);
        _exit(exitCode);
    }
    close(pipeEnds[1]);
    if (child < 0)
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
