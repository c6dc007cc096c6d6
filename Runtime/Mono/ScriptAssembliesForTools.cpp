/*
 * Starts the managed runtime for tools that write script objects without the full program.
 * LoadScriptAssembliesForTools has to succeed first: it makes sure a MonoManager exists, fills its
 * assembly list and reloads from disk. The two ForWriting functions then refresh single scripts
 * and behaviours, and leave objects of other types untouched.
 */
#include "Runtime/Mono/ScriptAssembliesForTools.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Utilities/File.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

namespace
{
const char kEngineAssembly[] = "VemtaEngine.dll";

std::vector<std::string> ScriptAssemblyNames(const std::string& managedFolder)
{
    std::vector<std::string> names;
    // A folder that can't be opened gives an empty list, not an error.
    if (DIR* folder = opendir(managedFolder.c_str()))
    {
        while (dirent* entry = readdir(folder))
        {
            // The size test keeps compare in range and drops a file named just ".dll". The engine
            // assembly is left out because the caller puts it first.
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0 && name != kEngineAssembly)
                names.push_back(name);
        }
        closedir(folder);
    }
    // readdir promises no order, so sorting keeps the assembly positions the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}
}

bool HasScriptAssemblies(const std::string& managedFolder)
{
    return IsFileCreated(managedFolder + "/" + kEngineAssembly);
}

bool LoadScriptAssembliesForTools(const std::string& managedFolder, std::string& error)
{
    if (!HasScriptAssemblies(managedFolder))
    {
        error = managedFolder + " holds no " + kEngineAssembly;
        return false;
    }
    if (!IsMonoRuntimeRunning() && !InitializeMonoRuntime({managedFolder}, managedFolder))
    {
        error = "the managed runtime did not start";
        return false;
    }
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
    {
        manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID));
        GetManagerTable().managers[ManagerTable::kMonoManager] = manager;
    }
    // This is the manager's own list, so it is changed in place, before the reload reads it.
    std::vector<std::string>& names = manager->GetAssemblyNames();
    names = {kEngineAssembly, ""};
    for (const std::string& name : ScriptAssemblyNames(managedFolder))
        names.push_back(name);

    // The manager reads "Managed/<name>" below the current folder.
    const std::string previous = GetCurrentDirectory();
    // "/data/Managed" makes "/data" current; a bare "Managed" has no slash and keeps ".".
    const std::size_t slash = managedFolder.rfind('/');
    SetCurrentDirectory(slash == std::string::npos ? std::string(".") : managedFolder.substr(0, slash));
    const int result = manager->ReloadAssemblies(manager->GetAvailableAssemblyMask());
    // Restored before the result is tested, so a failed reload also leaves the process in its
    // former folder.
    SetCurrentDirectory(previous);
    if (result != MonoManager::kReloadSucceeded)
    {
        error = "the assemblies of " + managedFolder + " could not be loaded";
        return false;
    }
    // The files written refer to objects of other files, which the tool does not load.
    SetScriptFieldsKeepUnresolvedReferences(true);
    return true;
}

void PrepareScriptObjectForWriting(Object& object)
{
    if (MonoScript* script = dynamic_cast<MonoScript*>(&object))
        script->Rebuild();
}

void RenewScriptInstanceForWriting(Object& object)
{
    if (MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(&object))
        behaviour->RebuildScriptInstance(nullptr);
}
