/*
 * Holds the level-loading hooks in force and the default behaviour behind them. The pointer starts
 * at the default object and a null resets it to that, so GetLevelLoadingHooks can return a
 * reference without a check; an installed object must stay alive until it is replaced.
 */
#include "Runtime/Misc/LevelLoadingHooks.h"

#include "Runtime/Serialize/PersistentManager.h"

namespace
{
LevelLoadingHooks gDefaultHooks;
LevelLoadingHooks* gHooks = &gDefaultHooks;

void IntegrateAllThreadLoadedObjects()
{
    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateAllThreadedObjects();
}
} // namespace

void LevelLoadingHooks::FinishLevelLoadFromOperation(int levelIndex, const std::string& levelPath,
                                                     const std::vector<int>& levelManagerIDs)
{
    IntegrateAllThreadLoadedObjects();
}

void LevelLoadingHooks::LoadMainDataLevel(const std::vector<int>& levelManagerIDs)
{
    IntegrateAllThreadLoadedObjects();
}

LevelLoadingHooks& GetLevelLoadingHooks()
{
    return *gHooks;
}

void SetLevelLoadingHooks(LevelLoadingHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
