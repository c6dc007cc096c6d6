#pragma once
// What device and system the player runs on and where its folders are. Values that cannot change
// while the process runs are computed on first use and kept.

#include <string>

// The device generation from the machine identifier (0 for a device the table does not know),
// unless the player was told which generation to report.
int GetDeviceGeneration();
// The generations scripts know, 0 .. 9.
bool IsKnownDeviceGeneration(long long value);
// Start-up (the player's --generation): report this generation whatever the machine is.
void SetReportedDeviceGeneration(int generation);
std::string GetSystemVersion();
std::string GetSystemName();
// "<system name> <system version>".
std::string GetOperatingSystem();
int GetProcessorCount();
int GetSystemLanguage();
// The layer a new game object gets when it is reset.
int GetDefaultLayer();
// The folder that holds the data folder "Data"; by default the executable's folder.
std::string GetBundlePath();
// The user's documents and caches folders for this application, made when missing.
std::string GetDocumentsDirectory();
std::string GetCachesDirectory();

// Start-up: the bundle folder from the command line or the data folder's location.
void SetBundlePath(const std::string& path);
// Tests: the machine identifier the device reports (null: the host's); the generation is computed
// afresh at its next query.
void SetDeviceMachineNameForTesting(const char* machineName);
