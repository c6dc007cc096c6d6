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
bool gVelvoriaInitialized = false;
bool gVelvoriaOverlayShown = false;
VelvoriaDelegate* gVelvoriaDelegate = nullptr;

// Appends one line to the records file, first moving a file that the line would take past the
// limit aside (one previous file is kept); a file that cannot be written is reported once per call.
void Record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    const std::string path = GetLaunchServicesRecordPath();
    const std::string::size_type slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        CreateFolderAndParents(path.substr(0, slash));
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && static_cast<std::size_t>(info.st_size) + line.size() + 1 > gRecordLimit)
        std::rename(path.c_str(), (path + ".1").c_str());
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr)
    {
        ErrorString("Could not write the launch services records file '" + path + "'.");
        return;
    }
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}
} // namespace

LaunchServiceSettings& GetLaunchServiceSettings()
{
    static LaunchServiceSettings settings;
    return settings;
}

void SetLaunchServicesRecordFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    gRecordFolder = folder;
}

void SetLaunchServicesRecordLimit(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(gRecordMutex);
    gRecordLimit = bytes;
}

std::string GetLaunchServicesRecordPath()
{
    const std::string folder = gRecordFolder.empty() ? GetUserDataFolder() : gRecordFolder;
    return folder + "/launch-services.log";
}

void AnalyticsStartSession(const std::string& sessionKey)
{
    gAnalyticsSessionStarted = !sessionKey.empty();
    if (!gAnalyticsSessionStarted)
    {
        ErrorString("Analytics session not started: no session key is set.");
        return;
    }
    Record("analytics session started");
}

bool AnalyticsIsSessionStarted()
{
    return gAnalyticsSessionStarted;
}

void AnalyticsRecordEvent(const std::string& eventName)
{
    Record("analytics event: " + eventName);
}

void AnalyticsRecordEvent(const std::string& eventName,
                          const std::vector<std::pair<std::string, std::string>>& parameters)
{
    std::string line = "analytics event: " + eventName + " {";
    bool first = true;
    for (const std::pair<std::string, std::string>& entry : parameters)
    {
        line += (first ? "" : ", ") + entry.first + "=" + entry.second;
        first = false;
    }
    Record(line + "}");
}

void Velvoria::initializeWithProductKey(const std::string& productKey, const std::string& secret,
                                        const std::string& displayName, const std::map<std::string, std::string>&,
                                        VelvoriaDelegate* delegate)
{
    if (productKey.empty() || secret.empty())
    {
        ErrorString("Social overlay not initialised: the product key or secret is not set.");
        return;
    }
    gVelvoriaInitialized = true;
    gVelvoriaDelegate = delegate;
    Record("social overlay initialised: " + displayName);
}

void Velvoria::applicationWillResignActive()
{
    if (gVelvoriaInitialized)
        Record("social overlay: application will resign active");
}

void Velvoria::applicationDidBecomeActive()
{
    if (gVelvoriaInitialized)
        Record("social overlay: application did become active");
}

void Velvoria::shutdown()
{
    if (!gVelvoriaInitialized)
        return;
    Record("social overlay shut down");
    gVelvoriaInitialized = false;
    gVelvoriaOverlayShown = false;
    gVelvoriaDelegate = nullptr;
}

bool Velvoria::isInitialized()
{
    return gVelvoriaInitialized;
}

void Velvoria::showOverlay()
{
    if (!gVelvoriaInitialized || gVelvoriaOverlayShown)
        return;
    gVelvoriaOverlayShown = true;
    Record("social overlay shown");
    if (gVelvoriaDelegate != nullptr)
        gVelvoriaDelegate->velvoriaWillAppear();
}

void Velvoria::hideOverlay()
{
    if (!gVelvoriaOverlayShown)
        return;
    gVelvoriaOverlayShown = false;
    Record("social overlay hidden");
    if (gVelvoriaDelegate != nullptr)
        gVelvoriaDelegate->velvoriaWillDisappear();
}

void RateAppApplicationLaunched()
{
    Record("rate-this-app: application launched");
}

void RateAppApplicationEnteredForeground()
{
    Record("rate-this-app: application entered foreground");
}
