/*
 * Keeps one process-wide table of manager pointers and the class IDs expected beside them, both
 * addressed by the same fixed index. The pointers start null and are not filled here; the IDs are
 * looked up by class name. The three pointer getters form a chain that ends in
 * GetManagerFromTable, where the range check is made.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The order must follow the ManagerTable indices, since position is the only link between them:
// "MonoManager" is entry 5, which is kMonoManager, and "Scene" is entry 17, the first after the
// global managers.
const char* const kManagerClassNames[ManagerTable::kManagerCount] = {
    "PlayerSettings",   "InputManager",       "TagManager",          "AudioManager",
    "ScriptMapper",     "MonoManager",        "RenderManager",       "TimeManager",
    "AnimationManager", "DelayedCallManager", "PhysicsManager",      "BuildSettings",
    "NotificationManager", "QualitySettings", "ResourceManager",     "NetworkManager",
    "MasterServerInterface", "Scene",         "RenderSettings",      "HaloManager",
    "LightmapSettings",
};

// Constant-initialised, so the table is usable from any static initialiser.
constexpr ManagerTable MakeEmptyManagerTable()
{
    ManagerTable table{};
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
    {
        table.managers[i] = nullptr;
        // The braces above zero the whole table, but an unfilled ID has to read as -1, not 0.
        table.managerClassIDs[i] = -1;
    }
    return table;
}

ManagerTable gManagerTable = MakeEmptyManagerTable();
} // namespace

void InitializeManagerClassIDs()
{
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        gManagerTable.managerClassIDs[i] = -1;
    for (int i = 0; i < ManagerTable::kManagerCount; ++i)
        gManagerTable.managerClassIDs[i] = Object::StringToClassID(kManagerClassNames[i]);
}

const char* GetManagerClassNameAtIndex(int index)
{
    if (index < 0 || index >= ManagerTable::kManagerCount)
        return nullptr;
    return kManagerClassNames[index];
}

ManagerTable& GetManagerTable()
{
    return gManagerTable;
}

GameManager* GetManagerFromTable(int index)
{
    if (index < 0 || index >= ManagerTable::kManagerCount)
    {
        ErrorString(FormatString("There is no game manager at index %d.", index));
        return nullptr;
    }
    // An empty slot gives null without a log entry, so callers must test the result even for a
    // valid index.
    return gManagerTable.managers[index];
}

GameManager* GetManagerPointerFromTable(int index)
{
    return GetManagerFromTable(index);
}

GameManager* GetGameManagerFromTable(int index)
{
    return GetManagerPointerFromTable(index);
}
