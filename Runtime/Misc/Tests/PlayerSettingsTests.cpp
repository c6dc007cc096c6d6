/*
 * Checks the player settings object in four ways: its initial values, a read and write round trip
 * through raw bytes, the repair of an out-of-range value, and the type tree that describes its
 * layout. Each test registers its own settings object through a scoped manager, so no values are
 * shared between tests. The hand-built byte sequence and the type tree table both spell out the
 * serialized field order, so a field that is added, removed or moved has to be changed in both.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Every field with a value other than its default; the rendering path out of range.
SerializedBytes StoredPlayerSettings()
{
    // The stream carries no field names, so values must be appended in exactly the order the
    // settings transfer them, with Align at the same points.
    SerializedBytes data;
    data.Bool(true).Align();
    // In order: screen orientation 3, target device 1, target platform 9, target resolution 2.
    data.Int(3).Int(1).Int(9).Int(2).Align();
    data.String("Maker").String("Game");
    // Two width and height pairs, standalone then web, followed by rendering path 5 and resolution
    // dialog 0.
    data.Int(480).Int(320).Int(640).Int(400).Int(5).Int(0);
    // The last flag is usePlayerLog, stored as false because it defaults to true.
    data.Bool(true).Bool(true).Bool(true).Bool(true).Bool(true).Bool(false).Align();
    // "4:3", "5:4", "16:10", "16:9", "Others"
    data.Bool(false).Bool(true).Bool(false).Bool(true).Bool(false).Align();
    // The aspect flags alternate, so reading two neighbours in swapped order would fail the test;
    // the two true ones equal their defaults.
    return data;
}
}

TEST(PlayerSettingsTest, NewSettingsHaveTheDefaults)
{
    ScopedManager<PlayerSettings> settings(ManagerTable::kPlayerSettings);
    // The global accessor must return the very object that the scope registered.
    EXPECT_EQ(settings.Get(), GetPlayerSettingsPtr());
    EXPECT_EQ(1024, settings->defaultScreenWidth);
    EXPECT_EQ(768, settings->defaultScreenHeight);
    EXPECT_EQ(600, settings->defaultScreenWidthWeb);
    EXPECT_EQ(450, settings->defaultScreenHeightWeb);
    EXPECT_EQ(0, settings->defaultScreenOrientation);
    EXPECT_EQ(2, settings->targetDevice);
    EXPECT_EQ(1, settings->targetPlatform);
    EXPECT_EQ(1, settings->renderingPath);
    EXPECT_EQ(1, settings->displayResolutionDialog);
    EXPECT_FALSE(settings->runInBackground);
    EXPECT_FALSE(settings->overrideIPodMusic);
    EXPECT_TRUE(settings->usePlayerLog);
    const AspectRatios& ratios = settings->supportedAspectRatios;
    EXPECT_TRUE(ratios.ratio4x3 && ratios.ratio5x4 && ratios.ratio16x10 && ratios.ratio16x9 && ratios.others);
    EXPECT_EQ("", settings->companyName);
    EXPECT_EQ("", settings->absoluteURL);
}

TEST(PlayerSettingsTest, ReadsEveryFieldAndWritesTheSameBytes)
{
    ScopedManager<PlayerSettings> settings(ManagerTable::kPlayerSettings);
    const SerializedBytes data = StoredPlayerSettings();
    ASSERT_TRUE(ReadObjectFromVector(*settings, data.bytes));
    EXPECT_TRUE(settings->androidProfiler);
    EXPECT_EQ(3, settings->defaultScreenOrientation);
    EXPECT_EQ(1, settings->targetDevice);
    EXPECT_EQ(9, settings->targetPlatform);
    EXPECT_EQ(2, settings->targetResolution);
    EXPECT_EQ("Maker", settings->companyName);
    EXPECT_EQ("Game", settings->productName);
    EXPECT_EQ(480, settings->defaultScreenWidth);
    EXPECT_EQ(320, settings->defaultScreenHeight);
    EXPECT_EQ(640, settings->defaultScreenWidthWeb);
    EXPECT_EQ(400, settings->defaultScreenHeightWeb);
    // Loading keeps an out-of-range rendering path as stored.
    EXPECT_EQ(5, settings->renderingPath);
    EXPECT_EQ(0, settings->displayResolutionDialog);
    EXPECT_TRUE(settings->defaultIsFullScreen);
    EXPECT_TRUE(settings->useAlphaInDashboard);
    EXPECT_TRUE(settings->runInBackground);
    EXPECT_TRUE(settings->captureSingleScreen);
    EXPECT_TRUE(settings->overrideIPodMusic);
    EXPECT_FALSE(settings->usePlayerLog);
    const AspectRatios& ratios = settings->supportedAspectRatios;
    EXPECT_FALSE(ratios.ratio4x3);
    EXPECT_TRUE(ratios.ratio5x4);
    EXPECT_FALSE(ratios.ratio16x10);
    EXPECT_TRUE(ratios.ratio16x9);
    EXPECT_FALSE(ratios.others);

    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*settings, written));
    // Comparing whole buffers also covers field order and padding, and shows that writing keeps
    // the rendering path of 5 instead of clamping it.
    EXPECT_EQ(data.bytes, written);
}

// Repair is a separate step from loading: only CheckConsistency brings the path into 0 to 2. So 5
// becomes 2 and -1 becomes 0, while the bounds 0 and 2 stay as they are.
TEST(PlayerSettingsTest, ConsistencyCheckClampsTheRenderingPath)
{
    ScopedManager<PlayerSettings> settings(ManagerTable::kPlayerSettings);
    struct Case
    {
        int stored;
        int repaired;
    } cases[] = {{5, 2}, {-1, 0}, {0, 0}, {2, 2}};
    for (const Case& c : cases)
    {
        settings->renderingPath = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(c.repaired, settings->renderingPath) << c.stored;
    }
}

TEST(PlayerSettingsTest, TypeTreeNamesEveryFieldWithItsType)
{
    ScopedManager<PlayerSettings> settings(ManagerTable::kPlayerSettings);
    TypeTree tree;
    GenerateTypeTree(*settings, tree);
    EXPECT_EQ("PlayerSettings", tree.m_Type);
    EXPECT_EQ(2, tree.m_Version);
    struct Field
    {
        const char* name;
        const char* type;
        // Strings have no fixed size and expect -1. The 5 on the aspect ratios entry marks a size
        // that the loop below doesn't compare.
        int byteSize;
    } fields[] = {{"AndroidProfiler", "bool", 1},          {"defaultScreenOrientation", "int", 4},
                  {"targetDevice", "int", 4},              {"targetPlatform", "int", 4},
                  {"targetResolution", "int", 4},          {"companyName", "string", -1},
                  {"productName", "string", -1},           {"defaultScreenWidth", "int", 4},
                  {"defaultScreenHeight", "int", 4},       {"defaultScreenWidthWeb", "int", 4},
                  {"defaultScreenHeightWeb", "int", 4},    {"m_RenderingPath", "int", 4},
                  {"displayResolutionDialog", "int", 4},   {"defaultIsFullScreen", "bool", 1},
                  {"useAlphaInDashboard", "bool", 1},      {"runInBackground", "bool", 1},
                  {"captureSingleScreen", "bool", 1},      {"Override IPod Music", "bool", 1},
                  {"usePlayerLog", "bool", 1},             {"m_SupportedAspectRatios", "AspectRatios", 5}};
    // Must stop the test on a mismatch, since the loop indexes the table once per child and would
    // run past its end if there were more than 20.
    ASSERT_EQ(20u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(fields[i].name, child.m_Name);
        EXPECT_EQ(fields[i].type, child.m_Type) << fields[i].name;
        if (fields[i].byteSize != 5)
        {
            EXPECT_EQ(fields[i].byteSize, child.m_ByteSize) << fields[i].name;
        }
        ++i;
    }
    // Relies on the aspect ratios being the last field transferred.
    const TypeTree& ratios = tree.m_Children.back();
    const char* ratioNames[] = {"4:3", "5:4", "16:10", "16:9", "Others"};
    ASSERT_EQ(5u, ratios.m_Children.size());
    i = 0;
    for (const TypeTree& child : ratios.m_Children)
    {
        EXPECT_EQ(ratioNames[i++], child.m_Name);
        EXPECT_EQ("bool", child.m_Type);
    }
    // The string nodes are an "Array" of "char" named "data".
    const TypeTree& company = *std::next(tree.m_Children.begin(), 5);
    // Position 5, counting from zero, is companyName. The assert also protects the front() calls
    // below from an empty list.
    ASSERT_EQ(1u, company.m_Children.size());
    EXPECT_EQ("Array", company.m_Children.front().m_Name);
    // The element's description is the last child of the array node, hence back().
    EXPECT_EQ("char", company.m_Children.front().m_Children.back().m_Type);
    EXPECT_EQ("data", company.m_Children.front().m_Children.back().m_Name);
}
