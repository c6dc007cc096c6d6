#pragma once
// Test support for start-up, pause, shutdown and level loading: a data folder written with the
// serialized-file writer into a temporary folder, and a component that records the player's
// messages to game objects.

#include "Tests/Support/TempFolder.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <string>
#include <vector>

// Records "OnLevelWasLoaded", "OnApplicationPause" and "OnApplicationQuit" as lines such as
// "OnLevelWasLoaded 1 active" into GetStartupMessages(), and the server's network events as lines
// such as "OnPlayerConnected 1"; can cancel the quit.
class StartupMessageRecorder : public Component
{
    REGISTER_DERIVED_CLASS(StartupMessageRecorder, Component, 191)
public:
    explicit StartupMessageRecorder(BaseAllocator* allocator) : Component(allocator) {}
    static void InitializeClass();
    static void CleanupClass() {}
};
std::vector<std::string>& GetStartupMessages();
// While true, the recorder clears the input manager's quit request when it receives the quit message.
void SetStartupRecorderCancelsQuit(bool cancel);

// What goes into the data folder.
struct DataFolderOptions
{
    bool writeMainData = true;
    // Class ID written at local ID 2 (manager slot 1); the input manager by default.
    int slot1ClassID = 13;
    // Class ID written at local ID 3 (manager slot 2); the tag manager by default.
    int slot2ClassID = 78;
    // Lightmaps in the main data's and in level 1's lightmap settings.
    int mainDataLightmaps = 2;
    int levelOneLightmaps = 1;
    // Level 1's file, or the main data file, holds bytes that are no serialized file.
    bool corruptLevelOne = false;
    bool corruptMainData = false;
    // Level 1's file is sound but one of its game objects has a body that cannot be read.
    bool damagedObjectInLevelOne = false;
    // When not empty, the readable description (JSON, as the serialized-file writer takes it) of
    // level 1's file, written in place of the default one.
    std::string levelOneDescription;
    // 0 or more: the main data holds the network manager's settings with this debug level.
    int networkDebugLevel = -1;
    // The player settings' names.
    std::string companyName;
    std::string productName;
    // When not empty, the main data holds a script manager that lists these assembly names.
    std::vector<std::string> scriptAssemblyNames;
};

class StartupDataFolder
{
public:
    explicit StartupDataFolder(const DataFolderOptions& options = DataFolderOptions());
    const std::string& ApplicationFolder() const { return m_Root.Path(); }
    std::string DataFolder() const { return m_Root.Path() + "/Data"; }
    std::string PreferencesFolder() const { return m_Root.Path() + "/prefs"; }

private:
    TempFolder m_Root;
};

// Registers the recorder for this start-up cycle (every clean-up clears the registry's callbacks);
// call before PlayerInitEngineNoGraphics, which registers the engine's own table.
void RegisterStartupRecorderClass();

// The live game object of that name, or null.
GameObject* FindGameObjectByName(const std::string& name);
// A new active game object with a transform and a recorder.
GameObject& CreateRecordingGameObject(const char* name);

// Start-up registers the message identifiers and the clean-up releases them for good, so every
// scenario that starts the player runs in a child process of its own (a fresh copy of this test
// program, with the managed runtime started again). The scenario's failures are reported by the
// child on its error stream; the parent sees its exit code. With VEMTA_STARTUP_IN_PROCESS set the
// scenario runs in this process instead (for one scenario at a time, under a debugger).
#define EXPECT_IN_FRESH_PROCESS(scenario)                                                  \
    do                                                                                     \
    {                                                                                      \
        if (RunScenariosInProcess())                                                       \
            (scenario)();                                                                  \
        else                                                                               \
            EXPECT_EXIT(RunScenarioAndExit(scenario), ::testing::ExitedWithCode(0), "");  \
    } while (false)
bool RunScenariosInProcess();
void RunScenarioAndExit(void (*scenario)());

// One player for a scenario: a data folder, the preferences in its folder, the console captured,
// the sound mixed into a sink (so that no machine's sound device, or lack of one, shows in the
// console); cleaned up when it goes.
class ScopedLogCapture;
namespace AudioKit
{
class WavSink;
}
class PlayerSession
{
public:
    explicit PlayerSession(const DataFolderOptions& options = DataFolderOptions());
    ~PlayerSession();

    bool StartNoGraphics();
    // Both halves, input and the first scene, as the entry block runs them; false on a failure.
    bool Start();
    std::string ConsoleText() const;
    ScopedLogCapture& Log() { return *m_Log; }
    const StartupDataFolder& Folder() const { return *m_Folder; }

private:
    std::string m_PreviousDirectory;
    ScopedLogCapture* m_Log;
    StartupDataFolder* m_Folder;
    AudioKit::WavSink* m_Sound;
};
