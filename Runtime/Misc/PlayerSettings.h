#pragma once
// PlayerSettings: the project's player configuration (screen orientation and size, target device
// and resolution, rendering path, background and audio behaviour, supported aspect ratios).
// Its presence in the manager table is the sign that the engine has started.

#include <string>

#include "Runtime/BaseClasses/GameManager.h"

// The supported aspect ratios; in memory "Others" comes first.
struct AspectRatios
{
    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class PlayerSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PlayerSettings, GlobalGameManager, 129)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit PlayerSettings(BaseAllocator* allocator);
    ~PlayerSettings() override;

    // Clamps the rendering path to 0..2.
    void CheckConsistency() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    bool androidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    int targetPlatform;
    int targetResolution;
    std::string companyName;
    std::string productName;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int renderingPath;
    int displayResolutionDialog;
    bool defaultIsFullScreen;
    bool useAlphaInDashboard;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;
    bool usePlayerLog;
    AspectRatios supportedAspectRatios;

    // Runtime only: where the application came from (empty in this player).
    std::string absoluteURL;
    std::string srcValue;
};

// Manager-table entry 0; null before loading.
PlayerSettings* GetPlayerSettingsPtr();
PlayerSettings& GetPlayerSettings();

DECLARE_REGISTER_CLASS(PlayerSettings);
