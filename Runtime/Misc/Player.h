#pragma once
// The player's start-up (without graphics, then with graphics once the device exists), its pause
// state, the quit and clean-up sequence, and a few player-wide utilities.

#include <array>
#include <cstdint>
#include <string>

class Object;
class GameObject;

// Start-up, in the order the engine entry block calls them.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics(bool batchMode);
bool InitializeEngine();
bool InitializeEngineGraphics();
// Error text; empty on success.
std::string PreloadGlobalManagers(const std::string& mainDataPath);
std::string PlayerLoadGlobalManagers(const std::string& mainDataPath);
Object* CreateDefaultGameManager(int classID);
// The problems of the manager table; empty when every global slot holds exactly one manager.
std::string ValidateManagerTable();

// Pause state: 0 running, 1 paused without notification, 2 paused.
enum { kPlayerRunning = 0, kPlayerPausing = 1, kPlayerPaused = 2 };
int GetPlayerPause();
void SetPlayerPause(int pause);
bool GetRunInBackground();
void SetRunInBackground(bool runInBackground);
int GetTargetFrameRate();
void SetTargetFrameRate(int frameRate);

// Quit and clean-up.
bool CleanupPlayer(bool cleanupEngine, bool forceQuit);
bool QuitPlayerSubsystems(bool forceQuit);
void CleanupEngineSystems();
void DestroyAllObjects();

// Utilities.
std::string GetTemporaryCachePath();
std::string GetPersistentDataPath();
bool CreateDirectoryRecursive(const std::string& path);
GameObject* DynamicCastToGameObject(Object* object);
// Each channel clamped to 0..1, scaled to 0..255 and rounded.
std::array<std::uint8_t, 4> ConvertColorToRGBA32(const float color[4]);

// A table of vector parameters as the texture environment hands it to the graphics device.
struct VectorParamRecord
{
    float value[4];
    int reserved[2];
    int paramID;
};
struct VectorParamTable
{
    VectorParamRecord records[8];
    int count;
};
void SetVectorParamByID(VectorParamTable& table, int paramID, const float value[4]);
