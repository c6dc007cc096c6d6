#pragma once
// Start-up and shutdown of the embedded managed runtime: search paths, the root domain, the
// engine's internal calls, the platform-assembly test, and the installation of the runtime as
// the engine's scripting start-up hook.

#include <string>
#include <vector>

// False when the runtime refused to create the root domain.
bool InitializeMonoRuntime(const std::vector<std::string>& searchPaths, const std::string& configDirectory);
void CleanupMonoRuntime();
bool IsMonoRuntimeRunning();

void SetupScriptingSecurity();
bool IsPlatformAssemblyPath(const char* path);
bool IsPlatformDirectory(const std::string& directory);
void set_socket_security_enabled(int enabled);

// Makes InitializeScriptingRuntime/ShutdownScriptingRuntime of the start-up start this runtime.
void InstallMonoStartupHook();
