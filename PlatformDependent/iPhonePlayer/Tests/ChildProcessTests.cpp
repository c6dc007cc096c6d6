// The forked-child helper the engine entry tests run start-up in: a child that calls exit() itself
// must end with its own status and must not run the exit handlers of the test program.

#include "Tests/Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
bool gInChild = false;

// Stands for a handler of the test program that must not run in a copy of it (the software GL
// driver's, which joins threads the child does not have, waits forever there).
void ParentExitHandler()
{
    if (gInChild)
        std::printf("parent handler ran\n");
}

TEST(RunInChildProcess, EndsWithTheBodysStatusWithoutTheParentsExitHandlers)
{
    static const bool registered = std::atexit(&ParentExitHandler) == 0;
    ASSERT_TRUE(registered);

    struct Case
    {
        const char* name;
        bool callsExit;
        int status;
    };
    const Case cases[] = {{"returns", false, 5}, {"calls exit", true, 3}};
    for (const Case& c : cases)
    {
        const ChildProcessResult result = RunInChildProcess([&c] {
            gInChild = true;
            std::printf("body\n");
            if (c.callsExit)
                std::exit(c.status);
            return c.status;
        });
        EXPECT_EQ(c.status, result.exitCode) << c.name;
        EXPECT_EQ("body\n", result.output) << c.name;
    }
}
} // namespace
