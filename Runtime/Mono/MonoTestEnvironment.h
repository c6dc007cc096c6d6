#pragma once
// For test programs that run managed code: where the built assemblies are, a program entry that
// starts the runtime once for all tests, and loading the engine and test-script assemblies through
// a MonoManager.

#include <string>
#include <vector>

class MonoManager;

// VEMTA_MANAGED_DIR when set, else the "Managed" folder next to the folder of the test program.
std::string ManagedTestFolder();

// Starts the runtime with the managed folder as its search path; false when it refused.
bool StartMonoRuntimeForTests();

// Registers the scripting classes (MonoManager, MonoBehaviour, MonoScript and their bases) once
// and rebuilds the class registry.
void RegisterMonoTestClasses();

// A MonoManager in manager slot 5 with the given assembly names (default "VemtaEngine.dll", a
// placeholder, "Assembly-CSharp.dll"), reloaded from ManagedTestFolder(). Later calls reuse it and
// load nothing again (assemblies load once per process).
MonoManager* LoadTestAssemblies();
MonoManager* LoadTestAssemblies(const std::vector<std::string>& assemblyNames, int* reloadResult);

#ifdef GTEST_API_
#include <cstdio>
// The whole main() of a test program that runs managed code (include gtest before this header).
// The runtime's shutdown waits for its threads; the process ends with the tests instead.
inline int RunTestsWithMonoRuntime(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!StartMonoRuntimeForTests())
    {
        fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
#endif
