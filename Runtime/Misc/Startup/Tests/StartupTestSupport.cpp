/*
 * Writes small data folders of serialized engine files and runs a player on them for the start-up
 * tests. Creating a PlayerSession writes its folder through a short engine cycle, then directs
 * preferences and sound to test targets; Start runs the two start-up halves and loads the first
 * scene, and the destructor cleans up the player before it takes those targets away. The files
 * come from engine objects that are produced, written and destroyed again. Messages sent to a
 * recorder component become text in one process-wide list. A scenario can also run as a process of
 * its own, which reports failures through its error stream and exit code.
 */
#include "Runtime/Misc/Startup/Tests/StartupTestSupport.h"
#include "Platform/AudioKit/WavSink.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshComponentPlaceholders.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tools/SerializedFileWriter/SerializedFileDescription.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

IMPLEMENT_CLASS_HAS_INIT(StartupMessageRecorder)

namespace
{
// Process-wide like the message list; each session switches it off at its start and again at its
// end, so a refusal does not reach the next one.
bool gCancelQuit = false;

// The cast is valid because the handlers are registered for the recorder class only, which is a
// component. A component without a game object counts as inactive. The leading space lets the text
// be appended, as in "OnLevelWasLoaded 1 active".
std::string ActiveText(Object* receiver)
{
    GameObject* go = static_cast<Component*>(receiver)->GetGameObjectPtr();
    return go != nullptr && go->IsActive() ? " active" : " inactive";
}

void OnLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    GetStartupMessages().push_back("OnLevelWasLoaded " + std::to_string(data.GetData<int>()) + ActiveText(receiver));
}

void OnApplicationPause(Object*, int, MessageData& data)
{
    GetStartupMessages().push_back(std::string("OnApplicationPause ") + (data.GetData<bool>() ? "true" : "false"));
}

// Shared by the three network handlers below, which differ only in the name: player 1 joining is
// recorded as "OnPlayerConnected 1".
void OnNetworkEvent(const char* name, MessageData& data)
{
    GetStartupMessages().push_back(std::string(name) + " " + std::to_string(data.GetData<int>()));
}
void OnServerInitialized(Object*, int, MessageData& data) { OnNetworkEvent("OnServerInitialized", data); }
void OnPlayerConnected(Object*, int, MessageData& data) { OnNetworkEvent("OnPlayerConnected", data); }
void OnPlayerDisconnected(Object*, int, MessageData& data) { OnNetworkEvent("OnPlayerDisconnected", data); }

void OnApplicationQuit(Object*, int, MessageData&)
{
    // Recorded before the refusal, so a quit that was cancelled still appears in the list.
    GetStartupMessages().push_back("OnApplicationQuit");
    if (gCancelQuit)
        GetInputManager().SetShouldQuit(false);
}

// The result belongs to the caller. The fixture writers destroy theirs once the file is written;
// objects made for a running player are left to its clean-up.
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID));
}

// A game object with a transform (and, when asked, a mesh renderer), written at two or three
// consecutive local IDs.
std::vector<Object*> AddSceneObject(SerializedFileWriter& writer, const char* name, int firstPathID, bool renderer)
{
    GameObject* go = Produce<GameObject>();
    go->SetName(name);
    Transform* transform = Produce<Transform>();
    go->AddComponentInternal(*transform);
    // Handed back so that the caller can destroy the objects after the file is written.
    std::vector<Object*> made = {go, transform};
    writer.AddObject(*go, firstPathID);
    writer.AddObject(*transform, firstPathID + 1);
    if (renderer)
    {
        MeshRenderer* meshRenderer = Produce<MeshRenderer>();
        go->AddComponentInternal(*meshRenderer);
        writer.AddObject(*meshRenderer, firstPathID + 2);
        made.push_back(meshRenderer);
    }
    // Sets the flag without activating the object in the running engine. The first-scene test
    // expects "Title Object" to be active once loaded.
    go->SetActiveFlagForClone();
    return made;
}

LightmapSettings* MakeLightmapSettings(int count)
{
    LightmapSettings* settings = Produce<LightmapSettings>();
    settings->SetLightmaps(std::vector<LightmapData>(count));
    return settings;
}

// Takes four consecutive local IDs: from 18 these are 18 to 21, from 1 they are 1 to 4. The
// managers are added to the caller's list, which has to keep them until the file is written.
void WriteLevelManagers(SerializedFileWriter& writer, int firstPathID, int lightmaps, std::vector<Object*>& made)
{
    Object* managers[] = {Produce<Scene>(), Produce<RenderSettings>(), Produce<HaloManager>(),
                          MakeLightmapSettings(lightmaps)};
    for (int i = 0; i < 4; ++i)
    {
        writer.AddObject(*managers[i], firstPathID + i);
        made.push_back(managers[i]);
    }
}

void WriteSharedAssets(const std::string& path)
{
    PreloadData* preload = Produce<PreloadData>();
    SerializedFileWriter writer;
    writer.AddObject(*preload, 1);
    EXPECT_TRUE(writer.WriteToFile(path));
    Object::DestroyAndDelete(preload);
}

// A global manager lies at its number plus one, so manager #0 is local ID 1. The tests' error
// lines depend on these IDs. Gaps stand for managers the file does not hold.
void WriteMainData(const std::string& path, const DataFolderOptions& options)
{
    std::vector<Object*> made;
    SerializedFileWriter writer;

    PlayerSettings* player = Produce<PlayerSettings>();
    player->companyName = options.companyName;
    player->productName = options.productName;
    writer.AddObject(*player, 1);
    made.push_back(player);

    // Made from a class ID instead of a fixed type, so that a test can put an object of the wrong
    // class into this slot or the next.
    Object* slot1 = Object::Produce(options.slot1ClassID);
    writer.AddObject(*slot1, 2);
    made.push_back(slot1);

    Object* slot2 = Object::Produce(options.slot2ClassID);
    writer.AddObject(*slot2, 3);
    made.push_back(slot2);

    RenderManager* render = Produce<RenderManager>();
    writer.AddObject(*render, 7);
    made.push_back(render);

    TimeManager* time = Produce<TimeManager>();
    writer.AddObject(*time, 8);
    made.push_back(time);

    BuildSettings* build = Produce<BuildSettings>();
    // The build settings are filled by reading bytes in their stored layout: the two level paths,
    // three flags and the version text. The padding after the flags is needed because the text
    // starts at an aligned position.
    SerializedBytes levels;
    levels.Strings({"Assets/Title.scene", "Assets/Arena.scene"}).Bool(false).Bool(false).Bool(false).Align();
    levels.String("3.3.0f4");
    EXPECT_TRUE(ReadObjectFromVector(*build, levels.bytes));
    writer.AddObject(*build, 12);
    made.push_back(build);

    QualitySettings* quality = Produce<QualitySettings>();
    writer.AddObject(*quality, 14);
    made.push_back(quality);

    // Zero is a valid debug level, so only a negative value means that no network manager is
    // stored.
    if (options.networkDebugLevel >= 0)
    {
        NetworkManager* network = Produce<NetworkManager>();
        network->SetDebugLevel(options.networkDebugLevel);
        writer.AddObject(*network, 16);
        made.push_back(network);
    }

    // Without names the file has no script manager at all. Adding ID 6 after ID 16 is fine here,
    // since each object is given its ID explicitly.
    if (!options.scriptAssemblyNames.empty())
    {
        MonoManager* scripts = Produce<MonoManager>();
        scripts->GetAssemblyNames() = options.scriptAssemblyNames;
        writer.AddObject(*scripts, 6);
        made.push_back(scripts);
    }

    // The level managers take IDs 18 to 21 and the title object 30 and 31, clear of the global
    // managers.
    WriteLevelManagers(writer, 18, options.mainDataLightmaps, made);
    std::vector<Object*> scene = AddSceneObject(writer, "Title Object", 30, false);
    made.insert(made.end(), scene.begin(), scene.end());

    // The file is written while the objects still exist; they are destroyed only after that, so
    // they do not linger as second instances beside those the player loads.
    EXPECT_TRUE(writer.WriteToFile(path));
    for (Object* object : made)
        Object::DestroyAndDelete(object);
}

// A file that is present and not short, so that the failure comes from its content and not from a
// missing or empty file.
void WriteNoSerializedFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("this is no serialized file, only some text that is long enough to be read", file);
    std::fclose(file);
}

// The options are tried in order: a corrupt file wins over a description, and a description over
// the default scene. The lightmap count and the damaged object apply only to the default.
void WriteLevelOne(const std::string& path, const DataFolderOptions& options)
{
    if (options.corruptLevelOne)
    {
        WriteNoSerializedFile(path);
        return;
    }
    if (!options.levelOneDescription.empty())
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(BuildSerializedFileFromDescription(options.levelOneDescription, bytes, error)) << error;
        EXPECT_TRUE(WriteBytesToFile(bytes.data(), static_cast<std::uint32_t>(bytes.size()), path));
        return;
    }
    std::vector<Object*> made;
    SerializedFileWriter writer;
    // IDs 1 to 4 hold the level managers, 10 to 12 the arena object with its transform and
    // renderer, and 20, when asked for, the damaged object.
    WriteLevelManagers(writer, 1, options.levelOneLightmaps, made);
    std::vector<Object*> scene = AddSceneObject(writer, "Arena Object", 10, true);
    made.insert(made.end(), scene.begin(), scene.end());
    if (options.damagedObjectInLevelOne)
    {
        // A component count no body can hold: the reader refuses it.
        SerializedBytes body;
        // The count claims 2147483647 components, but only three more integers follow.
        body.Int(0x7fffffff).Int(4).Int(0).Int(11);
        writer.AddObjectBytes(20, GameObject::GetClassIDStatic(), body.bytes);
    }
    EXPECT_TRUE(writer.WriteToFile(path));
    for (Object* object : made)
        Object::DestroyAndDelete(object);
}

// The fixture files need the classes' records and message handlers: one short engine-like cycle.
void WriteDataFolder(const std::string& data, const DataFolderOptions& options)
{
    // The order matters: classes are registered before the registry is built from them, and the
    // message identifiers exist before the class callbacks run, because the recorder's callback
    // registers handlers for them.
    RegisterEngineClassTable();
    RegisterStartupRecorderClass();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
    RegisterDefaultTagsAndLayers();

    if (options.corruptMainData)
        WriteNoSerializedFile(data + "/mainData");
    else if (options.writeMainData)
        WriteMainData(data + "/mainData", options);
    WriteSharedAssets(data + "/sharedassets0.assets");
    WriteSharedAssets(data + "/sharedassets1.assets");
    // The first scene is part of the main data, so the file named level0 holds the second one,
    // "Assets/Arena.scene", which is level 1.
    WriteLevelOne(data + "/level0", options);

    // The message identifiers stay: once released they cannot be registered again in a process.
    Object::CallClassCleanupCallbacks();
}
} // namespace

// The parameter class given here has to match the type the handler reads from the message: int for
// levels and network events, bool for pause, and 0 for the quit message, which carries nothing.
void StartupMessageRecorder::InitializeClass()
{
    const int id = GetClassIDStatic();
    GameObject::RegisterMessageHandler(id, kOnLevelWasLoaded, &OnLevelWasLoaded, kIntParameterClass);
    GameObject::RegisterMessageHandler(id, kOnApplicationPause, &OnApplicationPause, kBoolParameterClass);
    GameObject::RegisterMessageHandler(id, kOnApplicationQuit, &OnApplicationQuit, 0);
    GameObject::RegisterMessageHandler(id, kOnServerInitialized, &OnServerInitialized, kIntParameterClass);
    GameObject::RegisterMessageHandler(id, kOnPlayerConnected, &OnPlayerConnected, kIntParameterClass);
    GameObject::RegisterMessageHandler(id, kOnPlayerDisconnected, &OnPlayerDisconnected, kIntParameterClass);
}

// Made on first use and independent of the engine, so a test can still read the list after the
// player was cleaned up.
std::vector<std::string>& GetStartupMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void SetStartupRecorderCancelsQuit(bool cancel)
{
    gCancelQuit = cancel;
}

StartupDataFolder::StartupDataFolder(const DataFolderOptions& options)
{
    // Both folders have to exist before the fixture files are written, since opening a file does
    // not create its folder.
    mkdir(DataFolder().c_str(), 0755);
    mkdir(PreferencesFolder().c_str(), 0755);
    WriteDataFolder(DataFolder(), options);
}

// Called for the cycle that writes the data folder, and again by the session before the player
// starts.
void RegisterStartupRecorderClass()
{
    RegisterClass_StartupMessageRecorder();
}

// Returns the first match, active or not, and null when there is none. The cast holds because the
// search is limited to game objects.
GameObject* FindGameObjectByName(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), &objects);
    for (Object* object : objects)
    {
        if (name == object->GetName())
            return static_cast<GameObject*>(object);
    }
    return nullptr;
}

GameObject& CreateRecordingGameObject(const char* name)
{
    GameObject* go = Produce<GameObject>();
    go->SetName(name);
    go->AddComponentInternal(*Produce<Transform>());
    go->AddComponentInternal(*Produce<StartupMessageRecorder>());
    // Activated last, when the transform and the recorder are already attached.
    go->Activate();
    return *go;
}

// Only the presence of the variable counts; an empty value switches this on too.
bool RunScenariosInProcess()
{
    return std::getenv("VEMTA_STARTUP_IN_PROCESS") != nullptr;
}

// Does not return. Failures are caught on all threads while the scenario runs, and printed after
// the reporter's scope has ended and the normal one is back.
void RunScenarioAndExit(void (*scenario)())
{
    // The child's failures reach the parent through its error stream.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        scenario();
    }
    for (int i = 0; i < failures.size(); ++i)
    {
        const ::testing::TestPartResult& result = failures.GetTestPartResult(i);
        // A failure without a known source file has a null name, which must not reach the format
        // string.
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "?",
                     result.line_number(), result.message());
    }
    // Leaving through _Exit does not flush the streams, so without these two calls buffered
    // failure lines could be lost. It also skips static destructors, so whatever the scenario left
    // behind is not torn down.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(failures.size() != 0 || ::testing::Test::HasFailure() ? 1 : 0);
}

PlayerSession::PlayerSession(const DataFolderOptions& options)
    : m_PreviousDirectory(GetCurrentDirectory()), m_Log(new ScopedLogCapture()),
      m_Folder(new StartupDataFolder(options)), m_Sound(new AudioKit::WavSink())
{
    // Tests with many frames would otherwise pile up sound data nobody reads.
    m_Sound->SetKeepSamples(false);
    AudioKit::SetOutputOverride(m_Sound);
    SetStandardUserDefaultsFolder(m_Folder->PreferencesFolder());
    // The list and the refusal flag outlive a session, so they are reset for scenarios that share
    // a process.
    GetStartupMessages().clear();
    SetStartupRecorderCancelsQuit(false);
    RegisterStartupRecorderClass();
}

// Clean-up comes first and is forced, because it writes the preferences and therefore still needs
// the folder they go to. The overrides are withdrawn before the sink and the folder are deleted,
// so neither is used after its end, and the log goes last to take in lines from all of this.
PlayerSession::~PlayerSession()
{
    SetStartupRecorderCancelsQuit(false);
    CleanupPlayer(true, true);
    SetCurrentDirectory(m_PreviousDirectory);
    SetStandardUserDefaultsFolder("");
    AudioKit::SetOutputOverride(nullptr);
    delete m_Sound;
    delete m_Folder;
    delete m_Log;
}

bool PlayerSession::StartNoGraphics()
{
    return PlayerInitEngineNoGraphics(m_Folder->DataFolder(), m_Folder->ApplicationFolder());
}

bool PlayerSession::Start()
{
    // The graphics half runs only if the first half succeeded. After a failure neither input nor
    // scene is touched, and the destructor still cleans up.
    if (!StartNoGraphics() || !PlayerInitEngineGraphics(false))
        return false;
    InputInit();
    PlayerLoadFirstScene();
    return true;
}

std::string PlayerSession::ConsoleText() const
{
    return m_Log->ConsoleText();
}
