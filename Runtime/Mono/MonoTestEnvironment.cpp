/*
 * Sets up what tests with managed code need: the folder of built assemblies, the runtime, the
 * class registry and a loaded MonoManager. The class registration must come before
 * LoadTestAssemblies, which produces the manager by its class ID.
 */
#include "Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/File.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string ManagedTestFolder()
{
    if (const char* folder = getenv("VEMTA_MANAGED_DIR"))
        return folder;
    char path[PATH_MAX];
    // readlink does not terminate its result, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "Managed";
    std::string executable(path, static_cast<size_t>(length));
    // Two path parts are cut off: "/build/tests/run" gives "/build/tests", then "/build", and the
    // result is "/build/Managed".
    std::string directory = executable.substr(0, executable.rfind('/'));
    return directory.substr(0, directory.rfind('/')) + "/Managed";
}

bool StartMonoRuntimeForTests()
{
    const std::string folder = ManagedTestFolder();
    return InitializeMonoRuntime({folder}, folder);
}

void RegisterMonoTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Object::SetMaxClassID(200);
    RegisterClass_MonoManager();
    RegisterClass_MonoBehaviour();
    RegisterClass_MonoScript();
    Object::InitializeClassRegistry();
}

MonoManager* LoadTestAssemblies(const std::vector<std::string>& assemblyNames, int* reloadResult)
{
    // An existing manager is returned as it is: the names passed are then ignored and reloadResult
    // is not written.
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager != nullptr)
        return manager;
    manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
    GetManagerTable().managers[ManagerTable::kMonoManager] = manager;
    manager->GetAssemblyNames() = assemblyNames;
    const std::string folder = ManagedTestFolder();
    const std::string previousBase = GetCurrentDirectory();
    // The reload runs with the parent of the managed folder as current directory, "/build" for
    // "/build/Managed", and the previous directory is put back afterwards.
    SetCurrentDirectory(folder.substr(0, folder.rfind('/')));
    const int result = manager->ReloadAssemblies(manager->GetAvailableAssemblyMask());
    SetCurrentDirectory(previousBase);
    if (reloadResult != nullptr)
        *reloadResult = result;
    return manager;
}

MonoManager* LoadTestAssemblies()
{
    return LoadTestAssemblies({"VemtaEngine.dll", "", "Assembly-CSharp.dll"}, nullptr);
}
