#pragma once
// Local stand-ins for the host services the application starts at launch: the usage-analytics
// session and its events and the rate-this-app prompt (the social overlay records here too). They record
// what they are asked to the log and to a local records file; nothing leaves the machine.
// The analytics session key and the overlay's product key and secret are settings (placeholder
// defaults here); they are handed to the services and never printed or recorded.

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct LaunchServiceSettings
{
    std::string analyticsSessionKey = "LOCALANALYTICSKEY";
    std::string socialProductKey = "LOCALPROD";     // nine upper-case letters
    std::string socialProductSecret = "LOCALSEC";   // eight upper-case letters
};
LaunchServiceSettings& GetLaunchServiceSettings();

// The records file: "launch-services.log" in this folder (default: the user's data folder).
// An empty folder goes back to the default. When a line would take the file past the size limit,
// the file becomes "launch-services.log.1" (replacing the previous one) and a new one starts.
void SetLaunchServicesRecordFolder(const std::string& folder);
std::string GetLaunchServicesRecordPath();
void SetLaunchServicesRecordLimit(std::size_t bytes);
const std::size_t kDefaultLaunchServicesRecordLimit = 256 * 1024;

// Appends one line to the records file.
void RecordLaunchService(const std::string& line);

// Analytics.
void AnalyticsStartSession(const std::string& sessionKey);
bool AnalyticsIsSessionStarted();
// The analytics package's own event log: records the event, prints nothing.
void AnalyticsRecordEvent(const std::string& eventName);
// The pairs are recorded in the order given.
void AnalyticsRecordEvent(const std::string& eventName,
                          const std::vector<std::pair<std::string, std::string>>& parameters);

// The rate-this-app prompt.
void RateAppApplicationLaunched();
void RateAppApplicationEnteredForeground();
