/*
 * Both entry points replace null strings, print and flush their console lines, and then pass the
 * same event to AnalyticsRecordEvent.
 */
#include "Scripts/plugins/analytics/Native/AnalyticsEntryPoints.h"

#include "Platform/Analytics/LaunchServices.h"

#include <cstdio>

// These have to match the __asm__ labels in the header, underscore included.
const char* const kAnalyticsLogEventSymbol = "_AnalyticsLogEvent";
const char* const kAnalyticsLogEventWithParametersSymbol = "_AnalyticsLogEventWithParameters";

namespace
{
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
}  // namespace

void AnalyticsLogEvent(const char* eventName)
{
    const char* name = OrEmpty(eventName);
    std::printf("%s\n", name);
    std::fflush(stdout);
    AnalyticsRecordEvent(name);
}

void AnalyticsLogEventWithParameters(const char* eventName, int pairCount, const char** keysAndValues)
{
    const char* name = OrEmpty(eventName);
    // A null array or a count of zero or less becomes no pairs; the event is still printed and
    // recorded.
    const int count = pairCount > 0 && keysAndValues != nullptr ? pairCount : 0;
    std::printf("%s, ", name);
    std::printf("(dict count %d)\n", count);
    std::vector<std::pair<std::string, std::string>> parameters;
    for (int i = 0; i < count; ++i)
    {
        // Keys and values alternate: pair 1 is at indices 2 and 3.
        const char* key = OrEmpty(keysAndValues[2 * i]);
        const char* value = OrEmpty(keysAndValues[2 * i + 1]);
        std::printf("%s, ", key);
        std::printf("%s\n", value);
        parameters.emplace_back(key, value);
    }
    std::printf("Done. Sending.\n");
    std::fflush(stdout);
    AnalyticsRecordEvent(name, parameters);
}
