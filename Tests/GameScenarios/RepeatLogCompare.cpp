// vemta-repeat-log <first log> <second log>: exits 0 when the two logs of a scenario played twice
// repeat under the scenario tests' rule (RepeatLog.h); otherwise prints the first line that does
// not and exits 1, or 2 when a log cannot be read.

#include <cstdio>
#include <string>

#include "Runtime/Utilities/File.h"
#include "Tests/GameScenarios/RepeatLog.h"

int main(int argc, char** argv)
{
    std::string first, second;
    if (argc != 3 || !ReadFileToString(first, argv[1]) || !ReadFileToString(second, argv[2]))
    {
        std::fprintf(stderr, "usage: vemta-repeat-log <first log> <second log> (both readable)\n");
        return 2;
    }
    const std::string difference = LogRepeatDifference(first, second);
    if (difference.empty())
        return 0;
    std::printf("%s\n", difference.c_str());
    return 1;
}
