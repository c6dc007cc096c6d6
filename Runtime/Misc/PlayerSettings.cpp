/*
 * Supplies the default player configuration, keeps the rendering path in range and defines the
 * stored layout. The Transfer templates fix the order, names and padding of the data, so changing
 * their lines changes the format. Other code reaches the instance through the manager table.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

// These values stand until a transfer overwrites them. The strings start empty, and the aspect
// ratios take their defaults from their own struct.
PlayerSettings::PlayerSettings(BaseAllocator* allocator)
    : GlobalGameManager(allocator)
    , androidProfiler(false)
    , defaultScreenOrientation(0)
    , targetDevice(2)
    , targetPlatform(1)
    , targetResolution(0)
    , defaultScreenWidth(1024)
    , defaultScreenHeight(768)
    , defaultScreenWidthWeb(600)
    , defaultScreenHeightWeb(450)
    , renderingPath(1)
    , displayResolutionDialog(1)
    , defaultIsFullScreen(false)
    , useAlphaInDashboard(false)
    , runInBackground(false)
    , captureSingleScreen(false)
    , overrideIPodMusic(false)
    , usePlayerLog(true)
{
}

PlayerSettings::~PlayerSettings() {}

void PlayerSettings::CheckConsistency()
{
    // Out-of-range values move to the nearest bound: -1 becomes 0 and 7 becomes 2.
    if (renderingPath < 0)
        renderingPath = 0;
    if (renderingPath > 2)
        renderingPath = 2;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding nothing but a PlayerSettings.
    return static_cast<PlayerSettings*>(GetManagerFromTable(ManagerTable::kPlayerSettings));
}

PlayerSettings& GetPlayerSettings()
{
    // Dereferences without a null test, so call it only once the manager is loaded; earlier code
    // must use the pointer form.
    return *GetPlayerSettingsPtr();
}

template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stored order differs from memory, where "others" comes first; reordering the struct
    // leaves the format alone, reordering these lines does not.
    transfer.TransferBool(ratio4x3, "4:3");
    transfer.TransferBool(ratio5x4, "5:4");
    transfer.TransferBool(ratio16x10, "16:10");
    transfer.TransferBool(ratio16x9, "16:9");
    transfer.TransferBool(others, "Others");
    transfer.Align();
}

template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferBool(androidProfiler, "AndroidProfiler");
    // Pads after the single flag so that the integers start aligned.
    transfer.Align();
    transfer.TransferInt(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.TransferInt(targetDevice, "targetDevice");
    transfer.TransferInt(targetPlatform, "targetPlatform");
    transfer.TransferInt(targetResolution, "targetResolution");
    transfer.Align();
    transfer.TransferString(companyName, "companyName");
    transfer.TransferString(productName, "productName");
    transfer.TransferInt(defaultScreenWidth, "defaultScreenWidth");
    transfer.TransferInt(defaultScreenHeight, "defaultScreenHeight");
    transfer.TransferInt(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.TransferInt(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    // The stored name differs from the member's; renaming the member must leave this string as it
    // is.
    transfer.TransferInt(renderingPath, "m_RenderingPath");
    transfer.TransferInt(displayResolutionDialog, "displayResolutionDialog");
    transfer.TransferBool(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.TransferBool(useAlphaInDashboard, "useAlphaInDashboard");
    transfer.TransferBool(runInBackground, "runInBackground");
    transfer.TransferBool(captureSingleScreen, "captureSingleScreen");
    transfer.TransferBool(overrideIPodMusic, "Override IPod Music");
    transfer.TransferBool(usePlayerLog, "usePlayerLog");
    transfer.Align();
    // absoluteURL and srcValue are not transferred, so loading leaves them unchanged.
    transfer.Transfer(supportedAspectRatios, "m_SupportedAspectRatios");
}

IMPLEMENT_CLASS_HAS_INIT(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
