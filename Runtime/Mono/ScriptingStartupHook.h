#pragma once
// What start-up and shutdown ask of the scripting runtime: start it with its assembly folders
// (creating the root domain and registering the internal calls), and shut it down at the end.
// Until the scripting bridge installs the runtime's own, the default starts nothing, reports once
// that no scripts are loaded and succeeds; tests install failing or recording versions.

#include <string>
#include <vector>

class ScriptingStartupHook
{
public:
    virtual ~ScriptingStartupHook() {}

    // False when the root domain cannot be created.
    virtual bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders,
                                            const std::string& configFolder, int flags,
                                            const std::string& extra);
    virtual void ShutdownScriptingRuntime() {}
};

ScriptingStartupHook& GetScriptingStartupHook();
// Null restores the default. The hook is not owned.
void SetScriptingStartupHook(ScriptingStartupHook* hook);

// The engine's calls; they forward to the installed hook.
bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder,
                                int flags, const std::string& extra);
void ShutdownScriptingRuntime();
