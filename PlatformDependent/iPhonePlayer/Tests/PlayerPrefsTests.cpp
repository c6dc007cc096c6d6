#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UserFolders.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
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
    void SetUp() override
    {
        SetStandardUserDefaultsFolder(m_Folder.Path());
        PlayerPrefs::ResetWriteSchedule();
    }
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

// The player asks at the end of every frame: a change is written at once after a quiet second,
// otherwise a second after the last write, never sooner, and a value replaced meanwhile is written
// only as it is then.
TEST_F(PlayerPrefsTest, ChangesAreWrittenWithinASecondAndNotMoreOftenThanOnceASecond)
{
    const double start = 5000.0;
    struct Step
    {
        double at;        // seconds after the start
        int score;        // "Score" set to it just before, or 0
        int stored;       // "Score" in the file afterwards; 0: no file
    };
    const Step steps[] = {
        {0.0, 0, 0},   // nothing changed: nothing written
        {0.5, 1, 1},   // the first change after a quiet second: at once
        {0.6, 2, 1},   // more changes within the second wait
        {1.1, 3, 1},
        {1.4999, 0, 1},
        {1.5, 0, 3},   // a second after the last write: the value as it is now
        {1.6, 4, 3},
        {2.0, 5, 3},
        {2.4, 0, 3},
        {2.5, 0, 5},
        {9.0, 6, 6},   // quiet again: at once
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.at);
        if (step.score != 0)
            PlayerPrefs::SetInt("Score", step.score);
        PlayerPrefs::SyncChangesWhenDue(start + step.at);
        if (step.stored == 0)
            EXPECT_EQ("", StoredText());
        else
            EXPECT_NE(std::string::npos, StoredText().find("\ni " + std::to_string(step.stored) + " Score\n"))
                << StoredText();
    }

    // Nothing changed since the last write: the file is left alone.
    ASSERT_EQ(0, std::remove((m_Folder.Path() + "/preferences").c_str()));
    PlayerPrefs::SyncChangesWhenDue(start + 20.0);
    EXPECT_EQ("", StoredText());
}

// The store of earlier versions that cannot be copied for this application is said, naming it, and
// the next start does take it over, as the line says.
TEST_F(PlayerPrefsTest, AStoreOfEarlierVersionsThatCannotBeTakenOverIsLogged)
{
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", m_Folder.Path());
    const std::string shared = UserDataFolderIn(m_Folder.Path()) + "/preferences";
    ASSERT_TRUE(CreateFolderAndParents(shared));
    SetStandardUserDefaultsFolder("");
    ScopedLogCapture log;
    PlayerPrefs::OpenStore("Maker", "Game");
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("Preferences not taken over: the preferences file of "
                                                                "earlier versions '" + shared + "' could not be copied"))
        << log.Entries()[0].message;
    EXPECT_NE(std::string::npos, log.Entries()[0].message.find("; the next start tries again."))
        << log.Entries()[0].message;
    EXPECT_EQ(UserDataFolderIn(m_Folder.Path()) + "/Maker/Game/preferences", GetStandardUserDefaults().GetFilePath());
    PlayerPrefs::SetInt("Score", 5);
    PlayerPrefs::Sync();

    ASSERT_TRUE(DeleteFileOrDirectory(shared));
    std::ofstream(shared) << "VemtaPreferences 1\ni 1 Foundry\n";
    PlayerPrefs::OpenStore("Maker", "Game");
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(1, PlayerPrefs::GetInt("Foundry", 0));
    EXPECT_EQ(5, PlayerPrefs::GetInt("Score", 0));
}

// The shared store's lines that cannot be read are counted in one line when it is taken over: the
// mark stops any later look at them. Its other values arrive.
TEST_F(PlayerPrefsTest, LinesOfTheStoreOfEarlierVersionsThatCannotBeReadAreCountedWhenItIsTakenOver)
{
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", m_Folder.Path());
    const std::string shared = UserDataFolderIn(m_Folder.Path()) + "/preferences";
    ASSERT_TRUE(CreateFolderAndParents(UserDataFolderIn(m_Folder.Path())));
    std::ofstream(shared) << "VemtaPreferences 1\ni 12x34 LifetimeScore\ni 9 BestWave\nf 1,5 Volume\n";
    SetStandardUserDefaultsFolder("");
    ScopedLogCapture log;
    PlayerPrefs::OpenStore("Maker", "Game");
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
    EXPECT_EQ("Preferences taken over: 2 line(s) of the preferences file of earlier versions '" + shared +
                  "' could not be read and were not taken over.",
              log.Entries()[0].message);
    EXPECT_EQ(9, PlayerPrefs::GetInt("BestWave", 0));
    EXPECT_FALSE(PlayerPrefs::HasKey("LifetimeScore"));
}

// A store that cannot be written says so once, not every second, and again after a write succeeded.
TEST_F(PlayerPrefsTest, AScheduledWriteThatFailsIsReportedOnceUntilOneSucceeds)
{
    const double start = 5000.0;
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
    ASSERT_TRUE(DeleteFileOrDirectory(blocked));
    std::ofstream(blocked) << "x";
    PlayerPrefs::SetInt("k", 2);
    PlayerPrefs::SyncChangesWhenDue(start + 20.0);
    EXPECT_EQ(2u, log.Count()) << "a new failure after a success is reported";
}
}
