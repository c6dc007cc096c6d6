#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

namespace
{
class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Temp.Path().empty());
        m_Folder = m_Temp.Path();
        m_File = m_Folder + "/preferences";
    }

    void WriteFile(const std::string& contents)
    {
        std::ofstream out(m_File, std::ios::binary);
        out << contents;
    }
    std::string ReadFile()
    {
        std::ifstream in(m_File, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }
    bool Exists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    TempFolder m_Temp{"vemta-userdefaults"};
    std::string m_Folder;
    std::string m_File;
};

std::string View(UserDefaults& store, const std::string& key)
{
    std::string text;
    return store.GetStringView(key, &text) ? text : "<none>";
}

TEST_F(UserDefaultsTest, ValuesWrittenByOneStoreAreReadByTheNextWithTheirText)
{
    const std::string oddKey = std::string("100% sure\nsecond line\r") + "\xC3\xA9t\xC3\xA9";
    {
        UserDefaults store(m_File);
        store.SetInteger("Screenmanager Resolution Width", 480);
        store.SetInteger("negative", -2147483647 - 1);
        store.SetFloat("volume", 2.75f);
        store.SetFloat("third", 1.0f / 3.0f);
        store.SetInteger(oddKey, 7);
        store.SetInteger("", 1);
        store.SetFloat("replaced", 1.0f);
        store.SetInteger("replaced", 2);
        std::string error;
        ASSERT_TRUE(store.Synchronize(&error)) << error;
    }
    UserDefaults reopened(m_File);
    EXPECT_EQ("480", View(reopened, "Screenmanager Resolution Width"));
    EXPECT_EQ("-2147483648", View(reopened, "negative"));
    EXPECT_EQ("2.75", View(reopened, "volume"));
    EXPECT_EQ("0.33333334", View(reopened, "third"));
    EXPECT_EQ("7", View(reopened, oddKey));
    EXPECT_EQ("1", View(reopened, ""));
    EXPECT_EQ("2", View(reopened, "replaced"));
    EXPECT_EQ("<none>", View(reopened, "never set"));
    EXPECT_FALSE(reopened.HasValue("never set"));
    EXPECT_TRUE(reopened.HasValue(oddKey));
    std::string problem;
    EXPECT_FALSE(reopened.TakeLoadError(&problem)) << problem;
}

TEST_F(UserDefaultsTest, FloatTextReadsBackAsTheSameFloat)
{
    const float values[] = {0.1f, 2.75f, -0.0f, 1e10f, 16777216.0f, 1e-45f, FLT_MAX, -FLT_MIN, 1.0f / 3.0f,
                            std::numeric_limits<float>::infinity()};
    for (float value : values)
    {
        std::string text = FloatToRoundTripText(value);
        float back = std::strtof(text.c_str(), nullptr);
        EXPECT_EQ(0, std::memcmp(&value, &back, sizeof(float))) << text;
    }
    EXPECT_EQ("2.75", FloatToRoundTripText(2.75f));
    EXPECT_EQ("0.1", FloatToRoundTripText(0.1f));
    EXPECT_EQ("7", FloatToRoundTripText(7.0f));
    EXPECT_EQ("1e+10", FloatToRoundTripText(1e10f));
}

TEST_F(UserDefaultsTest, SynchronizeReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    WriteFile("VemtaPreferences 1\ni 1 old\n");
    UserDefaults store(m_File);
    store.SetInteger("new", 2);
    ASSERT_TRUE(store.Synchronize(nullptr));
    EXPECT_EQ("VemtaPreferences 1\ni 2 new\ni 1 old\n", ReadFile());
    EXPECT_FALSE(Exists(m_File + ".tmp"));
}

TEST_F(UserDefaultsTest, NothingIsWrittenWhileNothingChanged)
{
    UserDefaults store(m_File);
    EXPECT_EQ("<none>", View(store, "a"));
    EXPECT_TRUE(store.Synchronize(nullptr));
    EXPECT_FALSE(Exists(m_File));
}

TEST_F(UserDefaultsTest, AFailedWriteSaysWhyAndKeepsTheValuesForTheNextTry)
{
    // A regular file where the store's folder should be.
    std::string blocker = m_Folder + "/blocker";
    std::ofstream(blocker) << "x";
    UserDefaults store(blocker + "/preferences");
    store.SetFloat("kept", 0.5f);
    std::string error;
    EXPECT_FALSE(store.Synchronize(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ("0.5", View(store, "kept"));

    std::remove(blocker.c_str());
    EXPECT_TRUE(store.Synchronize(&error)) << error;
    UserDefaults reopened(blocker + "/preferences");
    EXPECT_EQ("0.5", View(reopened, "kept"));
}

// Whatever the file holds, the next write loses nothing: readable values are kept, a file with
// anything unreadable is first kept beside the store, and a later version's file is not written.
TEST_F(UserDefaultsTest, DamagedForeignAndLaterFilesLoseNothingOnTheNextWrite)
{
    enum Outcome
    {
        kRewritten,  // the store is written over the file
        kKeptAside,  // the old file is kept as preferences.unreadable-1, then the store is written
        kLeftAlone,  // the file is never written
    };
    struct Case
    {
        const char* name;
        std::string contents;
        const char* problem;  // null: none
        std::vector<const char*> readKeys;
        Outcome outcome;
    };
    const Case cases[] = {
        {"clean", "VemtaPreferences 1\nf 0.25 good\n", nullptr, {"good"}, kRewritten},
        {"CR LF line ends", "VemtaPreferences 1\r\ni 1 Foundry\r\ni 5000 Score.Quarry.Red\r\n", nullptr,
         {"Foundry", "Score.Quarry.Red"}, kRewritten},
        {"empty", "", "is empty", {}, kRewritten},
        {"bad lines", "VemtaPreferences 1\ni 1 good\nx 1 k\ni one k\ni 99999999999 k\nf 1.5x k\ni 1\nf 2 bad%2\n",
         "has 6 unreadable line(s)", {"good"}, kKeptAside},
        {"binary junk", std::string("VemtaPreferences 1\n\0\xff\xfe", 22) + "\ni 3 good\n", "has 1 unreadable line(s)",
         {"good"}, kKeptAside},
        {"no header", "hello\ni 1 a\n", "is not a preferences file; 1 value(s) were read", {"a"}, kKeptAside},
        {"later version", "VemtaPreferences 2\ni 1 a\nsomething new\n", "was written by a later version (2)", {},
         kLeftAlone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.contents);
        std::string problem;
        {
            UserDefaults store(m_File);
            bool reported = store.TakeLoadError(&problem);
            EXPECT_EQ(c.problem != nullptr, reported) << problem;
            if (c.problem != nullptr)
            {
                EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
            }
            EXPECT_FALSE(store.TakeLoadError(&problem));
            for (const char* key : c.readKeys)
                EXPECT_TRUE(store.HasValue(key)) << key;
            store.SetInteger("written", 1);
            EXPECT_TRUE(store.Synchronize(nullptr));
            EXPECT_EQ("1", View(store, "written")) << "the session keeps its values";
        }
        const std::string kept = m_File + ".unreadable-1";
        if (c.outcome == kLeftAlone)
        {
            EXPECT_EQ(c.contents, ReadFile());
        }
        else
        {
            UserDefaults reopened(m_File);
            EXPECT_FALSE(reopened.TakeLoadError(&problem)) << problem;
            EXPECT_EQ("1", View(reopened, "written"));
            for (const char* key : c.readKeys)
                EXPECT_TRUE(reopened.HasValue(key)) << key;
        }
        EXPECT_EQ(c.outcome == kKeptAside, Exists(kept));
        if (c.outcome == kKeptAside)
        {
            EXPECT_NE(std::string::npos, problem.find("kept as '" + kept + "'")) << problem;
            std::ifstream in(kept, std::ios::binary);
            std::stringstream contents;
            contents << in.rdbuf();
            EXPECT_EQ(c.contents, contents.str());
            std::remove(kept.c_str());
        }
    }
}

// A second damaged file finds the first one's kept copy and takes the next name.
TEST_F(UserDefaultsTest, KeptFilesNeverReplaceEachOther)
{
    for (const char* contents : {"first damage\n", "second damage\n"})
    {
        WriteFile(contents);
        UserDefaults store(m_File);
        store.SetInteger("k", 1);
        EXPECT_TRUE(store.Synchronize(nullptr));
    }
    std::ifstream first(m_File + ".unreadable-1"), second(m_File + ".unreadable-2");
    std::string line;
    EXPECT_TRUE(std::getline(first, line) && line == "first damage") << line;
    EXPECT_TRUE(std::getline(second, line) && line == "second damage") << line;
}

// A file the process may not read is neither read nor written; the session keeps its values.
TEST_F(UserDefaultsTest, AFileThatCannotBeOpenedIsKeptAside)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop the superuser";
    WriteFile("VemtaPreferences 1\ni 7 level\n");
    chmod(m_File.c_str(), 0);
    UserDefaults store(m_File);
    std::string problem;
    EXPECT_TRUE(store.TakeLoadError(&problem));
    EXPECT_NE(std::string::npos, problem.find("cannot be read (Permission denied); the file was kept as")) << problem;
    store.SetInteger("new", 1);
    EXPECT_TRUE(store.Synchronize(nullptr));
    chmod((m_File + ".unreadable-1").c_str(), 0644);
    std::ifstream kept(m_File + ".unreadable-1");
    std::string line;
    EXPECT_TRUE(std::getline(kept, line) && std::getline(kept, line) && line == "i 7 level") << line;
}

TEST_F(UserDefaultsTest, TheStandardStoreLivesInTheFolderItIsGiven)
{
    SetStandardUserDefaultsFolder(m_Folder);
    GetStandardUserDefaults().SetInteger("k", 3);
    ASSERT_TRUE(GetStandardUserDefaults().Synchronize(nullptr));
    EXPECT_EQ(m_File, GetStandardUserDefaults().GetFilePath());
    EXPECT_TRUE(Exists(m_File));

    // The user's data folder by default.
    std::string home = m_Folder + "/data";
    {
        ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
        SetStandardUserDefaultsFolder("");
        EXPECT_EQ(home + "/vemta/preferences", GetStandardUserDefaults().GetFilePath());
    }
    SetStandardUserDefaultsFolder("");
}
}
