#pragma once
// What a level load asks of the level loader on the main thread once the loading thread has read
// the level: replace the current level, add the level to it, or set up the first scene. Until the
// level loader installs its own, the default only integrates the objects read; tests install
// recording versions.

#include <string>
#include <vector>

class LevelLoadingHooks
{
public:
    virtual ~LevelLoadingHooks() {}

    virtual void FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath,
                                              const std::vector<int>& levelManagerIDs);
    virtual void LoadLevelAdditive(const std::string& levelPath, const std::vector<int>& levelObjectIDs) {}
    virtual void LoadMainDataLevel(const std::vector<int>& levelManagerIDs);
};

LevelLoadingHooks& GetLevelLoadingHooks();
// Null restores the default. The hooks are not owned.
void SetLevelLoadingHooks(LevelLoadingHooks* hooks);
