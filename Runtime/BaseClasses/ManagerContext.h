#pragma once
// The manager table: the 21 game managers by fixed index (17 global managers from the main data
// file, 4 per loaded level), each with the class ID expected at its index.

class GameManager;

struct ManagerTable
{
    enum
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kMonoManager = 5,
        kRenderManager = 6,
        kTimeManager = 7,
        kAnimationManager = 8,
        kDelayedCallManager = 9,
        kPhysicsManager = 10,
        kBuildSettings = 11,
        kNotificationManager = 12,
        kQualitySettings = 13,
        kResourceManager = 14,
        kNetworkManager = 15,
        kMasterServerInterface = 16,
        kScene = 17,
        kRenderSettings = 18,
        kHaloManager = 19,
        kLightmapSettings = 20,
        kManagerCount = 21,
        kGlobalManagerCount = 17,
    };

    GameManager* managers[kManagerCount];   // null when absent
    int managerClassIDs[kManagerCount];     // -1 until filled, or when the class is not registered
};

// Sets every expected class ID from the class names (after the class registry is built).
void InitializeManagerClassIDs();
// The class name expected at an index (null outside 0..20).
const char* GetManagerClassNameAtIndex(int index);
ManagerTable& GetManagerTable();
// The manager at index 0..20; null (logged) for an index outside the table.
GameManager* GetManagerFromTable(int index);
GameManager* GetManagerPointerFromTable(int index);
GameManager* GetGameManagerFromTable(int index);
