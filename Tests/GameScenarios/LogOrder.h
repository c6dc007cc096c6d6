#pragma once
// Checks that a run's log holds the given texts in the given order, each looked for after the one
// before it. A failure names the text missing and the one found before it; the run's output comes
// with the test's failure (Platform/Shell/Tests/PlayerProcess.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    std::size_t from = 0;
    const std::string* found = nullptr;
    for (const std::string& line : lines)
    {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "not found after the lines before it: \"" << line << "\""
                                         << (found ? " (the last found: \"" + *found + "\")" : std::string());
        from = at + line.size();
        found = &line;
    }
}
