/*
 * Carries a level change through on the main thread: works out which file a level name or index
 * means, clears away the old level and puts the objects read for the new one to work. A replacing
 * load comes in through the installed hooks to FinishLevelLoad, which shields the kept objects,
 * destroys the rest and only then hands over to LoadLevelObjects. An additive load destroys no
 * game objects and merges lightmaps instead. The manager table is refilled from the live objects
 * after the old level managers are gone. Between loads, gPlayerLevelState holds the level index
 * and the IDs of the kept objects.
 */
#include "Runtime/Misc/LevelLoading.h"

#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGarbageCollectionHook.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <map>

namespace
{
const char* const kMainDataSharedAssets = "sharedassets0.assets";
// Class IDs for IsDerivedFrom, which also matches subclasses; kMonoScriptClassID is the exception
// and is compared for equality with a resource's class.
const int kGameManagerClassID = 9;
const int kLevelGameManagerClassID = 3;
const int kRendererClassID = 25;
const int kMonoBehaviourClassID = 114;
const int kMonoScriptClassID = 115;
const int kNoLightmap = 255;
// Indices from here up are markers, not positions in the lightmap list, so ShiftLightmapIndex
// returns them unchanged.
const int kFirstUnshiftedLightmapIndex = 254;

// FinishLevelLoad works on the state passed to it, while the first-scene load, the keep marks and
// the level queries below use this one directly.
LevelState gPlayerLevelState;
RendererLightmapAccess gDefaultLightmapAccess;
RendererLightmapAccess* gLightmapAccess = &gDefaultLightmapAccess;

// Connects the hook interface to the free functions of the same names. The leading :: is needed:
// without it, name lookup would find the method itself and the call would recurse.
class PlayerLevelLoadingHooks : public LevelLoadingHooks
{
public:
    void FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath,
                                      const std::vector<int>& levelManagerIDs) override
    {
        ::FinishLevelLoadFromOperation(levelIndex, levelPath, levelManagerIDs);
    }
    void LoadLevelAdditive(const std::string& levelPath, const std::vector<int>& levelObjectIDs) override
    {
        ::LoadLevelAdditive(levelPath, levelObjectIDs);
    }
    void LoadMainDataLevel(const std::vector<int>& levelManagerIDs) override { ::LoadMainDataLevel(levelManagerIDs); }
};
PlayerLevelLoadingHooks gPlayerLevelLoadingHooks;

// This bit protects an object twice: from the sweep for unused assets and from
// DestroyLevelObjects.
bool HasHideFlag4(const Object& object)
{
    return (object.GetHideFlags() & Object::kDontUnloadUnusedAsset) != 0;
}

// Changes the one bit and leaves the other hide flags as they were.
void SetHideFlag4(Object& object, bool set)
{
    const std::uint32_t flags = object.GetHideFlags();
    object.SetHideFlags(set ? (flags | Object::kDontUnloadUnusedAsset) : (flags & ~Object::kDontUnloadUnusedAsset));
}

// Closes a level file read from disk; files delivered in memory stay open.
void UnloadLevelFile(const std::string& levelPath)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager != nullptr && !manager->IsExternalStreamLoaded(levelPath))
        manager->UnloadExternalStream(levelPath);
}

void IntegrateAllThreadedObjects()
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateAllThreadedObjects();
}

// Goes by the manager table, not by the live objects, so managers already read for the new level
// but not yet entered in the table survive. IDs are collected first and looked up again, because
// destroying one manager may take another with it.
void DestroyLevelManagers()
{
    ManagerTable& table = GetManagerTable();
    std::vector<int> ids;
    for (int slot = 0; slot < ManagerTable::kManagerCount; ++slot)
    {
        GameManager* manager = table.managers[slot];
        if (manager != nullptr && manager->IsDerivedFrom(kLevelGameManagerClassID))
            ids.push_back(manager->GetInstanceID());
    }
    for (int id : ids)
    {
        if (Object* manager = FindLoadedObject(id))
            DestroyObjectNow(manager, true);
    }
}

// Removes the game objects of the old level, then its managers. Persistent objects and those with
// the keep bit are passed over, which is why FinishLevelLoad sets that bit on the kept objects
// before calling this. The list holds IDs rather than pointers, since a pointer could dangle once
// a parent has taken its children along.
void DestroyLevelObjects()
{
    std::vector<int> ids;
    std::vector<Object*> gameObjects;
    Object::FindObjectsDerivedFrom(GameObject::GetClassIDStatic(), &gameObjects);
    for (Object* object : gameObjects)
    {
        if (!object->IsPersistent() && !HasHideFlag4(*object))
            ids.push_back(object->GetInstanceID());
    }
    // A destroyed hierarchy may have taken later entries with it; the second pass catches objects
    // that survived the first (a parent kept them).
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int id : ids)
        {
            Object* object = FindLoadedObject(id);
            if (object != nullptr && !static_cast<GameObject*>(object)->IsDestroying())
                DestroyObjectNow(object, true);
        }
    }
    DestroyLevelManagers();
    // Told last, when both the game objects and the level managers are gone.
    if (GameManager* physics = GetManagerPointerFromTable(ManagerTable::kPhysicsManager))
        physics->AfterLevelObjectsDestroyed();
}

void AwakePhysicsManagerAndRunLevelCalls()
{
    if (GameManager* physics = GetManagerPointerFromTable(ManagerTable::kPhysicsManager))
        physics->Awake(0);
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(16);
}

void ApplyCurrentQualityLevel()
{
    if (QualitySettings* quality = GetQualitySettingsPtr())
        quality->ApplySettings(-1, false);
}

void PostLevelLoadCleanup()
{
    GetScriptingGarbageCollectionHook().CollectGarbage();
    // The loaded emitters place their first particles and the loaded renderers get their bounds
    // before the first frame of the level is drawn.
    GetRenderPlayerLoopHooks().UpdateAllParticleEmitters();
    GetRenderPlayerLoopHooks().ProcessPendingRendererUpdates();
    AwakePhysicsManagerAndRunLevelCalls();
}

// The order matters. The table is filled first, because the sweep counts what the managers refer
// to as used. Objects still waiting from the loading thread are integrated before the level file
// is closed. The clean-up and the physics wake-up then see only what survived the sweep.
void LoadLevelObjects(const std::string& levelPath, const std::vector<int>& loadedIDs)
{
    InputLevelLoadHook();
    AssignManagersFromLoadedObjects(loadedIDs);
    IntegrateAllThreadedObjects();
    UnloadLevelFile(levelPath);
    ValidateManagerTable();
    GarbageCollectSharedAssets(true);
    PostLevelLoadCleanup();
    ApplyCurrentQualityLevel();
}

// The instance ID of the built-in "Terrain" script; 0 when the built-in table has none.
int GetBuiltinTerrainScriptID()
{
    for (const BuiltinResourceManager::Resource& resource : GetBuiltinResourceManager().GetResources())
    {
        if (resource.classID == kMonoScriptClassID && resource.name == "Terrain")
            return resource.instanceID;
    }
    return 0;
}

void SendToAllGameObjects(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetData(value, kIntParameterClass);
    SendMessageToAllGameObjects(message, data);
}
} // namespace

LevelState& GetPlayerLevelState()
{
    return gPlayerLevelState;
}

// Memory is searched first, so an object that is already loaded is not loaded a second time.
// Callers that must not bring a destroyed object back use FindLoadedObject instead.
Object* ResolveObjectReference(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = FindLoadedObject(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

bool IsStreamedLevelFileAvailable(const std::string& levelName)
{
    PersistentManager* manager = GetPersistentManager();
    // The name is built the same way as in LoadLevelByIndex, and the two must stay equal.
    return manager != nullptr && manager->IsExternalStreamLoaded(FormatString("BuildPlayer-%s", levelName.c_str()));
}

// An index of -1 means "go by name": a streamed level of that name wins over the build settings
// and leaves resolvedIndex at -1. Otherwise the name is turned into an index, and index 3 gives
// the shared assets file sharedassets3.assets. The outputs are cleared at the start, so after a
// failure both paths are empty and the index is -1.
bool LoadLevelByIndex(const std::string& levelName, int levelIndex, std::string& levelPath,
                      std::string& sharedAssetsPath, int& resolvedIndex)
{
    levelPath.clear();
    sharedAssetsPath.clear();
    resolvedIndex = -1;

    BuildSettings* buildSettings = GetBuildSettingsPtr();
    int index = levelIndex;
    if (index == -1)
    {
        if (IsStreamedLevelFileAvailable(levelName))
        {
            levelPath = FormatString("BuildPlayer-%s", levelName.c_str());
            sharedAssetsPath = FormatString("BuildPlayer-%s.sharedAssets", levelName.c_str());
            return true;
        }
        index = buildSettings != nullptr ? buildSettings->GetLevelIndexByName(levelName) : -1;
    }

    // Without build settings the file name stays empty, which leads to the same error as a level
    // that is not listed.
    const std::string file = buildSettings != nullptr ? buildSettings->GetLevelPathName(index) : std::string();
    if (!file.empty() && IsFileCreated(file))
    {
        levelPath = file;
        resolvedIndex = index;
        sharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return true;
    }

    ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                             levelName.c_str(), index));
    return false;
}

// A missing persistent manager counts as a failure too and logs the same error.
bool LevelFileOpens(const std::string& levelPath)
{
    PersistentManager* manager = GetPersistentManager();
    if (manager != nullptr && manager->GetSerializedFileByPath(levelPath) != nullptr)
        return true;
    ErrorString(FormatString("The level file \"%s\" could not be opened; the level was not loaded.",
                             levelPath.c_str()));
    return false;
}

void FinishLevelLoad(LevelState& state, int levelIndex, const std::string& levelPath,
                     const std::vector<int>& loadedIDs)
{
    HideKeyboardIfCreated();

    // One set is shared by all the kept roots, so an object reachable from several of them is
    // handled once. An ID of 0, or one that no longer resolves, adds nothing.
    std::set<int> kept;
    for (int id : state.keptObjects)
    {
        if (Object* object = ResolveObjectReference(id))
            CollectReferencedObjects(object, kept);
    }

    // Both lists record only what this load changes: objects that already had the keep bit are not
    // in flagged, and objects that were already inactive are not in deactivated. Undoing the
    // changes later therefore leaves the earlier state of the others alone.
    std::vector<int> flagged;
    std::vector<int> deactivated;
    for (int id : kept)
    {
        Object* object = ResolveObjectReference(id);
        if (object == nullptr)
            continue;
        if (!HasHideFlag4(*object))
        {
            flagged.push_back(id);
            SetHideFlag4(*object, true);
        }
        GameObject* go = DynamicCastToGameObject(object);
        if (go != nullptr && go->IsActive())
        {
            deactivated.push_back(id);
            // Kept game objects stay inactive while the old level is destroyed and the new one set
            // up, and are activated again further down.
            go->Deactivate(kWillUnloadSceneDeactivate);
        }
    }

    DestroyLevelObjects();

    for (int id : flagged)
    {
        // Uses FindLoadedObject, so an object that has gone in the meantime is skipped rather than
        // loaded again.
        if (Object* object = FindLoadedObject(id))
            SetHideFlag4(*object, false);
    }

    // Set before the new level is put to work, so code that runs during that step and asks for the
    // level index gets the new one.
    state.loadedLevelIndex = levelIndex;
    LoadLevelObjects(levelPath, loadedIDs);

    for (int id : deactivated)
    {
        GameObject* go = DynamicCastToGameObject(FindLoadedObject(id));
        // The second check leaves alone an object that something else activated during the load.
        if (go != nullptr && !go->IsActive())
            go->Activate();
    }

    // Sent only after the kept objects are active again, with the new level index as its value;
    // that is -1 for a streamed level.
    SendToAllGameObjects(kOnLevelWasLoaded, levelIndex);
    GetRenderPlayerLoopHooks().ReseedParticleRandomGenerators();

    if (TimeManager* time = GetTimeManagerPtr())
        time->DidLoadLevel();
}

void FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath, const std::vector<int>& loadedIDs)
{
    FinishLevelLoad(gPlayerLevelState, levelIndex, levelPath, loadedIDs);
}

// With an offset of 4, index 3 becomes 7, while 254, 255 and negative values come back unchanged.
// Index 250 with an offset of 10 would give 260, so the error is logged and 255 returned.
int ShiftLightmapIndex(int lightmapIndex, int lightmapOffset)
{
    if (lightmapIndex >= kFirstUnshiftedLightmapIndex || lightmapIndex < 0)
        return lightmapIndex;
    const int shifted = lightmapIndex + lightmapOffset;
    if (shifted > kNoLightmap)
    {
        ErrorString("Lightmap index must be less than 256");
        return kNoLightmap;
    }
    return shifted;
}

// Expects the objects of the level to be in memory already. The first LightmapSettings among them
// only supplies its lightmaps: these are appended to the current settings, the indices of the new
// renderers and terrains are moved to match, and the supplier is then destroyed.
void LoadLevelAdditive(const std::string& levelPath, const std::vector<int>& loadedIDs)
{
    LightmapSettings* readSettings = nullptr;
    for (int id : loadedIDs)
    {
        Object* object = FindLoadedObject(id);
        if (object != nullptr && object->IsDerivedFrom(LightmapSettings::GetClassIDStatic()))
        {
            readSettings = static_cast<LightmapSettings*>(object);
            break;
        }
    }

    if (readSettings != nullptr)
    {
        LightmapSettings* current = GetLightmapSettingsPtr();
        if (current == readSettings)
            current = nullptr;
        if (!readSettings->GetLightmaps().empty() && current != nullptr)
        {
            // Must be read before AppendLightmaps makes the list longer. The new maps go behind
            // the current ones, so with 3 in place the level's own index 0 becomes 3. With none in
            // place the indices already fit and both loops are skipped.
            const int offset = static_cast<int>(current->GetLightmaps().size());
            if (offset != 0)
            {
                for (int id : loadedIDs)
                {
                    Object* object = FindLoadedObject(id);
                    if (object == nullptr || !object->IsDerivedFrom(kRendererClassID))
                        continue;
                    const int index = gLightmapAccess->GetLightmapIndex(*object);
                    const int shifted = ShiftLightmapIndex(index, offset);
                    // Renderers without a lightmap come back unchanged from the shift and are not
                    // written to.
                    if (shifted != index)
                        gLightmapAccess->SetLightmapIndex(*object, shifted);
                }
                // Terrains keep their lightmap index in their script.
                const int terrainScriptID = GetBuiltinTerrainScriptID();
                for (int id : loadedIDs)
                {
                    Object* object = FindLoadedObject(id);
                    if (terrainScriptID == 0 || object == nullptr || !object->IsDerivedFrom(kMonoBehaviourClassID) ||
                        static_cast<MonoBehaviour*>(object)->GetScriptInstanceID() != terrainScriptID)
                        continue;
                    MessageData data;
                    // The message carries the offset, not a finished index, as the current index
                    // is known only to the script.
                    data.SetData(offset, kIntParameterClass);
                    SendMessageToObject(*object, kShiftLightmapIndex, data);
                }
            }
            current->AppendLightmaps(readSettings->GetLightmaps());
        }
        DestroyObjectNow(readSettings, true);
    }

    UnloadLevelFile(levelPath);
}

// The table still holds the managers from before the load, such as the defaults made by
// PlayerLoadFirstScene. The level managers among them are destroyed first, so that the assignment
// finds the ones just read rather than both sets.
void LoadMainDataLevel(const std::vector<int>& loadedIDs)
{
    InputLevelLoadHook();
    DestroyLevelManagers();
    AssignManagersFromLoadedObjects(loadedIDs);
    IntegrateAllThreadedObjects();
    UnloadLevelFile(kMainDataFileName);
    AwakePhysicsManagerAndRunLevelCalls();
    ApplyCurrentQualityLevel();
}

// Loads the first level and blocks until it is done. The index is set here because
// LoadMainDataLevel, unlike FinishLevelLoad, does not touch it. Assigning with an empty list fills
// the slots that have no live manager with default ones, so the load starts with a filled table.
void PlayerLoadFirstScene()
{
    gPlayerLevelState.loadedLevelIndex = 0;
    gPlayerLevelState.keptObjects.clear();
    AssignManagersFromLoadedObjects(std::vector<int>());

    PreloadLevelOperation* operation =
        LoadLevelAsync(kMainDataFileName, kMainDataSharedAssets, 0, PreloadLevelOperation::kLoadMainData, true);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    // Given up only after the wait, since the operation has to exist until it has finished.
    operation->Release();

    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

void MarkDontDestroyOnLoad(Object* object)
{
    // Null is stored as ID 0, which FinishLevelLoad skips because 0 resolves to null.
    gPlayerLevelState.keptObjects.insert(object != nullptr ? object->GetInstanceID() : 0);
}

void MarkDontDestroyOnLoadIfPlaying(Object* object)
{
    if (IsWorldPlaying() && object != nullptr)
        MarkDontDestroyOnLoad(object);
}

int GetLoadedLevelIndex()
{
    return gPlayerLevelState.loadedLevelIndex;
}

std::string GetLoadedLevelName()
{
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    return buildSettings != nullptr ? buildSettings->GetLevelName(gPlayerLevelState.loadedLevelIndex) : std::string();
}

bool IsLoadingLevel()
{
    PreloadManager* manager = GetPreloadManagerPtr();
    return manager != nullptr && manager->IsLoadingOrQueued();
}

// Rebuilds the whole table from the managers in memory. The IDs passed in are resolved first,
// which loads any that are not in memory yet, so that the search below finds them. An ID that
// gives no manager is logged and does not stop the rest.
void AssignManagersFromLoadedObjects(const std::vector<int>& loadedIDs)
{
    for (int id : loadedIDs)
    {
        Object* object = ResolveObjectReference(id);
        if (object == nullptr || !object->IsDerivedFrom(kGameManagerClassID))
            ErrorString("manager == NULL");
    }

    std::vector<Object*> live;
    Object::FindObjectsDerivedFrom(kGameManagerClassID, &live);
    std::map<int, std::vector<Object*>> byClass;
    // Grouped by exact class, so a manager of a derived class does not fill the slot of its base
    // class here; ValidateManagerTable does accept derived classes.
    for (Object* manager : live)
        byClass[manager->GetClassID()].push_back(manager);

    ManagerTable& table = GetManagerTable();
    for (int slot = 0; slot < ManagerTable::kManagerCount; ++slot)
    {
        table.managers[slot] = nullptr;
        const int expected = table.managerClassIDs[slot];
        // A slot without a class ID stays null.
        if (expected == -1)
            continue;
        std::map<int, std::vector<Object*>>::const_iterator found = byClass.find(expected);
        if (found == byClass.end())
        {
            table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(expected));
            continue;
        }
        if (found->second.size() > 1)
            ErrorString("Multiple managers are loaded of type: " + Object::ClassIDToString(expected));
        // The most recently loaded one (highest instance ID) wins: the level's own over leftovers.
        Object* chosen = found->second.front();
        // With instance IDs 12 and 40 for one class, 40 is chosen. The other one is reported but
        // not destroyed here.
        for (Object* candidate : found->second)
        {
            if (candidate->GetInstanceID() > chosen->GetInstanceID())
                chosen = candidate;
        }
        table.managers[slot] = static_cast<GameManager*>(chosen);
    }
}

void CollectReferencedObjects(Object* object, std::set<int>& collected)
{
    if (object == nullptr)
        return;
    IDCollectorFunctor collector(collected);
    // The object's own ID goes in as if it were a reference to it, so the root ends up in the set
    // along with what it refers to.
    collector.Remap(object->GetInstanceID(), kStrongPPtrMask);
}

// Goes down one level per path component and takes the first child with that name. For "a.b",
// start takes the values 0, 2 and 4; 4 is past the length of 3, which ends the loop at node b. A
// component without a match gives null, not the deepest node reached.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const std::string& path)
{
    const TypeTree* node = &root;
    std::string::size_type start = 0;
    while (start <= path.size())
    {
        std::string::size_type end = path.find('.', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        const TypeTree* next = nullptr;
        for (const TypeTree& child : node->m_Children)
        {
            if (child.m_Name == component)
            {
                next = &child;
                break;
            }
        }
        if (next == nullptr)
            return nullptr;
        node = next;
        start = end + 1;
    }
    return node;
}

void SetRendererLightmapAccess(RendererLightmapAccess* access)
{
    gLightmapAccess = access != nullptr ? access : &gDefaultLightmapAccess;
}

void InstallPlayerLevelLoadingHooks()
{
    SetLevelLoadingHooks(&gPlayerLevelLoadingHooks);
}

void UninstallPlayerLevelLoadingHooks()
{
    // Removes only its own hooks, so a set that someone else installed in the meantime stays in
    // force.
    if (&GetLevelLoadingHooks() == &gPlayerLevelLoadingHooks)
        SetLevelLoadingHooks(nullptr);
}
