/*
 * Tests the build settings: how a version text packs into a number, how level indices map to files
 * and names, and which bytes the object reads and writes. The object tests hold their settings in
 * the manager table through ScopedManager. Most feed them bytes built by BuildSettingsBytes, so
 * the expected layout is spelled out here independently of the transfer code.
 */
#include "Runtime/Misc/BuildSettings.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The order and the single alignment after the three flags are the stored layout; a field added to
// the settings has to be added here in the same place.
SerializedBytes BuildSettingsBytes(const std::vector<std::string>& levels, bool shadows, bool batching, bool debug,
                                   const std::string& version)
{
    SerializedBytes data;
    data.Strings(levels).Bool(shadows).Bool(batching).Bool(debug).Align().String(version);
    return data;
}
}

// The decimal digits are stored as hex digits: two for the major number, one each for minor and
// fix, one for the letter, three for the build. "10.2.1b123" gives 10, 2, 1, then 6 for b, then
// 123: 0x10216123. The table has 2 for d, 4 for a and 8 for f, 8 also where no letter follows, and
// 0 for the unknown x. A fourth build digit is dropped, as "3.0.0a1234" shows.
TEST(VersionStringToNumber, PacksDigitsLetterAndBuild)
{
    struct Case
    {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"3.3.0f4", 0x03308004},    {"1.6.0", 0x01608000},      {"", 0},
        {"5", 0x05008000},          {"3.", 0x03008000},         {"2.5", 0x02508000},
        {"3.1.", 0x03108000},       {"3.1.2", 0x03128000},      {"10.2.1b123", 0x10216123},
        {"3.0.0f12", 0x03008012},   {"3.0.0a1234", 0x03004123}, {"2.6.1d", 0x02612000},
        {"3.5.0R2", 0x03508002},    {"3.5.0x2", 0x03500002},    {"2.5a", 0x02504000},
        {"4x", 0x04000000},         {"28.0", 0x28008000},
        // A second character "9" never belongs to the major number.
        {"19.0", 0x01000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, VersionStringToNumber(c.text)) << c.text;
}

TEST(BuildSettingsTest, NewSettingsHaveTheDefaults)
{
    ScopedManager<BuildSettings> settings(ManagerTable::kBuildSettings);
    EXPECT_TRUE(settings->GetHasShadows());
    EXPECT_TRUE(settings->GetEnableDynamicBatching());
    EXPECT_TRUE(settings->GetIsDebugBuild());
    EXPECT_EQ("1.6.0", settings->GetVersion());
    EXPECT_EQ(0x01608000u, settings->GetVersionNumber());
    // The getter has to find the object the scope put into the table.
    EXPECT_EQ(settings.Get(), GetBuildSettingsPtr());
}

TEST(BuildSettingsTest, LevelsMapToFilesAndNames)
{
    ScopedManager<BuildSettings> settings(ManagerTable::kBuildSettings);
    SerializedBytes data = BuildSettingsBytes({"Assets/Menu.scene", "Assets/Game.scene", "Assets/v1.2/Boss"},
                                              false, true, false, "3.3.0f4");
    ASSERT_TRUE(ReadObjectFromVector(*settings, data.bytes));
    settings->Awake(0);

    EXPECT_EQ(3, settings->GetLevelCount());
    EXPECT_FALSE(settings->GetHasShadows());
    EXPECT_TRUE(settings->GetEnableDynamicBatching());
    EXPECT_FALSE(settings->GetIsDebugBuild());
    EXPECT_EQ(0x03308004u, settings->GetVersionNumber());

    // Level 0 lives in the main data file, so the file numbers lag by one: index 2 is "level1".
    // The last path has a dot in its folder only, which must not be taken for an extension.
    // Indices -1 and 3 lie just outside the range and give empty texts.
    struct Case
    {
        int index;
        const char* file;
        const char* name;
    } cases[] = {{0, "mainData", "Menu"}, {1, "level0", "Game"}, {2, "level1", "Boss"}, {-1, "", ""}, {3, "", ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.file, settings->GetLevelPathName(c.index)) << c.index;
        EXPECT_EQ(c.name, settings->GetLevelName(c.index)) << c.index;
    }

    // Lookup ignores case but compares the bare name, so a name with its extension is not found.
    EXPECT_EQ(1, settings->GetLevelIndexByName("game"));
    EXPECT_EQ(0, settings->GetLevelIndexByName("MENU"));
    EXPECT_EQ(2, settings->GetLevelIndexByName("boss"));
    EXPECT_EQ(-1, settings->GetLevelIndexByName("Game.scene"));
    EXPECT_EQ(-1, settings->GetLevelIndexByName(""));
}

TEST(BuildSettingsTest, ABuildWithoutLevelsHasTheMainDataLevel)
{
    ScopedManager<BuildSettings> settings(ManagerTable::kBuildSettings);
    ASSERT_TRUE(ReadObjectFromVector(*settings, BuildSettingsBytes({}, true, true, true, "").bytes));
    settings->Awake(0);
    // An empty list still counts as one level with an empty name, which is why looking up "" gives
    // 0 here and -1 in the test above.
    EXPECT_EQ(1, settings->GetLevelCount());
    EXPECT_EQ("mainData", settings->GetLevelPathName(0));
    EXPECT_EQ("", settings->GetLevelName(0));
    EXPECT_EQ(0, settings->GetLevelIndexByName(""));
    EXPECT_EQ(0u, settings->GetVersionNumber());
}

TEST(BuildSettingsTest, WritesTheLayoutItReads)
{
    ScopedManager<BuildSettings> settings(ManagerTable::kBuildSettings);
    SerializedBytes data = BuildSettingsBytes({"Assets/A.scene", "B"}, true, false, true, "2.6.1f3");
    ASSERT_TRUE(ReadObjectFromVector(*settings, data.bytes));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*settings, written));
    // Comparing whole buffers also catches a wrong order or missing padding, which comparing
    // values would not.
    EXPECT_EQ(data.bytes, written);

    // Data that ends inside the version text is refused.
    std::vector<std::uint8_t> truncated(data.bytes.begin(), data.bytes.end() - 4);
    EXPECT_FALSE(ReadObjectFromVector(*settings, truncated));
}

TEST(BuildSettingsTest, TypeTreeHasVersionTwoAndTheFieldsInOrder)
{
    ScopedManager<BuildSettings> settings(ManagerTable::kBuildSettings);
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ("BuildSettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    const char* names[] = {"levels", "hasShadows", "enableDynamicBatching", "isDebugBuild", "m_Version"};
    // Stops the test on a different count, since the loop below indexes names without a bound of
    // its own.
    ASSERT_EQ(5u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
        EXPECT_EQ(names[i++], child.m_Name);
}
