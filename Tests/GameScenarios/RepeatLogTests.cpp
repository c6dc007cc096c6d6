// The repeat rule of the scenario tests: two logs repeat when they differ at most in the counts of
// the unused-asset release; anything else, a number on another line included, is a difference
// reported at its first line. The player-run script's comparison (vemta-repeat-log) is held to
// the same cases.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Shell/Tests/PlayerProcess.h"
#include "Runtime/Utilities/File.h"
#include "Tests/GameScenarios/RepeatLog.h"

namespace
{
// Both counts differ from those of kOtherRelease (815 and 809, 164 and 170), so the two lines are
// equal only once masked. The newline at the end lets a case append its next line directly.
const std::string kRelease = "Unloading 815 unused Assets to reduce memory usage. Loaded Objects now: 164.\n";
const std::string kOtherRelease = "Unloading 809 unused Assets to reduce memory usage. Loaded Objects now: 170.\n";

// One case serves both tests: the first compares the difference text exactly, the second only asks
// whether it is empty.
struct RepeatCase
{
    const char* what;
    std::string first;
    std::string second;
    std::string difference;  // empty: the logs repeat
};

const RepeatCase kCases[] = {
    {"the same log", "Level 1 (Quarry) loaded\n" + kRelease, "Level 1 (Quarry) loaded\n" + kRelease, ""},
    {"other release counts", "a\n\n" + kRelease + "b\n", "a\n\n" + kOtherRelease + "b\n", ""},
    {"only the asset count", kRelease, "Unloading 814 unused Assets to reduce memory usage. Loaded Objects now: 164.\n",
     ""},
    {"a line after the release", kRelease + "score 3\n", kOtherRelease + "score 4\n",
     "line 2\n  first:  score 3\n  second: score 4"},
    {"the serialized files count",
     "Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n",
     "Unloading 2 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)\n",
     "line 1\n  first:  Unloading 1 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: "
     "0)\n  second: Unloading 2 Unused Serialized files (Serialized files now loaded: 0 / Dirty serialized files: 0)"},
    {"the release counts in other words", "Unloading 815 unused Assets\n", "Unloading 809 unused Assets\n",
     "line 1\n  first:  Unloading 815 unused Assets\n  second: Unloading 809 unused Assets"},
    {"a release line missing", "a\n" + kRelease + "b\n", "a\nb\n",
     "line 2\n  first:  Unloading N unused Assets to reduce memory usage. Loaded Objects now: N.\n  second: b"},
    {"a log cut short", "a\nb\n", "a\n", "line 2\n  first:  b\n  second: (the log ends)"},
};

TEST(RepeatLog, MasksTheReleaseCountsAndNothingElse)
{
    for (const RepeatCase& c : kCases)
        EXPECT_EQ(LogRepeatDifference(c.first, c.second), c.difference) << c.what;
}

TEST(RepeatLog, TheScriptComparisonKeepsTheSameRule)
{
    TempFolder folder;
    const std::string tool = BuildFolder() + "/bin/vemta-repeat-log";
    for (const RepeatCase& c : kCases)
    {
        const std::string first = folder.File("first.log"), second = folder.File("second.log");
        // Each case overwrites the same two files, so a failed write must stop the test before the
        // previous case's logs are compared.
        ASSERT_TRUE(WriteBytesToFile(c.first.data(), c.first.size(), first));
        ASSERT_TRUE(WriteBytesToFile(c.second.data(), c.second.size(), second));
        const int status = std::system((tool + " " + first + " " + second + " > /dev/null").c_str());
        // The status from system() holds an exit code only if the shell ended normally.
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        // Exit 2 from the tool, or 127 from a shell that cannot find it, matches neither
        // expectation.
        EXPECT_EQ(WEXITSTATUS(status), c.difference.empty() ? 0 : 1) << c.what;
    }
    // The same missing file is named twice: read as empty logs, the two would be equal and give 0.
    EXPECT_EQ(WEXITSTATUS(std::system((tool + " " + folder.File("none.log") + " " + folder.File("none.log") +
                                       " 2> /dev/null").c_str())),
              2)
        << "an unreadable log is not a repeat";
}
} // namespace
