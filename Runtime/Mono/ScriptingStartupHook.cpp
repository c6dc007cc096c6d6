/*
 * Forwards the engine's requests to start and shut down scripting to one process-wide hook. The
 * hook pointer begins at a built-in default object and returns there when null is set, so the
 * forwarding functions dereference it without a check. An installed hook must outlive its
 * installation, since only its address is kept.
 */
#include "Runtime/Mono/ScriptingStartupHook.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
ScriptingStartupHook gDefaultScriptingStartupHook;
ScriptingStartupHook* gScriptingStartupHook = &gDefaultScriptingStartupHook;
}

bool ScriptingStartupHook::InitializeScriptingRuntime(const std::vector<std::string>&, const std::string&, int,
                                                      const std::string&)
{
    // Success without a runtime lets start-up go on; false is kept for a root domain that cannot
    // be created.
    PrintConsole("No scripting runtime in this build: no scripts are loaded.\n");
    return true;
}

ScriptingStartupHook& GetScriptingStartupHook() { return *gScriptingStartupHook; }

void SetScriptingStartupHook(ScriptingStartupHook* hook)
{
    gScriptingStartupHook = hook != nullptr ? hook : &gDefaultScriptingStartupHook;
}

bool InitializeScriptingRuntime(const std::vector<std::string>& assemblyFolders, const std::string& configFolder,
                                int flags, const std::string& extra)
{
    return GetScriptingStartupHook().InitializeScriptingRuntime(assemblyFolders, configFolder, flags, extra);
}

void ShutdownScriptingRuntime() { GetScriptingStartupHook().ShutdownScriptingRuntime(); }
