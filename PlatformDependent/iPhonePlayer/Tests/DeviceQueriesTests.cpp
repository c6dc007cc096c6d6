/*
 * Checks what the device queries answer: the generation for a machine name, the operating system's
 * texts and the user folders. The generation tests replace the machine name, which outlives a
 * single test, so the fixture puts the host's own back each time. Captured logs tell an unknown
 * device, which is reported, from known and desktop machines, which stay quiet.
 */
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"

#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
// A missing path is false too, because stat fails on it.
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class DeviceQueriesTest : public ::testing::Test
{
protected:
    void TearDown() override { SetDeviceMachineNameForTesting(nullptr); }
};

TEST_F(DeviceQueriesTest, TheMachineIdentifierGivesTheGeneration)
{
    struct Case
    {
        const char* identifier;
        int generation;
    };
    const Case cases[] = {
        {"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3}, {"iPod1,1", 4}, {"iPod2,1", 5},
        {"iPod3,1", 6},   {"iPad1,1", 7},   {"iPhone3,1", 8}, {"iPod4,1", 9},
    };
    for (const Case& c : cases)
    {
        SetDeviceMachineNameForTesting(c.identifier);
        ScopedLogCapture log;
        EXPECT_EQ(c.generation, GetDeviceGeneration()) << c.identifier;
        EXPECT_EQ("", log.ConsoleText());
    }
}

TEST_F(DeviceQueriesTest, AnUnknownDeviceIsGenerationZeroAndSaidOnce)
{
    // Near misses of known names: a digit more, a part cut off, another case, a trailing blank. A
    // prefix match would take "iPhone3,10" for "iPhone3,1" and answer 8 instead of 0.
    const char* unknown[] = {"iPhone3,10", "iPhone1", "iphone1,1", "iPad1,1 ", "", "x86_64 ", "X86_64"};
    for (const char* identifier : unknown)
    {
        SetDeviceMachineNameForTesting(identifier);
        ScopedLogCapture log;
        // Three reads must leave one line in the log. Each identifier expects its own line, so
        // naming another machine has to make the report possible again.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(0, GetDeviceGeneration()) << identifier;
        EXPECT_EQ(std::string("UNRECOGNIZED device generation: ") + identifier + "\n", log.ConsoleText());
    }
}

// A desktop is no unknown phone: generation 0, quietly, for its machine names and the host's own.
TEST_F(DeviceQueriesTest, ADesktopMachineIsGenerationZeroQuietly)
{
    utsname host;
    ASSERT_EQ(0, uname(&host));
    const char* desktops[] = {"x86_64", "i686", "aarch64", "armv7l", host.machine};
    for (const char* machine : desktops)
    {
        SetDeviceMachineNameForTesting(machine);
        ScopedLogCapture log;
        EXPECT_EQ(0, GetDeviceGeneration()) << machine;
        EXPECT_EQ("", log.ConsoleText()) << machine;
    }
    // The host's own machine name by default.
    SetDeviceMachineNameForTesting(nullptr);
    ScopedLogCapture log;
    EXPECT_EQ(0, GetDeviceGeneration());
    EXPECT_EQ("", log.ConsoleText());
}

// The player's --generation: the reported generation replaces the machine's, quietly, until a
// test names another machine.
TEST_F(DeviceQueriesTest, AReportedGenerationReplacesTheMachines)
{
    for (int generation : {0, 3, 9})
    {
        SetDeviceMachineNameForTesting("iPhone3,1");
        // The report must come after the machine name, since naming a machine drops it. The name
        // alone would give 8, which none of the three reported values equals.
        SetReportedDeviceGeneration(generation);
        ScopedLogCapture log;
        EXPECT_EQ(generation, GetDeviceGeneration());
        EXPECT_EQ("", log.ConsoleText());
    }
    SetDeviceMachineNameForTesting("iPod1,1");
    EXPECT_EQ(4, GetDeviceGeneration());
    // -1 and 10 lie just outside the accepted 0 to 9. The low 32 bits of 1LL << 40 are zero, so a
    // check that first narrowed the value to 32 bits would see 0 and accept it.
    for (long long value : {-1LL, 10LL, 1LL << 40})
        EXPECT_FALSE(IsKnownDeviceGeneration(value)) << value;
    for (long long value : {0LL, 9LL})
        EXPECT_TRUE(IsKnownDeviceGeneration(value)) << value;
}

TEST_F(DeviceQueriesTest, TheOperatingSystemIsNameBlankVersion)
{
    utsname host;
    ASSERT_EQ(0, uname(&host));
    EXPECT_EQ(host.sysname, GetSystemName());
    EXPECT_EQ(host.release, GetSystemVersion());
    EXPECT_EQ(std::string(host.sysname) + " " + host.release, GetOperatingSystem());
    EXPECT_EQ(1, GetProcessorCount());
    EXPECT_EQ(40, GetSystemLanguage());
    EXPECT_EQ(0, GetDefaultLayer());
}

TEST_F(DeviceQueriesTest, UserFoldersFollowTheXdgFoldersOrTheHomeFolder)
{
    TempFolder temp;
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", temp.Path() + "/data");
    ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", temp.Path() + "/cache");
    EXPECT_EQ(temp.Path() + "/data/vemta/Documents", GetDocumentsDirectory());
    EXPECT_EQ(temp.Path() + "/cache/vemta", GetCachesDirectory());
    // Nothing in the test makes these folders, so finding them shows that the queries above
    // created them.
    EXPECT_TRUE(IsFolder(temp.Path() + "/data/vemta/Documents"));
    EXPECT_TRUE(IsFolder(temp.Path() + "/cache/vemta"));

    // Relative XDG folders are ignored.
    dataHome.Set("relative/data");
    cacheHome.Unset();
    // HOME points into the temporary folder as well, which keeps the fallback paths out of the
    // real user's home.
    ScopedEnvironmentVariable home("HOME", temp.Path() + "/home");
    EXPECT_EQ(temp.Path() + "/home/.local/share/vemta/Documents", GetDocumentsDirectory());
    EXPECT_EQ(temp.Path() + "/home/.cache/vemta", GetCachesDirectory());
}
}
