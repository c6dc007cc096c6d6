#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { SetStandardUserDefaultsFolder(m_Folder.Path()); }
    void TearDown() override { SetStandardUserDefaultsFolder(""); }

    // Runs `body` in a child process, as another run of the player would; answers its exit status.
    template <class Body>
    int RunInOtherProcess(Body body)
    {
        return RunInChildProcess([&]() {
                   SetStandardUserDefaultsFolder(m_Folder.Path());
                   body();
                   return 0;
               })
            .exitCode;
    }

    // A fresh store over the same folder, as the next start of the player sees it.
    void Restart() { SetStandardUserDefaultsFolder(m_Folder.Path()); }

    // The file as it is now; empty when there is none.
    std::string StoredText() const
    {
        std::ifstream in(m_Folder.Path() + "/preferences");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Scheduled writes remember the last one across tests: each test's clock starts well after it.
    static double NextTestClock()
    {
        static double clock = 0.0;
        clock += 1000.0;
        return clock;
    }

    TempFolder m_Folder;
};

TEST_F(PlayerPrefsTest, ReadsParseTheStoredValuesText)
{
    PlayerPrefs::SetFloat("f2.75", 2.75f);
    PlayerPrefs::SetFloat("f-2.75", -2.75f);
    PlayerPrefs::SetFloat("f0.5", 0.5f);
    PlayerPrefs::SetFloat("f1e10", 1e10f);
    PlayerPrefs::SetInt("i7", 7);
    PlayerPrefs::SetInt("i-5", -5);
    PlayerPrefs::SetInt("imax", 2147483647);
    struct Case
    {
        const char* key;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {"f2.75", 2, 2.75f}, {"f-2.75", -2, -2.75f}, {"f0.5", 0, 0.5f},
        // A float's text can hold an exponent; the integer read stops before it.
        {"f1e10", 1, 1e10f}, {"i7", 7, 7.0f}, {"i-5", -5, -5.0f}, {"imax", 2147483647, 2147483648.0f},
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.asInt, PlayerPrefs::GetInt(c.key, 99)) << c.key;
            EXPECT_EQ(c.asFloat, PlayerPrefs::GetFloat(c.key, 99.0f)) << c.key;
        }
        PlayerPrefs::Sync();
        Restart();
    }
}

TEST_F(PlayerPrefsTest, MissingKeysAnswerTheCallersDefault)
{
    EXPECT_EQ(-3, PlayerPrefs::GetInt("missing", -3));
    EXPECT_EQ(0, PlayerPrefs::GetInt("missing"));
    EXPECT_EQ(-1.5f, PlayerPrefs::GetFloat("missing", -1.5f));
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_TRUE(PlayerPrefs::SetInt("i", 0));
    EXPECT_TRUE(PlayerPrefs::SetFloat("f", 0.0f));
    EXPECT_TRUE(PlayerPrefs::HasKey("i"));
    EXPECT_TRUE(PlayerPrefs::HasKey("f"));
    EXPECT_EQ(0, PlayerPrefs::GetInt("i", -3));
}

TEST_F(PlayerPrefsTest, SyncedValuesSurviveARestartOfTheProcessAndUnsyncedOnesDoNot)
{
    ASSERT_EQ(0, RunInOtherProcess([]() {
        PlayerPrefs::SetInt("VemtaGraphicsQuality", 3);
        PlayerPrefs::SetFloat("volume", 0.75f);
        PlayerPrefs::Sync();
        PlayerPrefs::SetInt("after sync", 1);
    }));
    Restart();
    EXPECT_EQ(3, PlayerPrefs::GetInt("VemtaGraphicsQuality", -1));
    EXPECT_EQ(0.75f, PlayerPrefs::GetFloat("volume", -1.0f));
    EXPECT_FALSE(PlayerPrefs::HasKey("after sync"));

    // And the other way: this process writes, the next one reads.
    PlayerPrefs::SetInt("from parent", 12);
    PlayerPrefs::Sync();
    EXPECT_EQ(0, RunInOtherProcess([]() { _exit(PlayerPrefs::GetInt("from parent", 0) == 12 ? 0 : 1); }));
}

TEST_F(PlayerPrefsTest, AFailedFlushIsLoggedNamingTheFile)
{
    const std::string blocker = m_Folder.Path() + "/blocker";
    std::ofstream(blocker) << "x";
    SetStandardUserDefaultsFolder(blocker);

    ScopedLogCapture log;
    EXPECT_TRUE(PlayerPrefs::SetInt("k", 1));
    EXPECT_EQ(0u, log.Count());
    PlayerPrefs::Sync();
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("Failed to write preferences file '" + blocker +
                                                                "/preferences'"))
        << log.Entries()[0].message;
    // The value is still there for the next flush.
    EXPECT_EQ(1, PlayerPrefs::GetInt("k", 0));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsReportedOnceNamingTheFile)
{
    std::ofstream(m_Folder.Path() + "/preferences") << "VemtaPreferences 1\ni 5 kept\n??\n";
    Restart();
    ScopedLogCapture log;
    EXPECT_EQ(5, PlayerPrefs::GetInt("kept", 0));
    EXPECT_FALSE(PlayerPrefs::HasKey("??"));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find(m_Folder.Path() + "/preferences"));
}

// The player asks every frame; the store is written when it changed, at once after a quiet second,
// then at most once a second however often values change.
TEST_F(PlayerPrefsTest, ChangesAreWrittenWithinASecondAndNotMoreOftenThanOnceASecond)
{
    const double start = NextTestClock();
    struct Step
    {
        double at;          // seconds after the start
        const char* set;    // a key set to `value` just before, or null
        int value;
        const char* stored; // the file's value line afterwards, or null for no file
    };
    const Step steps[] = {
        {0.0, nullptr, 0, nullptr},      // nothing changed: nothing written
        {0.5, "Unlocked", 1, "i 1 Unlocked\n"},  // the first change after a quiet second: at once
        {0.6, "Score", 10, "i 1 Unlocked\n"},    // another, within the second: it waits
        {1.0, "Score", 20, "i 1 Unlocked\n"},
        {1.5, nullptr, 0, "i 20 Score\n"},       // a second after the last write: both go
        {9.0, nullptr, 0, "i 20 Score\n"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.at);
        if (step.set != nullptr)
            PlayerPrefs::SetInt(step.set, step.value);
        PlayerPrefs::SyncChangesWhenDue(start + step.at);
        if (step.stored == nullptr)
            EXPECT_EQ("", StoredText());
        else
            EXPECT_NE(std::string::npos, StoredText().find(step.stored)) << StoredText();
    }
    EXPECT_EQ(std::string::npos, StoredText().find("i 10 Score")) << "a value replaced before its write";

    // Nothing changed since the last write: the file is left alone.
    ASSERT_EQ(0, std::remove((m_Folder.Path() + "/preferences").c_str()));
    PlayerPrefs::SyncChangesWhenDue(start + 20.0);
    EXPECT_EQ("", StoredText());
}

// A store that cannot be written says so once, not every second, and again after a write succeeded.
TEST_F(PlayerPrefsTest, AScheduledWriteThatFailsIsReportedOnceUntilOneSucceeds)
{
    const double start = NextTestClock();
    const std::string blocked = m_Folder.Path() + "/blocked";
    std::ofstream(blocked) << "x";
    SetStandardUserDefaultsFolder(blocked);
    ScopedLogCapture log;
    PlayerPrefs::SetInt("k", 1);
    for (int second = 0; second < 5; ++second)
        PlayerPrefs::SyncChangesWhenDue(start + second);
    ASSERT_EQ(1u, log.Count());
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("Failed to write preferences file '" + blocked +
                                                                "/preferences'"))
        << log.Entries()[0].message;

    ASSERT_EQ(0, std::remove(blocked.c_str()));
    PlayerPrefs::SyncChangesWhenDue(start + 10.0);
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(1, PlayerPrefs::GetInt("k", 0));
    std::ifstream written(blocked + "/preferences");
    EXPECT_TRUE(written.good()) << "the value was kept for the next write";
    ASSERT_EQ(0, std::remove((blocked + "/preferences").c_str()));
    ASSERT_EQ(0, rmdir(blocked.c_str()));
    std::ofstream(blocked) << "x";
    PlayerPrefs::SetInt("k", 2);
    PlayerPrefs::SyncChangesWhenDue(start + 20.0);
    EXPECT_EQ(2u, log.Count()) << "a new failure after a success is reported";
}
}
