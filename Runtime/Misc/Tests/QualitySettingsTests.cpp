/*
 * Checks how the quality settings choose, repair, apply and serialize their six levels. Tests that
 * need stored data build it with QualityBytes, read it into the fixture's manager and then look at
 * the level in use or at single levels; the mobile default among the four stored indices steers
 * the choice. The sample levels differ in light count, so one number tells which level was
 * reached. The fixture swaps the process-wide preferences folder and screen manager, and its
 * destructor resets both.
 */
#include "Runtime/Misc/QualitySettings.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Tests/Support/TempFolder.h"
#include "Runtime/Graphics/TextureQualitySettings.h"
#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Fields stand in the order the bytes are written. The sample table fills them by position, so
// moving a field shifts its values.
struct StoredLevel
{
    int lights, shadows, resolution, cascades;
    float distance;
    int weights, texture, aniso, antiAliasing;
    bool softParticles, softVegetation, sync;
};

// Lays out the whole object: four level indices, then six levels with no count in front. The array
// reference parameter makes the compiler refuse a table of another length.
SerializedBytes QualityBytes(int standalone, int web, int mobile, int editor, const StoredLevel (&levels)[6])
{
    SerializedBytes data;
    data.Int(standalone).Int(web).Int(mobile).Int(editor);
    for (const StoredLevel& l : levels)
    {
        data.Int(l.lights).Int(l.shadows).Int(l.resolution).Int(l.cascades).Float(l.distance);
        data.Int(l.weights).Int(l.texture).Int(l.aniso).Int(l.antiAliasing);
        // Three flags end each level, so padding is needed before the next level's first int;
        // without it the later levels would be read from wrong offsets.
        data.Bool(l.softParticles).Bool(l.softVegetation).Bool(l.sync).Align();
    }
    return data;
}

// Levels 0..5 differ in their light count; level 4 holds values the consistency check repairs.
const StoredLevel kStoredLevels[6] = {
    {10, 0, 0, 1, 10.0f, 1, 0, 0, 0, false, false, false},
    {11, 1, 1, 2, 20.0f, 2, 1, 1, 0, false, false, true},
    {12, 2, 2, 4, 30.0f, 4, 2, 2, 2, true, false, true},
    {13, 1, 0, 1, 40.0f, 2, 3, 0, 4, false, true, false},
    {-3, 5, -1, 3, -8.0f, 6, 9, -2, 8, true, true, true},
    {15, 2, 2, 0, 60.0f, 0, 0, 2, 2, true, true, true},
};

// Reports a fixed 320x480 screen at 60 Hz and exposes the inherited request fields. A requested
// width of -1 means that nothing was asked for.
class RecordingScreen : public ScreenManager
{
public:
    RecordingScreen() { SetWindowSize(320, 480); }
    Resolution GetCurrentResolution() const override { return Resolution{320, 480, 60, 0}; }
    bool HasRequest() const { return m_RequestedWidth != -1; }
    int RequestedWidth() const { return m_RequestedWidth; }
    int RequestedHeight() const { return m_RequestedHeight; }
    int RequestedRefreshRate() const { return m_RequestedRefreshRate; }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    QualitySettingsTest() : settings(ManagerTable::kQualitySettings)
    {
        SetStandardUserDefaultsFolder(folder.Path());
        previousScreen = SetScreenManagerForTesting(&screen);
    }
    ~QualitySettingsTest() override
    {
        // The global must stop pointing at screen before the members are destroyed, which happens
        // after this body.
        SetScreenManagerForTesting(previousScreen);
        SetStandardUserDefaultsFolder("");
    }

    TempFolder folder;
    RecordingScreen screen;
    ScreenManager* previousScreen = nullptr;
    ScopedManager<QualitySettings> settings;
};
}

TEST_F(QualitySettingsTest, DefaultLevels)
{
    EXPECT_EQ(3, settings->GetCurrentIndex());
    EXPECT_EQ(3, settings->GetDefaultMobileQuality());
    const QualitySetting& fastest = settings->GetLevel(0);
    EXPECT_EQ(0, fastest.pixelLightCount);
    EXPECT_EQ(1, fastest.textureQuality);
    EXPECT_FLOAT_EQ(30.0f, fastest.shadowDistance);
    const QualitySetting& good = settings->GetLevel(3);
    EXPECT_EQ(2, good.pixelLightCount);
    EXPECT_EQ(2, good.shadowCascades);
    EXPECT_FLOAT_EQ(100.0f, good.shadowDistance);
    EXPECT_TRUE(good.softVegetation);
    EXPECT_TRUE(good.syncToVBL);
    EXPECT_FALSE(good.softParticles);
    const QualitySetting& fantastic = settings->GetLevel(5);
    EXPECT_EQ(4, fantastic.pixelLightCount);
    EXPECT_EQ(4, fantastic.shadowCascades);
    EXPECT_FLOAT_EQ(300.0f, fantastic.shadowDistance);
    EXPECT_EQ(2, fantastic.antiAliasing);
}

// The mobile default picks level 4 although the editor index is 2. Out-of-range values such as 3
// cascades and -3 lights must come back raw, because repair belongs to CheckConsistency and not to
// reading.
TEST_F(QualitySettingsTest, ReadingSelectsTheMobileDefaultAndKeepsValuesAsStored)
{
    const SerializedBytes data = QualityBytes(0, 1, 4, 2, kStoredLevels);
    ASSERT_TRUE(ReadObjectFromVector(*settings, data.bytes));
    EXPECT_EQ(4, settings->GetCurrentIndex());
    const QualitySetting& stored = settings->GetCurrent();
    EXPECT_EQ(-3, stored.pixelLightCount);
    EXPECT_EQ(3, stored.shadowCascades);
    EXPECT_EQ(6, stored.blendWeights);
    EXPECT_EQ(8, stored.antiAliasing);
    EXPECT_FLOAT_EQ(-8.0f, stored.shadowDistance);
    EXPECT_EQ(13, settings->GetLevel(3).pixelLightCount);
    EXPECT_TRUE(settings->GetLevel(3).softVegetation);

    // Written back, the stored editor index is not replaced by the level in use.
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*settings, written));
    // Only the fourth index differs from the input: 2 was read and 4, the index in use, is
    // written.
    EXPECT_EQ(QualityBytes(0, 1, 4, 4, kStoredLevels).bytes, written);
}

// A saved preference beats the mobile default, and either one is clamped to 0..5: preference 9
// gives 5, -2 gives 0, and without a preference a default of 99 gives 5.
TEST_F(QualitySettingsTest, PreferenceChoosesTheLevelClampedToTheTable)
{
    struct Case
    {
        bool hasPreference;
        int preference;
        int mobileDefault;
        int expected;
    } cases[] = {{false, 0, 4, 4}, {true, 9, 4, 5}, {true, -2, 4, 0}, {true, 1, 4, 1},
                 {false, 0, 99, 5}, {false, 0, -7, 0}};
    for (const Case& c : cases)
    {
        // Each case gets its own folder, named by its index, so the last two cases do not find the
        // preference of 1 saved by the fourth.
        SetStandardUserDefaultsFolder(folder.Path() + "/" + std::to_string(&c - cases));
        if (c.hasPreference)
            PlayerPrefs::SetInt(kGraphicsQualityPreference, c.preference);
        ASSERT_TRUE(ReadObjectFromVector(*settings, QualityBytes(0, 0, c.mobileDefault, 0, kStoredLevels).bytes));
        settings->Awake(0);
        EXPECT_EQ(c.expected, settings->GetCurrentIndex()) << (&c - cases);
        // The first case ends on level 4 and still expects -3 lights, so Awake must not repair
        // values either.
        EXPECT_EQ(kStoredLevels[c.expected].lights, settings->GetCurrent().pixelLightCount);
    }
}

// Neither Awake nor the consistency check runs, yet index 1000 must already give level 5 with its
// 15 lights.
TEST_F(QualitySettingsTest, AnOutOfRangeLevelInUseReadsTheNearestLevel)
{
    ASSERT_TRUE(ReadObjectFromVector(*settings, QualityBytes(0, 0, 1000, 0, kStoredLevels).bytes));
    EXPECT_EQ(15, settings->GetCurrent().pixelLightCount);
}

// Plain ranges are clamped, as with shadows from 5 to 2 and texture quality from 9 to 3. Cascades
// settle on an allowed count: 3 becomes 2, 0 becomes 1, and 4 stays.
TEST_F(QualitySettingsTest, ConsistencyCheckRepairsEveryLevel)
{
    ASSERT_TRUE(ReadObjectFromVector(*settings, QualityBytes(0, 0, 77, 0, kStoredLevels).bytes));
    settings->CheckConsistency();
    EXPECT_EQ(5, settings->GetCurrentIndex());
    const QualitySetting& repaired = settings->GetLevel(4);
    EXPECT_EQ(0, repaired.pixelLightCount);
    EXPECT_EQ(2, repaired.shadows);
    EXPECT_EQ(0, repaired.shadowResolution);
    EXPECT_EQ(2, repaired.shadowCascades);  // 3
    EXPECT_FLOAT_EQ(0.0f, repaired.shadowDistance);
    EXPECT_EQ(4, repaired.blendWeights);  // 6
    EXPECT_EQ(3, repaired.textureQuality);
    EXPECT_EQ(0, repaired.anisotropicTextures);
    EXPECT_EQ(8, repaired.antiAliasing);  // left as loaded
    EXPECT_EQ(1, settings->GetLevel(5).shadowCascades);  // 0
    EXPECT_EQ(1, settings->GetLevel(5).blendWeights);    // 0
    EXPECT_EQ(4, settings->GetLevel(2).shadowCascades);
}

TEST_F(QualitySettingsTest, ApplyingSetsTextureSettingsAndAsksForANewSurfaceOnlyWhenNeeded)
{
    ASSERT_TRUE(ReadObjectFromVector(*settings, QualityBytes(0, 0, 2, 0, kStoredLevels).bytes));
    // -1 keeps the level in use, here 2, whose anisotropy mode 2 and texture quality 2 become the
    // global mode and mip limit.
    settings->ApplySettings(-1, false);
    EXPECT_EQ(2, GetTextureAnisotropyMode());
    EXPECT_EQ(9, GetTextureAnisotropyMinimum());
    EXPECT_EQ(16, GetTextureAnisotropyMaximum());
    EXPECT_EQ(2, GetTextureMipLimit());
    EXPECT_FALSE(screen.HasRequest());

    // Level 5 has level 2's anti-aliasing and sync: nothing to rebuild.
    settings->ApplySettings(5, true);
    EXPECT_FALSE(screen.HasRequest());

    // Level 1 differs in anti-aliasing.
    settings->ApplySettings(1, true);
    // Ends the test if nothing was asked for, since the fields below would then be unset. Going
    // from level 5 to level 1 changes anti-aliasing from 2 to 0, so the request repeats the
    // current size and rate.
    ASSERT_TRUE(screen.HasRequest());
    EXPECT_EQ(320, screen.RequestedWidth());
    EXPECT_EQ(480, screen.RequestedHeight());
    EXPECT_EQ(60, screen.RequestedRefreshRate());

    // Unchanged texture settings are not applied again.
    const int applied = GetTextureSettingsApplyCount();
    settings->ApplySettings(-1, false);
    EXPECT_EQ(applied, GetTextureSettingsApplyCount());
}

TEST_F(QualitySettingsTest, TypeTreeHasVersionTwoAndSixNamedLevels)
{
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ("QualitySettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    const char* names[] = {"m_DefaultStandaloneQuality", "m_DefaultWebPlayerQuality", "m_DefaultMobileQuality",
                           "m_EditorQuality", "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    // Four indices plus six levels. The count is asserted first because the loop walks names
    // without a bound of its own.
    ASSERT_EQ(10u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(names[i++], child.m_Name);
    const TypeTree& level = tree.m_Children.back();
    EXPECT_EQ("QualitySetting", level.m_Type);
    ASSERT_EQ(12u, level.m_Children.size());
    for (const TypeTree& field : level.m_Children)
    {
        // Only the low 12 bits are compared: the fields carry 0x800, and softVegetation adds bit
        // 0x1.
        const std::uint32_t expected = field.m_Name == "softVegetation" ? 0x801u : 0x800u;
        EXPECT_EQ(expected, field.m_MetaFlag & 0xFFFu) << field.m_Name;
    }
}
