#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/StoreFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "Platform/Foundation/UserFolders.h"
#include "Tests/Support/ChildProcess.h"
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
    // Another store's write: a new file renamed over the store's.
    void PublishFile(const std::string& contents)
    {
        {
            std::ofstream out(m_File + ".other", std::ios::binary);
            out << contents;
        }
        ASSERT_EQ(0, std::rename((m_File + ".other").c_str(), m_File.c_str()));
    }
    std::set<std::string> FolderEntries()
    {
        std::set<std::string> names;
        if (DIR* folder = opendir(m_Folder.c_str()))
        {
            while (const dirent* entry = readdir(folder))
                names.insert(entry->d_name);
            closedir(folder);
        }
        names.erase(".");
        names.erase("..");
        return names;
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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Runs body in a child process that file permissions bind: the superuser, whom they do not stop,
// becomes "nobody" there first. The child's exit status, and what it printed.
ChildProcessResult RunWithoutPrivileges(const std::function<int()>& body)
{
    return RunInChildProcess([&body]() {
        if (geteuid() == 0)
        {
            const passwd* nobody = getpwnam("nobody");
            const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
            const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0)
                return 125;
        }
        return body();
    });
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

// The write's own temporary file is gone after it, and so is one a killed write left behind.
TEST_F(UserDefaultsTest, SynchronizeReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    WriteFile("VemtaPreferences 1\ni 1 old\n");
    std::ofstream(m_File + ".tmp-Kw3b9Z") << "VemtaPreferences 1\ni 1 half";
    UserDefaults store(m_File);
    store.SetInteger("new", 2);
    ASSERT_TRUE(store.Synchronize(nullptr));
    EXPECT_EQ("VemtaPreferences 1\ni 2 new\ni 1 old\n", ReadFile());
    EXPECT_EQ((std::set<std::string>{"preferences", "preferences.lock"}), FolderEntries());
}

// A value set to what the key holds (the same type and the same bits) is no change: a start that
// sets the values it read writes nothing.
TEST_F(UserDefaultsTest, SettingAValueTheKeyHoldsAlreadyChangesNothing)
{
    const struct
    {
        const char* name;
        void (*set)(UserDefaults&);
        bool changed;
    } cases[] = {
        {"the same integer", [](UserDefaults& store) { store.SetInteger("int", 7); }, false},
        {"the same float", [](UserDefaults& store) { store.SetFloat("float", 0.5f); }, false},
        {"the same negative zero", [](UserDefaults& store) { store.SetFloat("negative zero", -0.0f); }, false},
        {"another integer", [](UserDefaults& store) { store.SetInteger("int", 8); }, true},
        {"the integer's number as a float", [](UserDefaults& store) { store.SetFloat("int", 7.0f); }, true},
        {"the float's integer part as an integer", [](UserDefaults& store) { store.SetInteger("float", 0); }, true},
        {"zero for negative zero", [](UserDefaults& store) { store.SetFloat("negative zero", 0.0f); }, true},
        {"a new key", [](UserDefaults& store) { store.SetInteger("new", 0); }, true},
    };
    const std::string contents = "VemtaPreferences 1\nf 0.5 float\ni 7 int\nf -0 negative zero\n";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(contents);
        struct stat before;
        ASSERT_EQ(0, stat(m_File.c_str(), &before));
        UserDefaults store(m_File);
        c.set(store);
        c.set(store);
        EXPECT_EQ(c.changed, store.HasUnsavedChanges());
        ASSERT_TRUE(store.Synchronize(nullptr));
        struct stat after;
        ASSERT_EQ(0, stat(m_File.c_str(), &after));
        EXPECT_EQ(c.changed, before.st_ino != after.st_ino) << "the file was written again";
        EXPECT_EQ(c.changed, ReadFile() != contents) << ReadFile();
    }
}

// What the file holds when this store writes is what it writes over: another store's values stay,
// this store's changes go on top, and the store holds the result. A damaged or later-version file
// published meanwhile keeps its handling.
TEST_F(UserDefaultsTest, AWritePutsItsChangesOnTopOfTheFileAsItIsThen)
{
    const struct
    {
        const char* name;
        const char* published;  // null: the file was deleted
        bool written;
        const char* result;     // the file after the write
        const char* problem;    // what the store reports afterwards, or null
    } cases[] = {
        {"another store's write", "VemtaPreferences 1\ni 2 mine\ni 5 theirs\n", true,
         "VemtaPreferences 1\ni 3 mine\ni 1 ours\ni 5 theirs\n", nullptr},
        {"deleted", nullptr, true, "VemtaPreferences 1\ni 3 mine\ni 1 ours\n", nullptr},
        {"damaged", "VemtaPreferences 1\ni 5 theirs\n??\n", true,
         "VemtaPreferences 1\ni 3 mine\ni 1 ours\ni 5 theirs\n", "has 1 unreadable line(s); they were skipped"},
        {"a later version's", "VemtaPreferences 2\ni 5 theirs\n", false, "VemtaPreferences 2\ni 5 theirs\n",
         "was written by a later version (2)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile("VemtaPreferences 1\ni 1 mine\ni 9 old\n");
        UserDefaults store(m_File);
        store.SetInteger("mine", 3);
        store.SetInteger("ours", 1);
        if (c.published != nullptr)
            PublishFile(c.published);
        else
            std::remove(m_File.c_str());

        std::string error;
        EXPECT_EQ(c.written, store.Synchronize(&error)) << error;
        EXPECT_EQ(c.result, ReadFile());
        std::string problem;
        if (c.written)
        {
            EXPECT_EQ(c.problem != nullptr, store.TakeLoadError(&problem)) << problem;
            // The store holds what it wrote.
            EXPECT_EQ(c.published != nullptr ? "5" : "<none>", View(store, "theirs"));
            EXPECT_EQ("<none>", View(store, "old"));
            EXPECT_FALSE(store.HasUnsavedChanges());
        }
        else
        {
            problem = error;
            EXPECT_FALSE(store.Synchronize(&error)) << "the changes are still not stored";
            EXPECT_NE(std::string::npos, error.find("later version (2); it is left as it is; this session's changes "
                                                    "are not stored"))
                << error;
            EXPECT_FALSE(store.HasUnsavedChanges());
            EXPECT_EQ(c.result, ReadFile());
        }
        if (c.problem != nullptr)
        {
            EXPECT_NE(std::string::npos, problem.find(c.problem)) << problem;
        }
        std::remove((m_File + ".unreadable-1").c_str());
    }
}

// Two players on one store: each writes its counter in a loop while a reader watches the file.
// Every file published is whole, every write succeeds, and the last one holds both last values.
TEST_F(UserDefaultsTest, TwoStoresWritingOneFileNeverTearItAndKeepEachOthersChanges)
{
    const int kWrites = 300;
    std::atomic<int> writing(2);
    std::atomic<int> failedWrites(0);
    auto writeLoop = [&](const char* counter) {
        UserDefaults store(m_File);
        for (int value = 1; value <= kWrites; ++value)
        {
            store.SetInteger(counter, value);
            if (!store.Synchronize(nullptr))
                ++failedWrites;
        }
        --writing;
    };
    std::thread first(writeLoop, "first"), second(writeLoop, "second");

    // Each file seen is read through a store of its own, which reports any line it cannot read.
    TempFolder seen("vemta-userdefaults-seen");
    const std::string copy = seen.File("preferences");
    int reads = 0;
    std::vector<std::string> tornFiles;
    while (writing > 0)
    {
        const std::string contents = ReadFile();
        if (contents.empty())
            continue;
        ++reads;
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << contents;
        UserDefaults reader(copy);
        std::string problem;
        if (reader.TakeLoadError(&problem) || contents.back() != '\n')
            tornFiles.push_back(contents);
    }
    first.join();
    second.join();

    EXPECT_EQ(0, failedWrites.load());
    EXPECT_GT(reads, 0);
    EXPECT_TRUE(tornFiles.empty()) << tornFiles.size() << " torn, the first:\n" << tornFiles.front();
    UserDefaults last(m_File);
    EXPECT_EQ(std::to_string(kWrites), View(last, "first"));
    EXPECT_EQ(std::to_string(kWrites), View(last, "second"));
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
            EXPECT_EQ(c.outcome != kLeftAlone, store.Synchronize(nullptr)) << "a change not stored is not written";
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

// Each start of a session that changes nothing (that sets the values the file holds) finds the
// clean file the first one wrote: a damaged file is kept aside once.
TEST_F(UserDefaultsTest, ADamagedFileIsKeptAsideOnceNotAtEveryStart)
{
    const struct
    {
        const char* name;
        const char* contents;
    } cases[] = {
        {"no header", "i 1 Quarry\n"},
        {"an unreadable line", "VemtaPreferences 1\ni 1 Quarry\n??\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.contents);
        for (int start = 1; start <= 3; ++start)
        {
            SCOPED_TRACE(start);
            UserDefaults store(m_File);
            std::string problem;
            EXPECT_EQ(start == 1, store.TakeLoadError(&problem)) << problem;
            store.SetInteger("Quarry", 1);
            EXPECT_EQ(start == 1, store.HasUnsavedChanges());
            std::string error;
            EXPECT_TRUE(store.Synchronize(&error)) << error;
        }
        EXPECT_EQ((std::set<std::string>{"preferences", "preferences.lock", "preferences.unreadable-1"}), FolderEntries());
        EXPECT_EQ("VemtaPreferences 1\ni 1 Quarry\n", ReadFile());
        std::remove((m_File + ".unreadable-1").c_str());
    }
}

// Once kept, a damaged file is not kept again when something else happened to it before this
// store's write: another store read it too (two players started on it), or another program gave it
// a second name (a backup's hard link).
TEST_F(UserDefaultsTest, ADamagedFileIsKeptAsideOnceWhateverHappensToItBeforeTheWrite)
{
    const std::string backup = m_Folder + "/backup";
    const struct
    {
        const char* name;
        bool secondStore;
        bool hardLink;
    } cases[] = {
        {"two stores read it before either writes", true, false},
        {"another program links it before the write", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile("VemtaPreferences 1\ni 5 Quarry\n??\n");
        std::vector<std::unique_ptr<UserDefaults>> stores;
        for (int store = 0; store < (c.secondStore ? 2 : 1); ++store)
        {
            stores.emplace_back(new UserDefaults(m_File));
            std::string problem;
            EXPECT_TRUE(stores.back()->TakeLoadError(&problem));
            EXPECT_NE(std::string::npos, problem.find("the file was kept as '" + m_File + ".unreadable-1'")) << problem;
        }
        if (c.hardLink)
        {
            ASSERT_EQ(0, link(m_File.c_str(), backup.c_str()));
        }
        for (auto& store : stores)
        {
            store->SetInteger("Quarry", 6);
            std::string error;
            EXPECT_TRUE(store->Synchronize(&error)) << error;
            EXPECT_FALSE(store->TakeLoadError(&error)) << "said again: " << error;
        }
        std::set<std::string> expected = {"preferences", "preferences.lock", "preferences.unreadable-1"};
        if (c.hardLink)
            expected.insert("backup");
        EXPECT_EQ(expected, FolderEntries());
        EXPECT_EQ("VemtaPreferences 1\ni 6 Quarry\n", ReadFile());
        std::remove((m_File + ".unreadable-1").c_str());
        std::remove(backup.c_str());
    }
}

// A damaged file that cannot be kept aside is left as it is: a change is then reported as not
// stored, never as written.
TEST_F(UserDefaultsTest, AChangeToAFileThatCannotBeKeptAsideIsNotReportedAsWritten)
{
    const std::string contents = "VemtaPreferences 1\ni 1 Quarry\n??\n";
    WriteFile(contents);
    for (int kept = 1; kept <= 1000; ++kept)
        std::ofstream(m_File + ".unreadable-" + std::to_string(kept)) << "kept " << kept;
    UserDefaults store(m_File);
    std::string problem;
    EXPECT_TRUE(store.TakeLoadError(&problem));
    EXPECT_NE(std::string::npos, problem.find("it could not be kept aside")) << problem;
    std::string error;
    EXPECT_TRUE(store.Synchronize(&error)) << "nothing changed, so nothing is lost: " << error;

    store.SetInteger("Quarry", 2);
    EXPECT_FALSE(store.Synchronize(&error));
    EXPECT_EQ("the file has 1 unreadable line(s); they were skipped; it could not be kept aside, so it is left as it "
              "is; this session's changes are not stored",
              error);
    EXPECT_EQ(contents, ReadFile());
}

// Something at the store's path that cannot be read may still hold the user's values (permissions
// set wrong, a disk that fails for now) or be another program's: it is neither kept aside nor
// replaced, the session keeps its values in memory, and the load never waits on it (a FIFO would
// wait for a writer). The store runs where permissions bind, and a load that hangs ends the child.
TEST_F(UserDefaultsTest, AStoreThatCannotBeReadIsLeftAloneForTheSession)
{
    const struct
    {
        const char* name;
        void (*make)(const std::string& file);
        const char* reason;
    } cases[] = {
        {"a file it may not read",
         [](const std::string& file) {
             std::ofstream(file) << "VemtaPreferences 1\ni 7 level\n";
             chmod(file.c_str(), 0);
         },
         "Permission denied"},
        {"a folder", [](const std::string& file) { mkdir(file.c_str(), 0755); }, "Is a directory"},
        {"a FIFO", [](const std::string& file) { mkfifo(file.c_str(), 0644); }, "not a regular file but a FIFO"},
        {"a link to a device", [](const std::string& file) { symlink("/dev/null", file.c_str()); },
         "not a regular file but a device"},
        {"a socket",
         [](const std::string& file) {
             sockaddr_un address = {};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, file.c_str(), sizeof(address.sun_path) - 1);
             const int server = socket(AF_UNIX, SOCK_STREAM, 0);
             bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
             close(server);
         },
         "not a regular file but a socket"},
        {"a link to itself", [](const std::string& file) { symlink("preferences", file.c_str()); },
         "Too many levels of symbolic links"},
    };
    ASSERT_EQ(0, chmod(m_Folder.c_str(), 0777));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ChildProcessResult run = RunWithoutPrivileges([this, &c]() {
            alarm(10);
            c.make(m_File);
            struct stat before;
            lstat(m_File.c_str(), &before);
            UserDefaults store(m_File);
            std::string problem;
            store.TakeLoadError(&problem);
            store.SetInteger("new", 1);
            std::string error;
            const bool written = store.Synchronize(&error);
            struct stat after;
            const bool same = lstat(m_File.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                              (after.st_mode & S_IFMT) == (before.st_mode & S_IFMT);
            std::printf("problem: %s\nleft alone: %d\nwritten: %d (%s)\nsame: %d\nnew: %s\n", problem.c_str(),
                        store.LeavesItsFileAlone() ? 1 : 0, written ? 1 : 0, error.c_str(), same ? 1 : 0,
                        View(store, "new").c_str());
            return 0;
        });
        ASSERT_EQ(0, run.exitCode) << "the child hung or failed:\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find("problem: cannot be read (" + std::string(c.reason) +
                                                     "); it is left as it is and this session's changes are not "
                                                     "stored\n"))
            << run.output;
        EXPECT_NE(std::string::npos, run.output.find("left alone: 1\n")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("written: 0 (the file cannot be read (" + std::string(c.reason) +
                                                     "); it is left as it is; this session's changes are not stored)"))
            << run.output;
        EXPECT_NE(std::string::npos, run.output.find("same: 1\nnew: 1\n")) << "the session keeps its values\n"
                                                                          << run.output;
        EXPECT_FALSE(Exists(m_File + ".unreadable-1"));
        chmod(m_File.c_str(), 0644);
        if (std::string(c.name) == "a file it may not read")
        {
            EXPECT_EQ("VemtaPreferences 1\ni 7 level\n", ReadFile());
        }
        ASSERT_TRUE(DeleteFileOrDirectory(m_File));
    }
}

// The lock beside the store is only ever a regular file of the store's own: a FIFO there would make
// the write wait for ever, and a link there would make a file wherever it leads. Such a write fails
// at once with the lock's reason; the store's file is not touched.
TEST_F(UserDefaultsTest, ALockThatIsNoRegularFileFailsTheWriteAtOnce)
{
    const std::string lock = m_File + ".lock";
    const std::string target = m_Folder + "/lock-target";
    const struct
    {
        const char* name;
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"a FIFO", [&] { mkfifo(lock.c_str(), 0644); }, "'" + lock + "' is not a regular file but a FIFO"},
        {"a link that leads nowhere", [&] { symlink("lock-target", lock.c_str()); },
         "'" + lock + "' is a symbolic link; the lock is never taken through one"},
        {"a link to a file", [&] {
             std::ofstream(target) << "";
             symlink("lock-target", lock.c_str());
         },
         "'" + lock + "' is a symbolic link; the lock is never taken through one"},
        {"a folder", [&] { mkdir(lock.c_str(), 0755); }, "Is a directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile("VemtaPreferences 1\ni 1 old\n");
        c.make();
        const ChildProcessResult run = RunInChildProcess([this]() {
            alarm(10);
            UserDefaults store(m_File);
            store.SetInteger("new", 1);
            std::string error;
            const bool written = store.Synchronize(&error);
            std::printf("written: %d (%s)\n", written ? 1 : 0, error.c_str());
            return 0;
        });
        ASSERT_EQ(0, run.exitCode) << "the child hung or failed:\n" << run.output;
        EXPECT_EQ("written: 0 (" + c.reason + ")\n", run.output);
        EXPECT_EQ("VemtaPreferences 1\ni 1 old\n", ReadFile());
        EXPECT_EQ(std::string(c.name) == "a link to a file", Exists(target)) << "a file was made where the link leads";
        ASSERT_TRUE(DeleteFileOrDirectory(lock));
        std::remove(target.c_str());
    }
}

// A store that is a symbolic link (to a file in a synced folder, say) stays one: its target gets the
// new file. A link that leads nowhere is not replaced by a plain file; the write fails with why.
TEST_F(UserDefaultsTest, AStoreThatIsASymbolicLinkStaysOneAndItsTargetHoldsTheWrites)
{
    const std::string synced = m_Folder + "/synced";
    ASSERT_TRUE(CreateFolderAndParents(synced));
    std::ofstream(synced + "/prefs") << "VemtaPreferences 1\ni 1 old\n";
    ASSERT_EQ(0, symlink("synced/prefs", m_File.c_str()));
    {
        UserDefaults store(m_File);
        EXPECT_EQ("1", View(store, "old"));
        store.SetInteger("new", 2);
        std::string error;
        ASSERT_TRUE(store.Synchronize(&error)) << error;
    }
    struct stat info;
    ASSERT_EQ(0, lstat(m_File.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced by a plain file";
    EXPECT_EQ("VemtaPreferences 1\ni 2 new\ni 1 old\n", ReadAll(synced + "/prefs"));
    EXPECT_EQ((std::set<std::string>{"preferences", "preferences.lock", "synced"}), FolderEntries());

    ASSERT_EQ(0, std::remove((synced + "/prefs").c_str()));
    UserDefaults store(m_File);
    store.SetInteger("new", 3);
    std::string error;
    EXPECT_FALSE(store.Synchronize(&error));
    EXPECT_EQ("it is a symbolic link that leads nowhere (No such file or directory); it is not replaced by a plain file",
              error);
    ASSERT_EQ(0, lstat(m_File.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_FALSE(Exists(synced + "/prefs"));
}

// Writers make their temporary files under the lock, so one found while the lock is held is a
// killed write's: the next start removes it, even if it writes nothing. Only the store's own
// temporary files go, and only regular files.
TEST_F(UserDefaultsTest, TheNextStartRemovesTheTemporaryFilesOfKilledWrites)
{
    WriteFile("VemtaPreferences 1\ni 1 old\n");
    for (const char* name : {"preferences.tmp-Kw3b9Z", "preferences.tmp-abc", "preferences.tmp-Kw3b9Z.keep",
                             "other.tmp-Kw3b9Z"})
        std::ofstream(m_Folder + "/" + name) << "VemtaPreferences 1\ni 2 half";
    ASSERT_EQ(0, mkdir((m_Folder + "/preferences.tmp-Folder").c_str(), 0755));
    ASSERT_EQ(0, symlink("preferences", (m_Folder + "/preferences.tmp-Link12").c_str()));

    UserDefaults store(m_File);
    EXPECT_EQ("1", View(store, "old"));
    EXPECT_EQ((std::set<std::string>{"preferences", "preferences.lock", "preferences.tmp-abc",
                                     "preferences.tmp-Kw3b9Z.keep", "other.tmp-Kw3b9Z", "preferences.tmp-Folder",
                                     "preferences.tmp-Link12"}),
              FolderEntries());
}

// Writing the whole file ends: a write that makes no progress is an error, not a loop for ever;
// short and interrupted writes go on where they stopped.
TEST_F(UserDefaultsTest, WritingAFileWholeEndsEvenWhenAWriteMakesNoProgress)
{
    static std::string s_Written;
    static int s_Calls;
    const struct
    {
        const char* name;
        WriteSomeFunction writeSome;
        int result;
        const char* written;
    } cases[] = {
        {"no progress",
         [](int, const void*, size_t) -> ssize_t {
             ++s_Calls;
             return 0;
         },
         EIO, ""},
        {"one byte at a time, interrupted at first",
         [](int, const void* bytes, size_t) -> ssize_t {
             if (s_Calls++ == 0)
             {
                 errno = EINTR;
                 return -1;
             }
             s_Written += *static_cast<const char*>(bytes);
             return 1;
         },
         0, "whole"},
        {"a full disk",
         [](int, const void*, size_t) -> ssize_t {
             errno = ENOSPC;
             return -1;
         },
         ENOSPC, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Written.clear();
        s_Calls = 0;
        const ChildProcessResult run = RunInChildProcess([&c]() {
            alarm(10);
            std::printf("%d %s", WriteAll(-1, "whole", c.writeSome), s_Written.c_str());
            return 0;
        });
        ASSERT_EQ(0, run.exitCode) << "the write did not end";
        EXPECT_EQ(std::to_string(c.result) + " " + c.written, run.output);
    }
}

// The store of earlier versions is looked at as the application's own is: a FIFO in its place is not
// waited on; the take-over says why, and the next start tries again.
TEST_F(UserDefaultsTest, ASharedStoreThatIsNoRegularFileIsNotWaitedOn)
{
    const std::string home = m_Folder + "/data";
    const std::string shared = UserDataFolderIn(home) + "/preferences";
    ASSERT_TRUE(CreateFolderAndParents(UserDataFolderIn(home)));
    ASSERT_EQ(0, mkfifo(shared.c_str(), 0644));
    const ChildProcessResult run = RunInChildProcess([&home]() {
        alarm(10);
        ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
        SetStandardUserDefaultsFolder("");
        std::string error;
        const bool opened = OpenStandardUserDefaults("Maker", "Game", &error);
        std::printf("opened: %d (%s)\n", opened ? 1 : 0, error.c_str());
        return 0;
    });
    ASSERT_EQ(0, run.exitCode) << "the child hung or failed:\n" << run.output;
    EXPECT_EQ(0u, run.output.find("opened: 0 (")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("(not a regular file but a FIFO))\n")) << run.output;
}

// The folder that stops a write is said with its own error, not with the missing lock file's.
TEST_F(UserDefaultsTest, AFolderThatCannotBeMadeIsReportedWithItsOwnError)
{
    const std::string locked = m_Folder + "/locked";
    ASSERT_EQ(0, chmod(m_Folder.c_str(), 0755));
    ASSERT_EQ(0, mkdir(locked.c_str(), 0555));
    const ChildProcessResult run = RunWithoutPrivileges([&locked]() {
        UserDefaults store(locked + "/Maker/Game/preferences");
        store.SetInteger("k", 1);
        std::string error;
        const bool written = store.Synchronize(&error);
        std::printf("written: %d (%s)\n", written ? 1 : 0, error.c_str());
        return 0;
    });
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_EQ("written: 0 (its folder could not be made (Permission denied))\n", run.output);
}

// Until the application opens its store, values live in memory only; then they are in its own
// folder of the user's data folder. A folder set for the store wins over the application's.
TEST_F(UserDefaultsTest, TheStandardStoreIsTheApplicationsOwnOnceOpened)
{
    const std::string home = m_Folder + "/data";
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
    SetStandardUserDefaultsFolder("");
    EXPECT_EQ("", GetStandardUserDefaults().GetFilePath());
    GetStandardUserDefaults().SetInteger("before", 1);
    EXPECT_FALSE(GetStandardUserDefaults().HasUnsavedChanges());
    EXPECT_TRUE(GetStandardUserDefaults().Synchronize(nullptr));
    EXPECT_FALSE(Exists(home));

    std::string error;
    EXPECT_TRUE(OpenStandardUserDefaults("Maker", "Game", &error)) << error;
    EXPECT_EQ(home + "/vemta/Maker/Game/preferences", GetStandardUserDefaults().GetFilePath());
    EXPECT_EQ(ApplicationPreferencesFile(UserDataFolderIn(home), "Maker", "Game"), GetStandardUserDefaults().GetFilePath());
    EXPECT_FALSE(GetStandardUserDefaults().HasValue("before"));
    GetStandardUserDefaults().SetInteger("k", 3);
    ASSERT_TRUE(GetStandardUserDefaults().Synchronize(nullptr));
    EXPECT_TRUE(Exists(home + "/vemta/Maker/Game/preferences"));

    SetStandardUserDefaultsFolder(m_Folder);
    EXPECT_TRUE(OpenStandardUserDefaults("Maker", "Game", &error)) << error;
    EXPECT_EQ(m_File, GetStandardUserDefaults().GetFilePath());
    SetStandardUserDefaultsFolder("");
}

// The store that earlier versions shared is copied into each application's store, once: the
// application's own store is never replaced, a store deleted to start afresh stays deleted, and the
// shared file is left as it is for the other applications.
TEST_F(UserDefaultsTest, EachApplicationTakesOverTheSharedStoreOfEarlierVersionsOnce)
{
    const std::string home = m_Folder + "/data";
    const std::string shared = home + "/vemta/preferences";
    const std::string sharedContents = "VemtaPreferences 1\r\ni 1 Foundry\r\n";
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
    ASSERT_TRUE(CreateFolderAndParents(home + "/vemta"));
    std::ofstream(shared, std::ios::binary) << sharedContents;
    auto openStore = [](const char* product) {
        std::string error;
        EXPECT_TRUE(OpenStandardUserDefaults("Maker", product, &error)) << error;
        return &GetStandardUserDefaults();
    };
    auto sharedUnchanged = [&] {
        std::ifstream in(shared, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str() == sharedContents;
    };
    SetStandardUserDefaultsFolder("");

    UserDefaults* game = openStore("Game");
    EXPECT_EQ("1", View(*game, "Foundry")) << "the first start takes the shared store over";
    game->SetInteger("Score", 5);
    ASSERT_TRUE(game->Synchronize(nullptr));
    game = openStore("Game");
    EXPECT_EQ("5", View(*game, "Score")) << "a later start keeps the application's own store";

    ASSERT_EQ(0, std::remove(game->GetFilePath().c_str()));
    game = openStore("Game");
    EXPECT_FALSE(game->HasValue("Foundry")) << "a deleted store is not taken over again";

    EXPECT_EQ("1", View(*openStore("Other"), "Foundry")) << "every application takes its copy";
    EXPECT_TRUE(sharedUnchanged());

    // A copy that cannot be made is said, and the next start tries again.
    ASSERT_EQ(0, std::rename(shared.c_str(), (shared + ".away").c_str()));
    ASSERT_TRUE(CreateFolderAndParents(shared));
    std::string error;
    EXPECT_FALSE(OpenStandardUserDefaults("Maker", "Third", &error));
    EXPECT_NE(std::string::npos, error.find("'" + shared + "' could not be copied into '" + home + "/vemta/Maker/Third'"))
        << error;
    EXPECT_FALSE(GetStandardUserDefaults().HasValue("Foundry"));
    ASSERT_EQ(0, rmdir(shared.c_str()));
    ASSERT_EQ(0, std::rename((shared + ".away").c_str(), shared.c_str()));
    EXPECT_EQ("1", View(*openStore("Third"), "Foundry"));

    // Without a shared store there is nothing to take over, and no folder is made before a write.
    ASSERT_EQ(0, std::remove(shared.c_str()));
    EXPECT_FALSE(openStore("Fourth")->HasValue("Foundry"));
    EXPECT_FALSE(Exists(home + "/vemta/Maker/Fourth"));
    SetStandardUserDefaultsFolder("");
}

// A start that could not read the shared store leaves it for the next, which reads the old values at
// once and writes them beneath the application's with its first write; from then on the shared
// store is not taken again, whatever it holds. A zero the application wrote meanwhile for a key it
// lacked (a default, noted across starts) gives way to the old value; anything else it wrote stays.
TEST_F(UserDefaultsTest, ASharedStoreThatCouldNotBeReadIsTakenOverLaterAndReplacesOnlyTheZerosWrittenMeanwhile)
{
    const std::string old = "VemtaPreferences 1\ni 9 BestWave\ni 8 BestWaveScore\ni 1 Foundry\n"
                            "i 1234 LifetimeScore\ni 777 Score\nf 0.5 Volume\n";
    auto replaceWithOld = [old](const std::string& shared) {
        DeleteFileOrDirectory(shared);
        std::ofstream(shared, std::ios::binary) << old;
    };
    const struct
    {
        const char* name;
        std::function<void(const std::string&)> block;
        std::function<void(const std::string&)> unblock;
        const char* reason;
    } cases[] = {
        {"a folder in its place", [](const std::string& shared) { mkdir(shared.c_str(), 0755); }, replaceWithOld,
         "(Is a directory)"},
        {"a link to itself", [](const std::string& shared) { symlink("preferences", shared.c_str()); },
         replaceWithOld, "(Too many levels of symbolic links)"},
        {"a link through a file",
         [](const std::string& shared) {
             std::ofstream(shared + "-blocker") << "x";
             symlink("preferences-blocker/preferences", shared.c_str());
         },
         replaceWithOld, "(Not a directory)"},
        {"no permission to read it",
         [old](const std::string& shared) {
             std::ofstream(shared, std::ios::binary) << old;
             chmod(shared.c_str(), 0);
         },
         [](const std::string& shared) { chmod(shared.c_str(), 0644); }, "(Permission denied)"},
    };
    const std::string expected =
        "first start: not taken over\n"
        "noted: BestWave BestWaveScore Own Volume \n"
        "second start: not taken over\n"
        "noted: BestWave Own Volume \n"
        "third start: taken over\n"
        "read: BestWave=9 BestWaveScore=3 Foundry=1 LifetimeScore=40 Own=0 Score=5 Volume=0.5\n"
        "marked before its first write: 0\n"
        "written: VemtaPreferences 1|i 9 BestWave|i 3 BestWaveScore|i 1 Foundry|i 40 LifetimeScore|i 0 Own|i 5 "
        "Score|f 0.5 Volume|\n"
        "marked: 1, notes left: 0\n"
        "fourth start: taken over\n"
        "read: Foundry=1 Orchard=<none>\n";
    // Permissions bind the store where the shared store may not be read.
    ASSERT_EQ(0, chmod(m_Folder.c_str(), 0777));
    int caseNumber = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string home = m_Folder + "/data" + std::to_string(++caseNumber);
        const ChildProcessResult run = RunWithoutPrivileges([&]() {
            ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
            const std::string shared = UserDataFolderIn(home) + "/preferences";
            const std::string folder = UserDataFolderIn(home) + "/Maker/Game";
            CreateFolderAndParents(UserDataFolderIn(home));
            c.block(shared);
            SetStandardUserDefaultsFolder("");
            auto start = [&](const char* name) {
                std::string error;
                const bool taken = OpenStandardUserDefaults("Maker", "Game", &error);
                const bool said = error.find("'" + shared + "' could not be copied into '" + folder + "' " + c.reason) !=
                                  std::string::npos;
                std::printf("%s: %s\n", name, taken ? "taken over" : said ? "not taken over" : error.c_str());
                return &GetStandardUserDefaults();
            };
            auto printNoted = [&]() {
                std::string noted = ReadAll(folder + "/shared-preferences-placeholders");
                std::replace(noted.begin(), noted.end(), '\n', ' ');
                std::printf("noted: %s\n", noted.c_str());
            };
            UserDefaults* store = start("first start");
            store->SetInteger("BestWave", 0);
            store->SetInteger("BestWaveScore", 0);
            store->SetInteger("LifetimeScore", 0);
            store->SetInteger("LifetimeScore", 40);
            store->SetInteger("Score", 5);
            store->SetInteger("Own", 0);
            store->SetFloat("Volume", 0.0f);
            store->Synchronize(nullptr);
            printNoted();
            store = start("second start");
            store->SetInteger("BestWaveScore", 3);
            store->Synchronize(nullptr);
            printNoted();

            c.unblock(shared);
            store = start("third start");
            std::printf("read:");
            for (const char* key : {"BestWave", "BestWaveScore", "Foundry", "LifetimeScore", "Own", "Score", "Volume"})
                std::printf(" %s=%s", key, View(*store, key).c_str());
            std::printf("\nmarked before its first write: %d\n", access((folder + "/shared-preferences-taken-over").c_str(), F_OK) == 0);
            store->Synchronize(nullptr);
            std::string written = ReadAll(store->GetFilePath());
            std::replace(written.begin(), written.end(), '\n', '|');
            std::printf("written: %s\nmarked: %d, notes left: %d\n", written.c_str(),
                        access((folder + "/shared-preferences-taken-over").c_str(), F_OK) == 0,
                        access((folder + "/shared-preferences-placeholders").c_str(), F_OK) == 0);

            DeleteFileOrDirectory(shared);
            std::ofstream(shared, std::ios::binary) << "VemtaPreferences 1\ni 2 Foundry\ni 1 Orchard\n";
            store = start("fourth start");
            std::printf("read: Foundry=%s Orchard=%s\n", View(*store, "Foundry").c_str(), View(*store, "Orchard").c_str());
            SetStandardUserDefaultsFolder("");
            return 0;
        });
        ASSERT_EQ(0, run.exitCode) << run.output;
        EXPECT_EQ(expected, run.output);
    }
}
// A later version's file in the store's place, met by the first write after the shared store was
// taken over, is left as it is: that write and every one after it say the old values were not
// stored, and no mark is made, so the next start takes them over again.
TEST_F(UserDefaultsTest, ATakeOverALaterVersionsFileStopsIsNeverReportedAsWritten)
{
    const std::string home = m_Folder + "/data";
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home);
    ASSERT_TRUE(CreateFolderAndParents(UserDataFolderIn(home) + "/Maker/Game"));
    std::ofstream(UserDataFolderIn(home) + "/preferences") << "VemtaPreferences 1\ni 1 Foundry\n";
    SetStandardUserDefaultsFolder("");
    std::string error;
    ASSERT_TRUE(OpenStandardUserDefaults("Maker", "Game", &error)) << error;
    UserDefaults& store = GetStandardUserDefaults();
    const std::string later = "VemtaPreferences 2\nx something new\n";
    std::ofstream(store.GetFilePath()) << later;
    for (int write = 1; write <= 2; ++write)
    {
        SCOPED_TRACE(write);
        error.clear();
        EXPECT_FALSE(store.Synchronize(&error));
        EXPECT_NE(std::string::npos, error.find("later version (2)")) << error;
    }
    EXPECT_EQ(later, ReadAll(store.GetFilePath()));
    EXPECT_FALSE(Exists(UserDataFolderIn(home) + "/Maker/Game/shared-preferences-taken-over"));
    SetStandardUserDefaultsFolder("");
}
}
