// Test program that hosts one managed runtime for all its tests: the runtime starts once per
// process and cannot start again after it was cleaned up. Start-up and shutdown cases run the
// program again as a child process with VEMTA_MONO_CHILD naming the case.

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoTestEnvironment.h"

#include <cstdlib>

int RunMonoChildScenario(const char* scenario);

int main(int argc, char** argv)
{
    if (const char* scenario = getenv("VEMTA_MONO_CHILD"))
        return RunMonoChildScenario(scenario);
    return RunTestsWithMonoRuntime(argc, argv);
}
