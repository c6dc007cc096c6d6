// The start-up tests run with the managed runtime started, as the engine entry block starts it
// before the engine: the scripting manager that start-up creates then finds a running runtime.
// Scenarios that start the player run in fresh copies of this program (see StartupTestSupport.h),
// which start the runtime again.

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoTestEnvironment.h"

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    if (!StartMonoRuntimeForTests())
    {
        std::fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
