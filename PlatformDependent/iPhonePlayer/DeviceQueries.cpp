/*
 * Answers what machine, system and folders the player runs with, from uname, the executable's path
 * and the user folders. The generation, the system strings and the bundle path are kept in globals
 * after their first query, and the setters change what later queries return. Start-up overrides
 * therefore belong before the first query, or callers may already hold the older value.
 */
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"

#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/LogAssert.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
const int kSystemLanguageCode = 40;

struct DeviceGenerationEntry
{
    const char* identifier;
    int generation;
};
// In the order the identifiers are compared.
const DeviceGenerationEntry kDeviceGenerations[] = {
    {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPhone3,1", 8}, {"iPod1,1", 4},
    {"iPod2,1", 5},   {"iPod3,1", 6},   {"iPod4,1", 9},   {"iPad1,1", 7},
};

// Must stay the highest generation in the table above, since IsKnownDeviceGeneration refuses
// anything beyond it.
const int kHighestDeviceGeneration = 9;

// The machine names a desktop's kernel gives: generation 0 as any model the table does not know,
// but expected on a desktop, so nothing is said about them.
const char* const kDesktopMachines[] = {"x86_64", "i386", "i486", "i586", "i686", "aarch64", "armv7l", "armv8l",
                                        "ppc64le", "riscv64", "s390x"};

bool IsDesktopMachine(const std::string& machine)
{
    for (const char* desktop : kDesktopMachines)
    {
        if (machine == desktop)
            return true;
    }
    return false;
}

bool gDeviceGenerationComputed = false;
int gDeviceGeneration = 0;
bool gMachineNameOverridden = false;
std::string gMachineNameOverride;

// Empty means not read yet. When uname fails they stay empty, so the next query tries again.
std::string gSystemVersion;
std::string gSystemName;

std::mutex gBundlePathMutex;
std::string gBundlePath;

std::string MachineName()
{
    if (gMachineNameOverridden)
        return gMachineNameOverride;
    utsname host;
    if (uname(&host) != 0)
        return "";
    return host.machine;
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it. "/opt/game/player" gives
    // "/opt/game", "/player" gives "/", and a failed read gives the current folder.
    ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        return ".";
    if (slash == path)
        return "/";
    *slash = '\0';
    return path;
}
}

// Takes a long long so that a number too large for int is refused here instead of being narrowed
// into the range first.
bool IsKnownDeviceGeneration(long long value) { return value >= 0 && value <= kHighestDeviceGeneration; }

void SetReportedDeviceGeneration(int generation)
{
    // Marking the value as computed keeps GetDeviceGeneration from consulting the table.
    // SetDeviceMachineNameForTesting clears the mark and so drops this value.
    gDeviceGenerationComputed = true;
    gDeviceGeneration = generation;
}

int GetDeviceGeneration()
{
    if (gDeviceGenerationComputed)
        return gDeviceGeneration;
    // Set before the lookup, so an unknown machine is reported once and not at each query.
    // "iPhone3,1" gives 8, "x86_64" gives 0 silently, and a name in neither list gives 0 with the
    // console line.
    gDeviceGenerationComputed = true;

    std::string machine = MachineName();
    gDeviceGeneration = 0;
    bool recognized = false;
    for (const DeviceGenerationEntry& entry : kDeviceGenerations)
    {
        if (machine == entry.identifier)
        {
            gDeviceGeneration = entry.generation;
            recognized = true;
            break;
        }
    }
    if (!recognized && !IsDesktopMachine(machine))
        PrintConsole("UNRECOGNIZED device generation: %s\n", machine.c_str());
    return gDeviceGeneration;
}

std::string GetSystemVersion()
{
    if (gSystemVersion.empty())
    {
        utsname host;
        if (uname(&host) == 0)
            gSystemVersion = host.release;
    }
    return gSystemVersion;
}

std::string GetSystemName()
{
    if (gSystemName.empty())
    {
        utsname host;
        if (uname(&host) == 0)
            gSystemName = host.sysname;
    }
    return gSystemName;
}

std::string GetOperatingSystem()
{
    return GetSystemName() + " " + GetSystemVersion();
}

int GetProcessorCount()
{
    return 1;
}

int GetSystemLanguage()
{
    return kSystemLanguageCode;
}

int GetDefaultLayer()
{
    return 0;
}

std::string GetBundlePath()
{
    // The lock spans both the test and the fill, and the path is returned as a copy, so a later
    // SetBundlePath cannot change a string already handed out.
    std::lock_guard<std::mutex> lock(gBundlePathMutex);
    if (gBundlePath.empty())
        gBundlePath = ExecutableFolder();
    return gBundlePath;
}

void SetBundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(gBundlePathMutex);
    // An empty path brings back the default: the next GetBundlePath fills in the executable's
    // folder.
    gBundlePath = path;
}

std::string GetDocumentsDirectory()
{
    // The folder is made at each call, so one deleted while the player runs comes back at the next
    // query.
    std::string folder = GetUserDataFolder() + "/Documents";
    CreateFolderAndParents(folder);
    return folder;
}

std::string GetCachesDirectory()
{
    std::string folder = GetUserCachesFolder();
    CreateFolderAndParents(folder);
    return folder;
}

void SetDeviceMachineNameForTesting(const char* machineName)
{
    // Only null restores the host's name; an empty string is an override like any other.
    gMachineNameOverridden = machineName != nullptr;
    gMachineNameOverride = machineName != nullptr ? machineName : "";
    gDeviceGenerationComputed = false;
}
