/*
 * Keeps six quality levels and the index of the one in use, and pushes that level's settings to
 * the texture and screen code. Reading serialized data sets the index from the mobile default, and
 * Awake then lets the stored preference replace it. Both the consistency check and the lookup of
 * the current level clamp the index, so it can't select a record outside the array.
 */
#include "Runtime/Misc/QualitySettings.h"

#include <algorithm>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/TextureQualitySettings.h"
#include "Runtime/Misc/SettingsFieldFlags.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

const char* const kGraphicsQualityPreference = "VemtaGraphicsQuality";

namespace
{
const char* const kLevelNames[QualitySettings::kLevelCount] = {"Fastest", "Fast", "Simple", "Good", "Beautiful",
                                                                "Fantastic"};
const int kDefaultLevel = 3;

const QualitySetting kDefaultLevels[QualitySettings::kLevelCount] = {
    // lights shadows resolution cascades distance weights texture aniso AA softP softV vsync
    {0, 0, 0, 1, 30.0f, 1, 1, 0, 0, false, false, false},
    {0, 0, 0, 1, 30.0f, 2, 0, 0, 0, false, false, false},
    {1, 1, 0, 1, 30.0f, 2, 0, 1, 0, false, false, false},
    {2, 2, 1, 2, 100.0f, 2, 0, 1, 0, false, true, true},
    {3, 2, 2, 2, 150.0f, 4, 0, 2, 2, true, true, true},
    {4, 2, 2, 4, 300.0f, 4, 0, 2, 2, true, true, true},
};

int ClampLevelIndex(int index)
{
    return std::min(std::max(index, 0), QualitySettings::kLevelCount - 1);
}

// 1, 2 or 4.
int RepairPowerOfTwoCount(int value)
{
    // Clamping first leaves 3 as the one value still to repair: 0 becomes 1, 9 becomes 4, and 3
    // drops to 2.
    value = std::min(std::max(value, 1), 4);
    return value == 3 ? 2 : value;
}
}

QualitySettings::QualitySettings(BaseAllocator* allocator) : GlobalGameManager(allocator)
{
    // A virtual call from a constructor runs this class's own version, so a class derived from
    // this one can't change these starting values here.
    Reset();
}

QualitySettings::~QualitySettings() {}

void QualitySettings::Reset()
{
    m_DefaultStandaloneQuality = kDefaultLevel;
    m_DefaultWebPlayerQuality = kDefaultLevel;
    m_DefaultMobileQuality = kDefaultLevel;
    m_EditorQuality = kDefaultLevel;
    std::copy(kDefaultLevels, kDefaultLevels + kLevelCount, m_Levels);
}

void QualitySettings::CheckConsistency()
{
    for (QualitySetting& level : m_Levels)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::min(std::max(level.shadows, 0), 2);
        level.shadowResolution = std::min(std::max(level.shadowResolution, 0), 2);
        level.shadowCascades = RepairPowerOfTwoCount(level.shadowCascades);
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.blendWeights = RepairPowerOfTwoCount(level.blendWeights);
        level.textureQuality = std::min(std::max(level.textureQuality, 0), 3);
        level.anisotropicTextures = std::min(std::max(level.anisotropicTextures, 0), 3);
    }
    m_EditorQuality = ClampLevelIndex(m_EditorQuality);
}

void QualitySettings::Awake(int awakeMode)
{
    // The index already held is the fallback when no preference is stored. The result is clamped
    // either way, so a stored 9 selects level 5 and -2 selects level 0.
    m_EditorQuality = ClampLevelIndex(PlayerPrefs::GetInt(kGraphicsQualityPreference, m_EditorQuality));
    // With false the call returns after the texture settings, so no window surface is requested
    // here and the -1 is not looked at.
    ApplySettings(-1, false);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    return m_Levels[ClampLevelIndex(m_EditorQuality)];
}

void QualitySettings::ApplySettings(int previousLevel, bool applyScreenChanges)
{
    const QualitySetting& current = GetCurrent();
    // Texture settings are applied on every call, before the early returns below, which concern
    // the screen alone.
    SetTextureAnisotropyMode(current.anisotropicTextures);
    SetTextureMipLimit(current.textureQuality);
    if (!applyScreenChanges)
        return;
    // An index outside the array, such as -1, skips the comparison, so the surface is requested
    // unconditionally.
    if (previousLevel >= 0 && previousLevel < kLevelCount)
    {
        const QualitySetting& previous = m_Levels[previousLevel];
        // With the default levels, going from 4 to 5 changes neither value and stops here, while
        // going from 3 to 4 raises anti-aliasing from 0 to 2 and goes on to the request.
        if (previous.antiAliasing == current.antiAliasing && previous.syncToVBL == current.syncToVBL)
            return;
    }
    // The window surface is rebuilt with the new sample count and sync at the end of the frame.
    ScreenManager& screen = GetScreenManager();
    // Size, full-screen state and refresh rate are passed back as they are, because the request is
    // made only to have the surface rebuilt.
    screen.RequestResolution(screen.GetWidth(), screen.GetHeight(), screen.GetIsFullScreen(),
                             screen.GetCurrentResolution().refreshRate);
}

QualitySettings* GetQualitySettingsPtr()
{
    return static_cast<QualitySettings*>(GetManagerFromTable(ManagerTable::kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    // Dereferences the table entry without a test, so call this only once the manager is
    // registered; the pointer version suits earlier callers.
    return *GetQualitySettingsPtr();
}

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.TransferInt(pixelLightCount, "pixelLightCount", kSettingsFieldMask);
    transfer.TransferInt(shadows, "shadows", kSettingsFieldMask);
    transfer.TransferInt(shadowResolution, "shadowResolution", kSettingsFieldMask);
    transfer.TransferInt(shadowCascades, "shadowCascades", kSettingsFieldMask);
    transfer.TransferFloat(shadowDistance, "shadowDistance", kSettingsFieldMask);
    transfer.TransferInt(blendWeights, "blendWeights", kSettingsFieldMask);
    transfer.TransferInt(textureQuality, "textureQuality", kSettingsFieldMask);
    transfer.TransferInt(anisotropicTextures, "anisotropicTextures", kSettingsFieldMask);
    transfer.TransferInt(antiAliasing, "antiAliasing", kSettingsFieldMask);
    transfer.TransferBool(softParticles, "softParticles", kSettingsFieldMask);
    transfer.TransferBool(softVegetation, "softVegetation", kSettingsFieldMask | kHideInEditorMask);
    transfer.TransferBool(syncToVBL, "syncToVBL", kSettingsFieldMask);
    transfer.Align();
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferInt(m_DefaultStandaloneQuality, "m_DefaultStandaloneQuality");
    transfer.TransferInt(m_DefaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.TransferInt(m_DefaultMobileQuality, "m_DefaultMobileQuality");
    transfer.TransferInt(m_EditorQuality, "m_EditorQuality");
    // Each level is stored under its own display name, not as an array, so changing a string in
    // kLevelNames also changes the serialized field name.
    for (int i = 0; i < kLevelCount; ++i)
        transfer.Transfer(m_Levels[i], kLevelNames[i]);
    // The index just read is replaced by the mobile default, so a serialized m_EditorQuality of 5
    // with a mobile default of 2 gives level 2.
    if (transfer.IsReading())
        m_EditorQuality = m_DefaultMobileQuality;
}

IMPLEMENT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
