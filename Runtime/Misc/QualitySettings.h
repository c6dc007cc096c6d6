#pragma once
// QualitySettings: six named quality levels (light count, shadows, skin weights, texture settings,
// anti-aliasing, soft effects) and the level in use, which a stored preference can override.

#include "Runtime/BaseClasses/GameManager.h"

// One quality level.
struct QualitySetting
{
    int pixelLightCount;
    int shadows;
    int shadowResolution;
    int shadowCascades;
    float shadowDistance;
    int blendWeights;
    int textureQuality;
    int anisotropicTextures;
    int antiAliasing;
    bool softParticles;
    bool softVegetation;
    bool syncToVBL;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class QualitySettings : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(QualitySettings, GlobalGameManager, 47)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kLevelCount = 6 };

    explicit QualitySettings(BaseAllocator* allocator);
    ~QualitySettings() override;

    // Takes the stored "VemtaGraphicsQuality" preference (clamped to 0..5) as the level in use,
    // then applies it.
    void Awake(int awakeMode) override;
    // Repairs out-of-range values in every level, then clamps the level in use.
    void CheckConsistency() override;
    // The default levels; all four level indices 3.
    void Reset() override;

    // Applies the current level's texture settings; with applyScreenChanges, asks for a new
    // window surface when anti-aliasing or vertical sync differ from previousLevel's.
    void ApplySettings(int previousLevel, bool applyScreenChanges);

    int GetCurrentIndex() const { return m_EditorQuality; }
    // The record of the level in use (an index outside 0..5 reads the nearest level).
    const QualitySetting& GetCurrent() const;
    const QualitySetting& GetLevel(int index) const { return m_Levels[index]; }
    int GetDefaultMobileQuality() const { return m_DefaultMobileQuality; }

private:
    int m_DefaultStandaloneQuality;
    int m_DefaultWebPlayerQuality;
    int m_DefaultMobileQuality;
    // At run time, the level in use.
    int m_EditorQuality;
    QualitySetting m_Levels[kLevelCount];
};

// The preference that overrides the level in use.
extern const char* const kGraphicsQualityPreference;

// Manager-table entry 13, or null.
QualitySettings* GetQualitySettingsPtr();
QualitySettings& GetQualitySettings();

DECLARE_REGISTER_CLASS(QualitySettings);
