#pragma once
// Level loading: resolves level names and indices to files, performs the main-thread end of
// replacing, additive and first-scene loads (which the preload manager's level operations call
// through the level-loading hooks), keeps the player's level state and the objects that survive
// level loads, and loads the first level at start-up.

#include <set>
#include <string>
#include <vector>

class Object;
class TypeTree;

struct LevelState
{
    int loadedLevelIndex = 0;         // -1 for a streamed level loaded by name
    std::set<int> keptObjects;        // instance IDs that survive replacing loads
};
LevelState& GetPlayerLevelState();

bool LoadLevelByIndex(const std::string& levelName, int levelIndex, std::string& levelPath,
                      std::string& sharedAssetsPath, int& resolvedIndex);
bool IsStreamedLevelFileAvailable(const std::string& levelName);
// Whether the resolved level's file opens (its header and object table read), so that a script's
// load of a file cut short or not serialized fails when asked for, not later on the loading
// thread where the script cannot see it. An error naming the file is logged when it does not.
bool LevelFileOpens(const std::string& levelPath);
void FinishLevelLoad(LevelState& state, int levelIndex, const std::string& levelPath,
                     const std::vector<int>& loadedIDs);
void FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath, const std::vector<int>& loadedIDs);
void LoadLevelAdditive(const std::string& levelPath, const std::vector<int>& loadedIDs);
void LoadMainDataLevel(const std::vector<int>& loadedIDs);
void PlayerLoadFirstScene();

void MarkDontDestroyOnLoad(Object* object);
void MarkDontDestroyOnLoadIfPlaying(Object* object);
int GetLoadedLevelIndex();
std::string GetLoadedLevelName();
bool IsLoadingLevel();

void AssignManagersFromLoadedObjects(const std::vector<int>& loadedIDs);
// Null for 0; the loaded object; else the object loaded by the persistent manager.
Object* ResolveObjectReference(int instanceID);

// The object and everything reachable from it through references marked for collection.
void CollectReferencedObjects(Object* object, std::set<int>& collected);
// The node at a "."-separated path of field names below the root, or null.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const std::string& path);

// A renderer's lightmap index after an additive load put n lightmaps in front of the level's own:
// 255 (no lightmap) and 254 stay as they are; 0..253 move up by n. An index that would pass 255
// is refused (logged) and the renderer is left without lightmap (255).
int ShiftLightmapIndex(int lightmapIndex, int lightmapOffset);

// How the level loader reaches a renderer's lightmap index. Until the rendering pipeline installs
// its own, renderers have no lightmap (255) and setting does nothing.
class RendererLightmapAccess
{
public:
    virtual ~RendererLightmapAccess() {}
    virtual int GetLightmapIndex(Object& renderer) { return 255; }
    virtual void SetLightmapIndex(Object& renderer, int lightmapIndex) {}
};
// Null restores the default. Not owned.
void SetRendererLightmapAccess(RendererLightmapAccess* access);

// Start-up installs the level loader as the preload manager's level-loading hooks; clean-up
// removes it.
void InstallPlayerLevelLoadingHooks();
void UninstallPlayerLevelLoadingHooks();
