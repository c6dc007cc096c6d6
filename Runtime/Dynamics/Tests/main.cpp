// Test program for the physics integration: the engine's class table with the physics kit started
// by the class callbacks, the managers physics reads, one managed runtime with the engine and
// test-script assemblies for the script cases. Cases that need a process of their own (the kit
// refused at start-up) run as death tests in a fresh copy of this program.

#include <gtest/gtest.h>

#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoManager.h"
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
    RegisterPhysicsTestClasses();
    InitializeEngine();
    InitializeEngineGraphics();
    CreatePhysicsTestManagers();
    if (LoadTestAssemblies() == nullptr || GetMonoManager().GetAssemblyImage(2) == nullptr)
    {
        std::fprintf(stderr, "The test assemblies could not be loaded.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
