// Test program for the script API: one managed runtime for all tests, the engine's class table and
// the managers that the bindings read, then the engine and test-script assemblies.

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoTestEnvironment.h"

#include <cstdio>

static void CreateTestManagers()
{
    const int slots[] = { ManagerTable::kPlayerSettings, ManagerTable::kInputManager, ManagerTable::kTagManager,
                          ManagerTable::kTimeManager, ManagerTable::kDelayedCallManager,
                          ManagerTable::kBuildSettings };
    ManagerTable& table = GetManagerTable();
    for (int slot : slots)
    {
        if (table.managers[slot] == nullptr && table.managerClassIDs[slot] != -1)
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
    }
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!StartMonoRuntimeForTests())
    {
        fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    InitializeEngine();
    InitializeEngineGraphics();
    CreateTestManagers();
    if (LoadTestAssemblies() == nullptr || GetMonoManager().GetAssemblyImage(2) == nullptr)
    {
        fprintf(stderr, "The test assemblies could not be loaded.\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
