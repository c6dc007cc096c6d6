/*
 * Turns launch-time service calls into text lines appended to a local file of bounded size. The
 * analytics and rate-app functions build their line and pass it through RecordLaunchService to
 * RecordLine, which holds gRecordMutex from finding the path to updating the failure flag. The
 * folder and limit setters take the same mutex, so neither changes in the middle of a write.
 * Events are recorded whether or not a session was started.
 */
#include "Platform/Analytics/LaunchServices.h"

#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/LogAssert.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gRecordMutex;
std::string gRecordFolder;
std::size_t gRecordLimit = kDefaultLaunchServicesRecordLimit;
bool gAnalyticsSessionStarted = false;
// The records file could not be written, and that was said: later lines try again quietly.
bool gWriteFailureReported = false;

// Appends one line to the records file, first moving a file that the line would take past the
// limit aside (one previous file is kept). A file that cannot be written is reported once, until a
// line is written again.
void RecordLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    const std::string path = GetLaunchServicesRecordPath();
    const std::string::size_type slash = path.rfind('/');
    // A slash at position 0 means the file sits in the root, which needs no creating.
    if (slash != std::string::npos && slash > 0)
        CreateFolderAndParents(path.substr(0, slash));
    struct stat info;
    // The 1 counts the newline. With a limit of 200, a 175-byte file takes a 24-character line
    // (exactly 200), but a 25-character line moves the file aside first. A missing file fails stat
    // and skips the move.
    if (stat(path.c_str(), &info) == 0 && static_cast<std::size_t>(info.st_size) + line.size() + 1 > gRecordLimit)
        std::rename(path.c_str(), (path + ".1").c_str());
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        if (!gWriteFailureReported)
            ErrorString("Could not write the launch services records file '" + path + "'; it is tried again quietly.");
        gWriteFailureReported = true;
        return;
    }
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
    gWriteFailureReported = false;
}
} // namespace

void RecordLaunchService(const std::string& line)
{
    RecordLine(line);
}

LaunchServiceSettings& GetLaunchServiceSettings()
{
    static LaunchServiceSettings settings;
    return settings;
}

void SetLaunchServicesRecordFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    gRecordFolder = folder;
    // A failure in the new folder is reported afresh, even if the old folder's was already
    // reported.
    gWriteFailureReported = false;
}

void SetLaunchServicesRecordLimit(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    gRecordLimit = bytes;
}

// Must not lock gRecordMutex: RecordLine calls this while holding it, and a std::mutex locked
// twice by one thread can deadlock.
std::string GetLaunchServicesRecordPath()
{
    const std::string folder = gRecordFolder.empty() ? GetUserDataFolder() : gRecordFolder;
    return folder + "/launch-services.log";
}

void AnalyticsStartSession(const std::string& sessionKey)
{
    // An empty key also clears the flag of a session started earlier.
    gAnalyticsSessionStarted = !sessionKey.empty();
    if (!gAnalyticsSessionStarted)
    {
        ErrorString("Analytics session not started: no session key is set.");
        return;
    }
    RecordLaunchService("analytics session started");
}

bool AnalyticsIsSessionStarted()
{
    return gAnalyticsSessionStarted;
}

void AnalyticsRecordEvent(const std::string& eventName)
{
    RecordLaunchService("analytics event: " + eventName);
}

void AnalyticsRecordEvent(const std::string& eventName,
                          const std::vector<std::pair<std::string, std::string>>& parameters)
{
    std::string line = "analytics event: " + eventName + " {";
    bool first = true;
    for (const std::pair<std::string, std::string>& entry : parameters)
    {
        // The separator goes before each pair except the first, giving "{item=sword, price=3}",
        // and "{}" for an empty list.
        line += (first ? "" : ", ") + entry.first + "=" + entry.second;
        first = false;
    }
    RecordLaunchService(line + "}");
}

void RateAppApplicationLaunched()
{
    RecordLaunchService("rate-this-app: application launched");
}

void RateAppApplicationEnteredForeground()
{
    RecordLaunchService("rate-this-app: application entered foreground");
}
