// The player's start-up halves against data folders written into temporary folders, their failure
// lines, the global managers they load, pause and resume, quit and clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/UserFolders.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/ScopedEnvironmentVariable.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// One way for start-up to fail: the data folder that provokes it, the half that must report it,
// and the text it must print.
struct StartupFailureCase
{
    const char* name;
    DataFolderOptions options;
    bool extraTimeManager;      // a second time manager exists before the graphics half
    bool noGraphicsHalfFails;
    const char* console;        // the whole console text, or (corrupt files) how it ends
};

// The other files of the folder are still written, so the missing main data is the only
// difference.
DataFolderOptions WithoutMainData()
{
    DataFolderOptions options;
    options.writeMainData = false;
    return options;
}

// Puts an object of class 78 at local ID 2. The loader counts from zero and therefore reports it
// as manager #1.
DataFolderOptions WithTagManagerInInputSlot()
{
    DataFolderOptions options;
    options.slot1ClassID = 78;
    return options;
}

// Puts an object of class 55 at local ID 3, reported as manager #2. The no-graphics half accepts
// this folder; the graphics half refuses it.
DataFolderOptions WithPhysicsManagerInTagSlot()
{
    DataFolderOptions options;
    options.slot2ClassID = 55;
    return options;
}

// The file exists but holds only text, so start-up gets past the search for the file and fails at
// its first manager, #0.
DataFolderOptions WithCorruptMainData()
{
    DataFolderOptions options;
    options.corruptMainData = true;
    return options;
}

// The first three rows fail in the no-graphics half, the last two only in the graphics half, whose
// lines end in two newlines.
const StartupFailureCase kStartupFailures[] = {
    {"no main data", WithoutMainData(), false, true, "No mainData file was found, quitting player!\n"},
    {"object 2 is no input manager", WithTagManagerInInputSlot(), false, true,
     "PlayerInitEngineNoGraphics settings: Could not preload global game manager #1\n"},
    {"main data is no serialized file", WithCorruptMainData(), false, true,
     "PlayerInitEngineNoGraphics settings: Could not preload global game manager #0\n"},
    {"object 3 is another global manager", WithPhysicsManagerInTagSlot(), false, false,
     "PlayerInitEngineGraphics: Could not load global game manager #2\n\n"},
    {"two time managers", DataFolderOptions(), true, false,
     "PlayerInitEngineGraphics: PlayerLoadGlobalManagers:  Too many instances of TimeManager\n\n"},
};
// Carries the row into the scenario, which takes no parameters. It points into the constant table
// above, so the row outlives the scenario.
const StartupFailureCase* gFailure = nullptr;

void StartupFailureScenario()
{
    const StartupFailureCase& c = *gFailure;
    PlayerSession session(c.options);
    const bool noGraphics = session.StartNoGraphics();
    EXPECT_EQ(!c.noGraphicsHalfFails, noGraphics);
    if (noGraphics)
    {
        // The main data brings a time manager of its own, so this one, made between the two
        // halves, is the second that the graphics half finds.
        if (c.extraTimeManager)
            Object::Produce(TimeManager::kClassID);
        EXPECT_FALSE(PlayerInitEngineGraphics(false));
    }
    // Taken while the session is alive, before the clean-up in its destructor can add lines.
    const std::string console = session.ConsoleText();
    if (c.options.corruptMainData)
    {
        // The reader's error names the file first.
        EXPECT_NE(std::string::npos, console.find("mainData"));
        // Strictly longer, because the reader's own error must stand before the expected line.
        EXPECT_GT(console.size(), std::string(c.console).size());
        // The smaller of the two sizes keeps the start position from wrapping below zero. With 10
        // characters of console and 80 expected, the start is 10 - 10 = 0, and the check fails
        // with both texts shown instead of an exception from substr.
        EXPECT_EQ(c.console, console.substr(console.size() - std::min(console.size(), std::string(c.console).size())));
    }
    else
    {
        EXPECT_EQ(c.console, console);
    }
    if (!c.options.writeMainData)
    {
        // Without main data the start must leave no persistent manager behind, even before the
        // session cleans up.
        EXPECT_EQ(nullptr, GetPersistentManager());
    }
}

TEST(PlayerStartupTest, EachStartupFailurePrintsItsLineAndAnswersFalse)
{
    for (const StartupFailureCase& c : kStartupFailures)
    {
        SCOPED_TRACE(c.name);
        gFailure = &c;
        EXPECT_IN_FRESH_PROCESS(&StartupFailureScenario);
    }
}

// Refuses every start whatever the arguments are, to show that the hook's answer is the one the
// caller gets.
class FailingScriptingRuntime : public ScriptingStartupHook
{
public:
    bool InitializeScriptingRuntime(const std::vector<std::string>&, const std::string&, int,
                                    const std::string&) override
    {
        return false;
    }
};

TEST(ScriptingStartupHookTest, StandInReportsNoScriptsAndATestSettingMakesTheStartFail)
{
    ScopedLogCapture log;
    EXPECT_TRUE(InitializeScriptingRuntime({"/app/Data/Managed"}, "/app/Data/Managed", 1, ""));
    // Compared before the later calls, which could add lines to the same log.
    EXPECT_EQ("No scripting runtime in this build: no scripts are loaded.\n", log.ConsoleText());

    FailingScriptingRuntime failing;
    SetScriptingStartupHook(&failing);
    EXPECT_FALSE(InitializeScriptingRuntime({"/app/Data/Managed"}, "/app/Data/Managed", 1, ""));
    SetScriptingStartupHook(nullptr);
    EXPECT_TRUE(InitializeScriptingRuntime({}, "", 1, ""));
}

void FirstSceneScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    // A start that succeeds prints nothing, so a stray warning fails here.
    EXPECT_EQ("", session.ConsoleText());

    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < ManagerTable::kManagerCount; ++slot)
    {
        SCOPED_TRACE(slot);
        // A class ID of -1 marks a slot that has no manager and must stay null. A missing manager
        // in another slot ends the scenario at once, because the checks below dereference some of
        // them.
        if (table.managerClassIDs[slot] == -1)
            EXPECT_EQ(nullptr, table.managers[slot]);
        else
            ASSERT_NE(nullptr, table.managers[slot]);
    }
    // Not in the main data: made with its defaults and named by its class.
    EXPECT_STREQ("ResourceManager", table.managers[ManagerTable::kResourceManager]->GetName());
    // Being persistent tells the two origins apart: a manager read from the file is, one made in
    // memory is not.
    EXPECT_FALSE(table.managers[ManagerTable::kResourceManager]->IsPersistent());
    // From the main data.
    EXPECT_TRUE(table.managers[ManagerTable::kTimeManager]->IsPersistent());
    EXPECT_EQ("", ValidateManagerTable());

    GameObject* title = FindGameObjectByName("Title Object");
    ASSERT_NE(nullptr, title);
    EXPECT_TRUE(title->IsActive());
    // The first scene lies in the main data itself and counts as level 0. Its name is the first
    // path of the build settings, "Assets/Title.scene", without folder and extension.
    EXPECT_EQ(0, GetLoadedLevelIndex());
    EXPECT_EQ("Title", GetLoadedLevelName());
    EXPECT_FALSE(IsLoadingLevel());
}

TEST(PlayerStartupTest, StartupFillsTheManagerTableAndLoadsTheFirstScene)
{
    EXPECT_IN_FRESH_PROCESS(&FirstSceneScenario);
}

// The script manager joins each name below "Managed/". A name that is not a plain file name is
// refused with one error and never read, although a file lies where it points; a plain name is
// still read (here a file that is no assembly), and the placeholder entry is never looked at.
void AssemblyNamesScenario()
{
    DataFolderOptions options;
    // Nine names: the engine assembly and Plain.dll are read, the placeholder in second place is
    // skipped without an error although its name is not plain, and the other six are refused.
    options.scriptAssemblyNames = {"VemtaEngine.dll", "../placeholder.dll", "../x.dll", "a/b.dll", "a\\b.dll", "..",
                                   "", "x\n.dll", "Plain.dll"};
    PlayerSession session(options);
    const std::string data = session.Folder().DataFolder();
    // Each file lies where joining would lead: "Managed/../x.dll" is x.dll in the data folder
    // itself. A refusal therefore cannot be mistaken for a file that was not found.
    for (const char* file : {"/x.dll", "/placeholder.dll", "/Managed/a/b.dll", "/Managed/a\\b.dll",
                             "/Managed/x\n.dll", "/Managed/Plain.dll"})
    {
        // The folder of each file is made first, since an output stream creates the file but not
        // the folders above it.
        ASSERT_TRUE(CreateDirectoryRecursive(DeleteLastPathNameComponent(data + file)));
        std::ofstream(data + file) << "not an assembly";
    }
    ASSERT_TRUE(session.Start());

    ScopedLogCapture& log = session.Log();
    // The last name is the one with the newline. The log shows that character as "?", so the
    // message stays on one line.
    for (const char* refused : {"../x.dll", "a/b.dll", "a\\b.dll", "..", "", "x?.dll"})
    {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(log.HasError(std::string("The script assembly name \"") + refused +
                                 "\" is not a plain file name; the assembly is not loaded."))
            << session.ConsoleText();
    }
    EXPECT_EQ(6u, log.CountContaining("is not a plain file name")) << session.ConsoleText();
    // Only the plain names were read: the engine assembly's (missing) and Plain.dll.
    const std::string console = session.ConsoleText();
    const size_t failed = console.find("Failed loading assembly Managed/Plain.dll\n");
    EXPECT_NE(std::string::npos, failed) << console;
    // The last failure line in the console must be the one for Plain.dll, so no other assembly
    // fails after it.
    EXPECT_EQ(failed, console.rfind("Failed loading assembly")) << console;
    EXPECT_EQ(2u, log.CountContaining("Loading script assembly")) << console;
    EXPECT_EQ(std::string::npos, console.find("placeholder")) << console;
}

TEST(PlayerStartupTest, ScriptAssemblyNamesMustBePlainFileNames)
{
    EXPECT_IN_FRESH_PROCESS(&AssemblyNamesScenario);
}

void PauseScenario()
{
    PlayerSession session;
    ASSERT_TRUE(session.Start());
    // Made before the first pause, because only an object that exists by then can record the
    // message.
    CreateRecordingGameObject("Listener");

    SetPlayerPause(kPlayerPaused);
    // The repeated pause must not send a second message; the list at the end shows a single
    // "true".
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    // Pausing also takes the focus from the screen manager and passes the state on to the audio
    // manager.
    EXPECT_FALSE(GetScreenManager().GetIsFocused());
    EXPECT_EQ(kPlayerPaused, GetAudioManagerPtr()->GetPause());

    SetPlayerPause(kPlayerPausing);   // ignored while paused
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());

    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ(kPlayerRunning, GetAudioManagerPtr()->GetPause());

    SetPlayerPause(kPlayerPausing);   // stored, no message
    EXPECT_EQ(kPlayerPausing, GetPlayerPause());

    // Five calls, two messages: only the first pause and the return to running are announced.
    EXPECT_EQ((std::vector<std::string>{"OnApplicationPause true", "OnApplicationPause false"}), GetStartupMessages());
}

TEST(PlayerStartupTest, PauseAndResumeSendOnApplicationPauseOnce)
{
    EXPECT_IN_FRESH_PROCESS(&PauseScenario);
}

// Runs in the test process itself and relies on no engine being started there. It asks for a state
// that differs from the present one, so an unchanged state proves that the call was ignored.
TEST(PlayerStartupTest, PauseBeforeTheBuildSettingsExistIsIgnored)
{
    const int before = GetPlayerPause();
    SetPlayerPause(before == kPlayerPaused ? kPlayerRunning : kPlayerPaused);
    EXPECT_EQ(before, GetPlayerPause());
}

// A file that cannot be opened gives an empty string, so a search in the result fails instead of
// the read.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void CancelledQuitScenario()
{
    std::string preferencesFile;
    {
        PlayerSession session;
        ASSERT_TRUE(session.Start());
        CreateRecordingGameObject("Listener");
        // Has to follow the session's constructor, which switches the refusal off.
        SetStartupRecorderCancelsQuit(true);

        // Unforced, the listener's refusal counts: the answer is false, the player is still
        // running and its objects are alive.
        EXPECT_FALSE(CleanupPlayer(true, false));
        EXPECT_EQ(kPlayerRunning, GetPlayerPause());
        EXPECT_NE(nullptr, GetPersistentManager());
        ASSERT_NE(nullptr, FindGameObjectByName("Listener"));

        PlayerPrefs::SetInt("HighScore", 42);
        // The path is asked for while the player is up and used again after the clean-up, to read
        // what was written.
        preferencesFile = GetStandardUserDefaults().GetFilePath();
        // Forced, the clean-up still asks the listener, hence the second "OnApplicationQuit", but
        // goes on in spite of the refusal. The session's destructor calls it once more on the
        // engine that is already gone.
        EXPECT_TRUE(CleanupPlayer(true, true));
        EXPECT_EQ((std::vector<std::string>{"OnApplicationQuit", "OnApplicationQuit"}), GetStartupMessages());
        EXPECT_EQ(nullptr, GetPersistentManager());
        EXPECT_EQ(nullptr, FindGameObjectByName("Listener"));
        EXPECT_EQ(nullptr, GetManagerTable().managers[ManagerTable::kTimeManager]);
        // Every engine class derives from class 0, so a count of zero means that no object at all
        // survived.
        EXPECT_EQ(0, Object::FindObjectsDerivedFrom(0, nullptr));
        // The preferences were written on the way out.
        EXPECT_NE(std::string::npos, ReadFile(preferencesFile).find("HighScore"));
    }
}

TEST(PlayerStartupTest, ACancelledQuitKeepsThePlayerRunningUnlessForced)
{
    EXPECT_IN_FRESH_PROCESS(&CancelledQuitScenario);
}

// The preferences are the application's own, in the folder its player settings name, and open
// before the first manager that reads them: the quality level comes from the application's file,
// not from the store earlier versions shared, which is left as it was.
void ApplicationPreferencesScenario()
{
    TempFolder home;
    // The variable is set before the session exists, so that each folder looked up from here on
    // lies below the temporary home.
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home.Path());
    const std::string userData = UserDataFolderIn(home.Path());
    // The company name "../Maker" becomes a single folder name: the leading dot turns into %2E and
    // the slash into %2F, so the path cannot climb out of the user data folder.
    const std::string own = userData + "/%2E.%2FMaker/Game/preferences";
    const std::string shared = userData + "/preferences";
    // The shared file says 5 and the application's own file says 1, so the quality index alone
    // tells which one was read.
    const std::string sharedContents = "VemtaPreferences 1\ni 5 VemtaGraphicsQuality\n";
    ASSERT_TRUE(CreateFolderAndParents(userData + "/%2E.%2FMaker/Game"));
    std::ofstream(own) << "VemtaPreferences 1\ni 1 VemtaGraphicsQuality\n";
    std::ofstream(shared) << sharedContents;

    DataFolderOptions options;
    options.companyName = "../Maker";
    options.productName = "Game";
    PlayerSession session(options);
    // The store the player opens itself, not the session's folder.
    SetStandardUserDefaultsFolder("");
    // The first half is enough: the quality settings are already loaded when it returns, and the
    // preferences must be open before that.
    ASSERT_TRUE(session.StartNoGraphics());
    EXPECT_EQ(own, GetStandardUserDefaults().GetFilePath());
    EXPECT_EQ(1, GetQualitySettings().GetCurrentIndex());
    EXPECT_EQ(sharedContents, ReadFile(shared));
}

TEST(PlayerStartupTest, ThePreferencesAreTheApplicationsOwnBeforeAnyManagerReadsThem)
{
    EXPECT_IN_FRESH_PROCESS(&ApplicationPreferencesScenario);
}

// With 0.5 the product is 127.5 and gives 128; with 0.999 it is 254.745 and gives 255. Cutting off
// the fraction would give 127 and 254. Values outside 0 to 1 end at 0 or 255.
TEST(PlayerUtilityTest, ConvertColorToRGBA32ClampsAndRounds)
{
    struct Case
    {
        float color[4];
        std::array<std::uint8_t, 4> expected;
    };
    const Case cases[] = {
        {{1.2f, -0.1f, 0.5f, 1.0f}, {255, 0, 128, 255}},
        {{0.0f, 1.0f, 0.2f, 0.999f}, {0, 255, 51, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ConvertColorToRGBA32(c.color));
}

TEST(PlayerUtilityTest, CreateDirectoryRecursiveMakesMissingLevelsAndRefusesAFileInTheWay)
{
    TempFolder root;
    EXPECT_TRUE(CreateDirectoryRecursive(root.Path() + "/a/b/c"));
    EXPECT_TRUE(IsDirectoryCreated(root.Path() + "/a/b/c"));
    // Folders that already exist count as success, so callers need not check first.
    EXPECT_TRUE(CreateDirectoryRecursive(root.Path() + "/a/b/c"));

    // The temporary stream closes at the end of the statement, so the file is there for the next
    // call. It blocks the path once as a parent and once as the last level.
    std::ofstream(root.Path() + "/file").put('x');
    EXPECT_FALSE(CreateDirectoryRecursive(root.Path() + "/file/b/c"));
    EXPECT_FALSE(CreateDirectoryRecursive(root.Path() + "/file"));
}

TEST(PlayerUtilityTest, ApplicationFoldersAreMadeAndEmptyWhenTheyCannotBe)
{
    TempFolder root;
    const char* previousData = std::getenv("XDG_DATA_HOME");
    const char* previousCache = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the text getenv returned. Afterwards the two pointers
    // serve only to tell whether a variable was set at all.
    const std::string savedData = previousData != nullptr ? previousData : "";
    const std::string savedCache = previousCache != nullptr ? previousCache : "";

    setenv("XDG_DATA_HOME", (root.Path() + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root.Path() + "/cache").c_str(), 1);
    const std::string documents = GetPersistentDataPath();
    const std::string caches = GetTemporaryCachePath();
    // Found at position 0, so the folder lies below the one the variable names.
    EXPECT_EQ(0u, documents.find(root.Path() + "/data/"));
    EXPECT_EQ(0u, caches.find(root.Path() + "/cache/"));
    EXPECT_TRUE(IsDirectoryCreated(documents));
    EXPECT_TRUE(IsDirectoryCreated(caches));

    // A file where the folders should go: no folder to offer.
    std::ofstream(root.Path() + "/blocked").put('x');
    setenv("XDG_DATA_HOME", (root.Path() + "/blocked").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root.Path() + "/blocked").c_str(), 1);
    EXPECT_EQ("", GetPersistentDataPath());
    EXPECT_EQ("", GetTemporaryCachePath());

    // A variable that was unset is removed again rather than set to an empty text, which is a
    // different state. The checks above do not end the test when they fail, so this part is still
    // reached.
    if (previousData != nullptr)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (previousCache != nullptr)
        setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

TEST(PlayerUtilityTest, SetVectorParamByIDWritesEveryMatchingRecordInUse)
{
    // Zeroed, so a record that was not written still reads 0 in the checks.
    VectorParamTable table = {};
    const int ids[] = {7, 3, 7, 7};
    for (int i = 0; i < 4; ++i)
        table.records[i].paramID = ids[i];
    // Records 0 and 2 match ID 7 and are written. Record 3 has the same ID but lies past the count
    // and must keep its zeros.
    table.count = 3;   // the fourth record is not in use
    const float value[4] = {0.5f, 0.25f, 2.0f, 4.0f};

    SetVectorParamByID(table, 7, value);
    EXPECT_EQ(0.25f, table.records[0].value[1]);
    EXPECT_EQ(0.0f, table.records[1].value[1]);
    EXPECT_EQ(4.0f, table.records[2].value[3]);
    EXPECT_EQ(0.0f, table.records[3].value[3]);

    // No record in use has the ID -1, and record 1, with ID 3, must stay zero.
    SetVectorParamByID(table, -1, value);
    EXPECT_EQ(0.0f, table.records[1].value[0]);
}
} // namespace
