#pragma once
// The analytics plug-in's two native entry points, which the managed analytics binding reaches by
// name: they print the event as the analytics package's console lines and record it in the local
// records file. Absent strings (a null name, key or value) count as empty.

extern "C" void AnalyticsLogEvent(const char* eventName) __asm__("_AnalyticsLogEvent");
// keysAndValues holds 2 * pairCount strings: key 0, value 0, key 1, value 1, ...
extern "C" void AnalyticsLogEventWithParameters(const char* eventName, int pairCount, const char** keysAndValues)
    __asm__("_AnalyticsLogEventWithParameters");

// The names under which the module driver registers them.
extern const char* const kAnalyticsLogEventSymbol;
extern const char* const kAnalyticsLogEventWithParametersSymbol;
