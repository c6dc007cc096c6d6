#pragma once
// The rule two runs of a scenario on the fixed clock are held to: their logs repeat byte for byte,
// except for the two counts of the unused-asset release. The release keeps what scripts still
// reference, and the script runtime's collector scans thread stacks and registers conservatively:
// an address left in one of them keeps a few more objects alive in one process than in another.
// The scenario tests and the player-run script (through vemta-repeat-log) compare with this one rule.

#include <cstddef>
#include <regex>
#include <string>

inline std::string MaskedForRepeat(const std::string& log)
{
    static const std::regex releaseCounts(
        "(Unloading )[0-9]+( unused Assets to reduce memory usage\\. Loaded Objects now: )[0-9]+(\\.)");
    return std::regex_replace(log, releaseCounts, "$1N$2N$3");
}

// Empty when the two logs repeat; otherwise the first line that does not, numbered from 1, as each
// log holds it once masked.
inline std::string LogRepeatDifference(const std::string& first, const std::string& second)
{
    const std::string a = MaskedForRepeat(first);
    const std::string b = MaskedForRepeat(second);
    if (a == b)
        return std::string();
    std::size_t start = 0;
    int line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
    {
        if (a[i] == '\n')
        {
            start = i + 1;
            ++line;
        }
    }
    const auto lineAt = [start](const std::string& log) {
        if (start >= log.size())
            return std::string("(the log ends)");
        return log.substr(start, log.find('\n', start) - start);
    };
    return "line " + std::to_string(line) + "\n  first:  " + lineAt(a) + "\n  second: " + lineAt(b);
}
