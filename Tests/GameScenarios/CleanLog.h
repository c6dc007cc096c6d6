#pragma once
// The clean-log check of the scenarios that play the shipped game. A run's log is clean when the
// player ended normally, the count of error-level entries it prints at its end (an engine error,
// a script's LogError or failed assertion, an exception) is the number the scenario provokes on
// purpose (none, for a scenario that plays as it should), and none of the texts that mark a fault
// of the content whatever its level shows anywhere: a pooled object released twice, a message
// without its receiver, a collision ignore the engine refused.
//
//     #include "Tests/GameScenarios/CleanLog.h"
//     ExpectCleanLog(run);                   // no error-level entry at all
//     ExpectCleanLog(run, 1);                // exactly the one the scenario provokes
//     EXPECT_NE(CleanLogProblem(run), "");   // the check itself, as text ("" when clean)

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/LogAssert.h"

// What makes the run's log unclean, in one line; empty when it is clean.
inline std::string CleanLogProblem(const PlayerRun& run, int expectedErrorEntries = 0)
{
    const std::string& log = run.output;
    if (run.outOfTime)
        return "the player was stopped when the time it was given ran out";
    if (run.exitCode != 0)
        return "the player ended with exit code " + std::to_string(run.exitCode) + ", signal " +
               std::to_string(run.signal);
    const std::size_t count = log.rfind(kErrorLevelCountLine);
    if (count == std::string::npos)
        return "the player printed no count of its error-level log entries";
    const int errors = std::atoi(log.c_str() + count + std::string(kErrorLevelCountLine).size());
    if (errors != expectedErrorEntries)
        return std::to_string(errors) + " error-level log entries, " + std::to_string(expectedErrorEntries) +
               " expected";
    for (const char* bad : {"Exception", "rror:", "ERROR", "Assertion", "already in the pool", "has no receiver",
                            "Ignore collision failed"})
    {
        const std::size_t at = log.find(bad);
        if (at == std::string::npos)
            continue;
        // The whole line: a long run's failure shows only the end of its log.
        const std::size_t before = log.rfind('\n', at);
        const std::size_t start = before == std::string::npos ? 0 : before + 1;
        return std::string("the log shows \"") + bad + "\" in the line \"" +
               log.substr(start, log.find('\n', at) - start) + "\"";
    }
    return std::string();
}

// A failure shows the run's output (Platform/Shell/Tests/PlayerProcess.h keeps it).
inline void ExpectCleanLog(const PlayerRun& run, int expectedErrorEntries = 0)
{
    EXPECT_EQ(CleanLogProblem(run, expectedErrorEntries), "");
}
