/*
 * Brings the player up and takes it down again around the global manager table.
 * PlayerInitEngineNoGraphics opens the data folder and preloads the managers needed early;
 * PlayerInitEngineGraphics then sets up shaders and built-in resources and loads the remaining
 * global managers, relying on the persistent manager and class tables left by the first half. The
 * manager for slot n is read from file ID n + 1 of the main data. CleanupPlayer asks whether
 * quitting is allowed, then removes the objects and finally the persistent manager. The pause
 * state and the target frame rate are kept here between calls.
 */
#include "Runtime/Misc/Player.h"

#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/RegisterEngineClasses.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLanguageHost.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <map>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// The persistent manager is asked for the first path and is pointed to the second one, below the
// application folder, by SetPathRemap.
const char* const kBuiltinResourcesName = "library/vemta default resources";
const char* const kBuiltinResourcesFile = "Data/vemta default resources";

// The first ID is checked against the class recorded in the file before a manager is loaded, the
// second one finds managers among the live objects.
const int kGlobalGameManagerClassID = 6;
const int kGameManagerClassID = 9;

// The managers the no-graphics half needs before the graphics device exists, in load order.
const int kPreloadedManagerSlots[] = {ManagerTable::kPlayerSettings, ManagerTable::kInputManager,
                                      ManagerTable::kBuildSettings, ManagerTable::kRenderManager,
                                      ManagerTable::kQualitySettings};

int gPlayerPause = kPlayerRunning;
int gTargetFrameRate = -1;
bool gEngineGraphicsInitialized = false;

// Stores the manager in its slot, or clears the slot for null.
void SetManagerInTable(int slot, Object* object)
{
    // The cast is unchecked, so the caller has to make sure that the object is a game manager or
    // null.
    GetManagerTable().managers[slot] = static_cast<GameManager*>(object);
}

// The value is sent only with the bool parameter class; with any other class the message goes out
// without data and the value is ignored.
void SendMessageToAllActiveGameObjects(const MessageIdentifier& message, int parameterClass, bool value)
{
    MessageData data;
    if (parameterClass == kBoolParameterClass)
        data.SetData(value, kBoolParameterClass);
    SendMessageToAllGameObjects(message, data);
}

// Every live game object that is neither persistent nor (unless asked) kept by hide flag 4.
void CollectGameObjectsToDestroy(bool includeKept, std::vector<int>& out)
{
    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), &objects);
    for (Object* object : objects)
    {
        if (object->IsPersistent())
            continue;
        if (!includeKept && (object->GetHideFlags() & Object::kDontUnloadUnusedAsset) != 0)
            continue;
        out.push_back(object->GetInstanceID());
    }
}

// Each ID is looked up again when its turn comes, as destroying a parent may already have removed
// the objects below it.
void DestroyGameObjectsByID(const std::vector<int>& ids)
{
    for (int id : ids)
    {
        Object* object = FindLoadedObject(id);
        if (object == nullptr)
            continue;
        GameObject& go = *static_cast<GameObject*>(object);
        if (!go.IsDestroying())
            DestroyObjectNow(&go, true);
    }
}

// Deletes every live object the predicate selects.
template <class Predicate>
void DeleteLiveObjects(Predicate select)
{
    // IDs are listed instead of pointers because deleting one object can delete others. The
    // predicate is asked just before each deletion, so it sees the object's state at that moment.
    std::vector<int> ids;
    Object::FindInstanceIDsDerivedFrom(0, &ids);
    for (int id : ids)
    {
        Object* object = FindLoadedObjectLocked(id);
        if (object != nullptr && select(*object))
            Object::DestroyAndDelete(object);
    }
}

// The graphics driver allocates and frees buffers of a megabyte or more on every draw. With the C
// library's default thresholds those are mapped and unmapped (or the heap top trimmed and grown
// again) each frame, and every frame pays the page faults of touching fresh memory; kept for reuse
// they cost nothing after the first frames.
void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks below 32 MB now come from the heap instead of their own mapping, and the heap top
    // goes back to the system only when more than 128 MB are free there. Setting these values also
    // stops the library from adjusting the thresholds itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}
} // namespace

// Has to run before any manager is loaded: PreloadGlobalManagers reads the class ID of each slot
// from the table and fails on one that is still -1.
bool InitializeEngine()
{
    InstallShaderLanguageHost();
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
    InitializeMessageIdentifiers();
    InitializeManagerClassIDs();
    RegisterDefaultTagsAndLayers();
    InstallPlayerLevelLoadingHooks();
    CreateGUIManager();
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call does nothing until CleanupEngineSystems resets the flag.
    if (gEngineGraphicsInitialized)
        return true;
    KeepFreedMemoryForReuse();
    InstallShaderLanguageHost();
    InitShaderForm();
    Object::CallClassInitCallbacks();
    InitializeMessageHandlers();
    InitializeBuiltinResources();
    Shader::GetDefault();
    Renderer::CreateIdentityTransform();
    gEngineGraphicsInitialized = true;
    return true;
}

// Checks for the main data file before it creates anything. The check uses the full path because
// the current directory changes only afterwards; later uses of the bare file name depend on that
// change. CleanupPlayer deletes the persistent manager created here.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    SetMainThreadID(Thread::GetCurrentThreadID());
    gPlayerPause = kPlayerRunning;

    if (!IsFileCreated(JoinPath(dataFolder, kMainDataFileName)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }

    // Makes itself the global persistent manager.
    new PathNamePersistentManager(0, 2);
    SetCurrentDirectory(dataFolder);
    GetPersistentManager()->SetPathRemap(kBuiltinResourcesName, JoinPath(applicationFolder, kBuiltinResourcesFile));

    if (!InitializeEngine())
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    const std::string error = PreloadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Returns an empty string on success, otherwise the error text. Unlike PlayerLoadGlobalManagers it
// makes no default managers: a missing object, a wrong class or a slot without a class ID ends the
// start-up.
std::string PreloadGlobalManagers(const std::string& mainDataPath)
{
    ManagerTable& table = GetManagerTable();
    for (int slot : kPreloadedManagerSlots)
    {
        // Slot 0 is stored under file ID 1, slot 4 under file ID 5. The order of slots in the
        // table is thus part of the file format.
        const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID(mainDataPath, slot + 1);
        Object* object = ResolveObjectReference(instanceID);
        const int expected = table.managerClassIDs[slot];
        if (object == nullptr || expected == -1 || !object->IsDerivedFrom(expected))
            return FormatString("Could not preload global game manager #%i", slot);
        SetManagerInTable(slot, object);
        // The preferences are this application's, named by its player settings: opened before the
        // managers after them read them (the quality settings wake with the stored level).
        if (slot == ManagerTable::kPlayerSettings)
        {
            const PlayerSettings& settings = *static_cast<PlayerSettings*>(object);
            PlayerPrefs::OpenStore(settings.companyName, settings.productName);
        }
    }
    return std::string();
}

bool PlayerInitEngineGraphics(bool)
{
    if (!InitializeEngineGraphics())
    {
        PrintConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string error = PlayerLoadGlobalManagers(kMainDataFileName);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Stands in for a manager that no file supplies. Reset gives it default values, which must be
// there before Awake works with them. The result is null when the class cannot be produced.
Object* CreateDefaultGameManager(int classID)
{
    Object* object = Object::Produce(classID);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->Awake(0);
    object->SetName(Object::ClassIDToString(classID).c_str());
    return object;
}

// Fills the global slots from the main data, with a default manager where the file has none.
// Managers that were preloaded are not read again, since ResolveObjectReference finds them in
// memory.
std::string PlayerLoadGlobalManagers(const std::string& mainDataPath)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < ManagerTable::kGlobalManagerCount; ++slot)
    {
        const int fileClassID = persistentManager.GetClassIDFromPathAndFileID(mainDataPath, slot + 1);
        const int expected = table.managerClassIDs[slot];
        if (expected == -1)
            continue;
        // Looks at the class in the file without loading the object, so an entry that is not a
        // global manager leads to a default one rather than an error. An object of the wrong
        // manager class does stop the loading.
        if (fileClassID != -1 && Object::IsDerivedFromClassID(fileClassID, kGlobalGameManagerClassID))
        {
            const int instanceID = persistentManager.GetInstanceIDFromPathAndFileID(mainDataPath, slot + 1);
            Object* object = ResolveObjectReference(instanceID);
            if (object == nullptr || !object->IsDerivedFrom(expected))
                return FormatString("Could not load global game manager #%i\n", slot);
            SetManagerInTable(slot, object);
        }
        else
        {
            SetManagerInTable(slot, CreateDefaultGameManager(expected));
        }
    }

    // Rebuilds the table from the live managers, so a class that is missing or present twice is
    // noticed here and ends the start-up.
    const std::string problems = ValidateManagerTable();
    if (!problems.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", problems.c_str());
    persistentManager.RaiseInstanceIDFloor();
    return std::string();
}

// Refills every slot from the live managers, accepting derived classes, and returns the problems
// as text, empty when there are none. Only global slots are reported: a level slot with no match
// or several is left null without a word, as levels need not bring every manager.
std::string ValidateManagerTable()
{
    std::vector<Object*> managers;
    Object::FindObjectsDerivedFrom(kGameManagerClassID, &managers);
    ManagerTable& table = GetManagerTable();
    std::string problems;
    for (int slot = 0; slot < ManagerTable::kManagerCount; ++slot)
    {
        table.managers[slot] = nullptr;
        const int expected = table.managerClassIDs[slot];
        if (expected == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : managers)
        {
            if (manager->IsDerivedFrom(expected))
            {
                found = manager;
                ++count;
            }
        }
        const bool global = slot < ManagerTable::kGlobalManagerCount;
        if (count == 1)
            table.managers[slot] = static_cast<GameManager*>(found);
        else if (count > 1 && global)
            problems += " Too many instances of " + Object::ClassIDToString(expected);
        else if (count == 0 && global)
            problems += " Missing " + Object::ClassIDToString(expected);
    }
    return problems;
}

// ---- Pause -----------------------------------------------------------------------------------

int GetPlayerPause()
{
    return gPlayerPause;
}

// Going from running to pausing tells the audio and time managers but sends no message. Reaching
// paused sends the pause message with true, and returning to running sends it with false. A
// request for the current state, or for pausing when already paused, is ignored.
void SetPlayerPause(int pause)
{
    if (pause == gPlayerPause || (gPlayerPause == kPlayerPaused && pause == kPlayerPausing))
        return;
    // Before the build settings are loaded the request is dropped entirely and the stored state
    // does not change.
    if (GetManagerPointerFromTable(ManagerTable::kBuildSettings) == nullptr)
        return;

    if (AudioManager* audio = GetAudioManagerPtr())
        audio->SetPause(pause);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFirstFrameAfterPause();

    if (pause == kPlayerPaused)
    {
        GetScreenManager().SetCursorInsideWindow(false);
        GetScreenManager().SetIsFocused(false);
    }
    // Stored before the message goes out, so a handler that asks for the pause state gets the new
    // one.
    gPlayerPause = pause;
    if (pause == kPlayerPausing)
        return;
    SendMessageToAllActiveGameObjects(kOnApplicationPause, kBoolParameterClass, pause == kPlayerPaused);
}

bool GetRunInBackground()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetRunInBackground(bool runInBackground)
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr || settings->runInBackground == runInBackground)
        return;
    settings->runInBackground = runInBackground;
    // Allowing the player to run in the background also ends a current pause. Switching it off
    // changes only the setting.
    if (runInBackground)
        SetPlayerPause(kPlayerRunning);
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int frameRate)
{
    gTargetFrameRate = frameRate;
}

// ---- Quit and clean-up -----------------------------------------------------------------------

bool QuitPlayerSubsystems(bool forceQuit)
{
    if (GetManagerPointerFromTable(ManagerTable::kPlayerSettings) == nullptr)
        return true;

    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendMessageToAllActiveGameObjects(kOnApplicationQuit, kNoParameterClass, false);
    if (!forceQuit && input != nullptr && !input->GetShouldQuit())
        return false;

    if (GameManager* network = GetManagerPointerFromTable(ManagerTable::kNetworkManager))
        network->OnQuit();
    if (GameManager* masterServer = GetManagerPointerFromTable(ManagerTable::kMasterServerInterface))
        masterServer->OnQuit();

    ScreenManager& screen = GetScreenManager();
    screen.SetShowCursor(true);
    screen.SetCursorInsideWindow(false);
    screen.SetLockCursor(false);
    screen.SetIsFocused(false);

    StopPreloadManager();
    return true;
}

bool CleanupPlayer(bool cleanupEngine, bool forceQuit)
{
    // Written directly instead of through SetPlayerPause, so no pause message is sent ahead of the
    // quit message.
    gPlayerPause = kPlayerPaused;
    if (!QuitPlayerSubsystems(forceQuit))
    {
        gPlayerPause = kPlayerRunning;
        return false;
    }
    DeletePreloadManager();
    PlayerPrefs::Sync();
    if (cleanupEngine)
    {
        CleanupEngineSystems();
        ShutdownScriptingRuntime();
    }
    InputShutdown();
    // Comes last because DestroyAllObjects still uses the persistent manager to detach the global
    // and level managers from their files.
    delete GetPersistentManager();
    return true;
}

void CleanupEngineSystems()
{
    Renderer::DestroyIdentityTransform();
    // The objects go while the message identifiers and class data still exist; the calls after
    // this one take those away.
    DestroyAllObjects();
    CleanupMessageIdentifiers();
    Object::CallClassCleanupCallbacks();
    Shader::CleanupDefault();
    // Lets InitializeEngineGraphics do its work again after a clean-up.
    gEngineGraphicsInitialized = false;
    UninstallPlayerLevelLoadingHooks();
    DestroyGUIManager();
}

// Deletes in widening circles: game objects without the keep flag, game objects with it, other
// objects without it, everything else but managers, then the managers. Persistent game objects are
// passed over by the first two rounds and go with the other objects. Managers outlast the rest, so
// they are still there while other objects are being destroyed.
void DestroyAllObjects()
{
    GetRenderBufferManager().Cleanup();
    std::vector<int> ids;
    CollectGameObjectsToDestroy(false, ids);
    DestroyGameObjectsByID(ids);
    ids.clear();
    CollectGameObjectsToDestroy(true, ids);
    DestroyGameObjectsByID(ids);

    // The object mutex is not held across the deletions: destroying an object takes the persistent
    // manager's lock, which ranks before the object mutex, and each lookup locks on its own.
    const int gameManagerClassID = kGameManagerClassID;
    DeleteLiveObjects([&](Object& object) {
        return !object.IsDerivedFrom(gameManagerClassID) &&
               (object.GetHideFlags() & Object::kDontUnloadUnusedAsset) == 0;
    });
    DeleteLiveObjects([&](Object& object) { return !object.IsDerivedFrom(gameManagerClassID); });

    ManagerTable& table = GetManagerTable();
    PersistentManager* persistentManager = GetPersistentManager();
    // Runs from the highest slot down, so level managers go before the global ones.
    for (int slot = ManagerTable::kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = table.managers[slot];
        if (manager == nullptr)
            continue;
        if (persistentManager != nullptr)
            persistentManager->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        // Cleared before the deletion, so that nothing reaches a half-destroyed manager through
        // the table.
        table.managers[slot] = nullptr;
        Object::DestroyAndDelete(manager);
    }
    // Catches what is left, such as managers that were in no slot.
    DeleteLiveObjects([](Object&) { return true; });
}

// ---- Utilities -------------------------------------------------------------------------------

bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string parent = DeleteLastPathNameComponent(path);
    if (IsDirectoryCreated(parent))
    {
        if (IsDirectoryCreated(path))
            return true;
        if (IsFileCreated(path))
            return false;
        return CreateDirectory(path);
    }
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    return CreateDirectoryRecursive(path.substr(0, slash)) && CreateDirectoryRecursive(path);
}

namespace
{
// An empty result tells the caller that there is no folder to write to; otherwise the folder
// exists on return.
std::string UsableFolder(const std::string& folder)
{
    if (!folder.empty() && CreateDirectoryRecursive(folder))
        return folder;
    return std::string();
}
} // namespace

std::string GetTemporaryCachePath()
{
    return UsableFolder(GetCachesDirectory());
}

std::string GetPersistentDataPath()
{
    return UsableFolder(GetDocumentsDirectory());
}

GameObject* DynamicCastToGameObject(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        return nullptr;
    return static_cast<GameObject*>(object);
}

std::array<std::uint8_t, 4> ConvertColorToRGBA32(const float color[4])
{
    std::array<std::uint8_t, 4> result;
    for (int i = 0; i < 4; ++i)
    {
        // Clamping first keeps the conversion to a byte in range. Adding 0.5 rounds to the nearest
        // value: 0.5 gives 128 and 1.0 gives 255. With the arguments in this order, a NaN becomes
        // 0.
        const float clamped = std::min(1.0f, std::max(0.0f, color[i]));
        result[i] = static_cast<std::uint8_t>(clamped * 255.0f + 0.5f);
    }
    return result;
}

void SetVectorParamByID(VectorParamTable& table, int paramID, const float value[4])
{
    // Keeps -1 from matching records whose own ID is -1.
    if (paramID == -1)
        return;
    // The limit of 8 holds even if the table's count is larger. The loop does not stop at the
    // first match, so every record with this ID gets the value.
    const int count = std::min(table.count, 8);
    for (int i = 0; i < count; ++i)
    {
        if (table.records[i].paramID != paramID)
            continue;
        for (int c = 0; c < 4; ++c)
            table.records[i].value[c] = value[c];
    }
}
