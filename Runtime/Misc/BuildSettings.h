#pragma once
// BuildSettings: what the build holds: the ordered level list (mapped to the level files of the
// data folder), a few build-wide switches and the game's version text and number.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"

class BuildSettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(BuildSettings, GlobalGameManager, 141)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit BuildSettings(BaseAllocator* allocator);
    ~BuildSettings() override;

    // Builds the level file names and the version number from the loaded fields.
    void Awake(int awakeMode) override;

    int GetLevelCount() const { return static_cast<int>(m_Levels.size()); }
    // The level's file in the data folder ("mainData", "level0", ...); "" out of range.
    std::string GetLevelPathName(int index) const;
    // The level's scene name: its path's last component without extension; "" out of range.
    std::string GetLevelName(int index) const;
    // First level whose name matches ignoring case; -1 when none.
    int GetLevelIndexByName(const std::string& name) const;
    std::uint32_t GetVersionNumber() const { return m_VersionNumber; }

    bool GetHasShadows() const { return m_HasShadows; }
    bool GetEnableDynamicBatching() const { return m_EnableDynamicBatching; }
    void SetEnableDynamicBatching(bool enable) { m_EnableDynamicBatching = enable; }
    bool GetIsDebugBuild() const { return m_IsDebugBuild; }
    const std::string& GetVersion() const { return m_Version; }

private:
    std::vector<std::string> m_Levels;
    bool m_HasShadows;
    bool m_EnableDynamicBatching;
    bool m_IsDebugBuild;
    std::string m_Version;

    std::vector<std::string> m_LevelFileNames;
    std::uint32_t m_VersionNumber;
};

// "3.3.0f4" -> 0x03308004: major in two digits, minor and patch, release letter, build number.
std::uint32_t VersionStringToNumber(const std::string& version);

// Manager-table entry 11; null before the main data file's managers are loaded.
BuildSettings* GetBuildSettingsPtr();
BuildSettings& GetBuildSettings();

DECLARE_REGISTER_CLASS(BuildSettings);
