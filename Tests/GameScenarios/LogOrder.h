#pragma once
// Checks that a run's log holds the given texts in the given order, each looked for after the one
// before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    std::size_t from = 0;
    for (const std::string& line : lines)
    {
        const std::size_t at = log.find(line, from);
        ASSERT_NE(at, std::string::npos) << "not found after the lines before it: \"" << line << "\"\n" << log;
        from = at + line.size();
    }
}
