/*
 * Exercises the tables that link tag numbers and layer numbers with names, through the free lookup
 * functions and through reading and writing a TagManager object. The tests build stored data with
 * TagManagerBytes, feed it to the fixture's manager and then ask the lookups in both directions,
 * number to name and name to number. The tables are not members of the manager under test, so
 * names registered by one test would be seen by the next unless the fixture restored the defaults.
 * Captured log entries show which registrations were reported as duplicates.
 */
#include "Runtime/Misc/TagManager.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/Tests/SerializedBytes.h"
#include "Runtime/Misc/Tests/SettingsTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// The number StringToTag answers for a name that has none; it lies outside the 16-bit tag field,
// so no real tag can equal it.
const std::uint32_t kNoTag = 0xFFFFFFFFu;

// A stored tag manager: the user tags, then 32 layer names.
SerializedBytes TagManagerBytes(const std::vector<std::string>& tags, const std::map<int, std::string>& layers)
{
    SerializedBytes data;
    data.Strings(tags);
    for (int layer = 0; layer < 32; ++layer)
    {
        // A layer missing from the map is still written, as an empty string, because the stored
        // form has a fixed 32 names and no layer numbers.
        std::map<int, std::string>::const_iterator found = layers.find(layer);
        data.String(found != layers.end() ? found->second : std::string());
    }
    return data;
}

// Puts the built-in names back both before and after each test. The destructor body runs while the
// manager member still exists.
class TagManagerTest : public ::testing::Test
{
protected:
    TagManagerTest() : manager(ManagerTable::kTagManager) { RegisterDefaultTagsAndLayers(); }
    ~TagManagerTest() override { RegisterDefaultTagsAndLayers(); }

    ScopedManager<TagManager> manager;
};
}

TEST_F(TagManagerTest, BuiltInTagsAndLayers)
{
    struct Case
    {
        std::uint32_t tag;
        const char* name;
    } tags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {4, ""},
                {5, "MainCamera"}, {6, "Player"}, {7, "GameController"}, {8, ""}, {20000, ""}};
    for (const Case& c : tags)
    {
        EXPECT_EQ(c.name, GetTagName(c.tag)) << c.tag;
        // Unused numbers such as 4 and 20000 share the empty name, so only a real name can be
        // looked up backwards.
        if (*c.name != '\0')
        {
            EXPECT_EQ(c.tag, StringToTag(c.name));
        }
    }
    EXPECT_EQ(kNoTag, StringToTag("Enemy"));

    const char* layers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "", "", "", ""};
    for (std::uint32_t layer = 0; layer < 9; ++layer)
        EXPECT_EQ(layers[layer], GetLayerName(layer)) << layer;
    // Layers run from 0 to 31; 32 is the first number past the end and answers an empty name.
    EXPECT_EQ("", GetLayerName(32));
}

TEST_F(TagManagerTest, ReadingNumbersUserTagsAndKeepsFirstRegistrations)
{
    ScopedLogCapture log;
    // User tags are numbered by position from 20000, so the second "Enemy" still takes 20001 and
    // "Player" takes 20002. Looked up by name, both give the first holder: 20000 and the built-in
    // 6.
    SerializedBytes data = TagManagerBytes({"Enemy", "Enemy", "Player", ""},
                                           {{0, "Renamed"}, {3, "Bogus"}, {8, "Water"}, {9, "Ground"}});
    ASSERT_TRUE(ReadObjectFromVector(*manager, data.bytes));

    EXPECT_EQ("Enemy", GetTagName(20000));
    EXPECT_EQ("Enemy", GetTagName(20001));
    EXPECT_EQ(20000u, StringToTag("Enemy"));
    EXPECT_EQ("Player", GetTagName(20002));
    EXPECT_EQ(6u, StringToTag("Player"));
    EXPECT_EQ("", GetTagName(20003));
    EXPECT_EQ("", GetTagName(20004));

    // The built-in layers keep their own names.
    EXPECT_EQ("Default", GetLayerName(0));
    EXPECT_EQ("", GetLayerName(3));
    // Layer 8 gets its name although layer 4 is already called "Water"; only the duplicate is
    // logged.
    EXPECT_EQ("Water", GetLayerName(8));
    EXPECT_EQ("Ground", GetLayerName(9));

    EXPECT_EQ(1u, log.CountContaining("Default GameObject Tag: Enemy already registered"));
    EXPECT_EQ(1u, log.CountContaining("Default GameObject Tag: Player already registered"));
    EXPECT_EQ(1u, log.CountContaining("Default GameObject BitMask: Water already registered"));
    // Empty tag and layer names are never reported as duplicates.
    EXPECT_EQ(3u, log.Count());
    for (const CapturedLogEntry& entry : log.Entries())
    {
        EXPECT_EQ(kLogModeLog, entry.mode);
        EXPECT_EQ(manager->GetInstanceID(), entry.instanceID);
    }
}

TEST_F(TagManagerTest, RegisteringATakenNumberOrLayerKeepsTheOldName)
{
    ScopedLogCapture log;
    // The two directions are kept apart: number 5 keeps its old name, yet the new name also leads
    // to 5.
    RegisterTag(5, "Camera2");
    EXPECT_EQ("MainCamera", GetTagName(5));
    EXPECT_EQ(5u, StringToTag("Camera2"));
    EXPECT_TRUE(log.Contains("Default GameObject Tag for name: Camera2 already registered"));

    RegisterLayer(4, "Lava");
    EXPECT_EQ("Water", GetLayerName(4));
    EXPECT_TRUE(log.Contains("Default GameObject BitMask for name: Lava already registered"));

    RegisterLayer(40, "Outside");
    EXPECT_EQ("", GetLayerName(40));
}

TEST_F(TagManagerTest, WritingEndsTheTagListWithAnEmptyName)
{
    ASSERT_TRUE(ReadObjectFromVector(*manager, TagManagerBytes({"A", "B"}, {{8, "Ground"}}).bytes));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*manager, written));
    // The built-in names appear in the output although the data read above had empty strings in
    // their places.
    const std::map<int, std::string> layers = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"},
                                               {4, "Water"}, {8, "Ground"}};
    EXPECT_EQ(TagManagerBytes({"A", "B", ""}, layers).bytes, written);

    ASSERT_TRUE(ReadObjectFromVector(*manager, written));
    EXPECT_EQ("A", GetTagName(20000));
    EXPECT_EQ("B", GetTagName(20001));
    // The closing empty name was read back as a user tag of its own, after "A" at 20000 and "B" at
    // 20001.
    EXPECT_EQ(20002u, StringToTag(""));

    // Written again, the list already ends with an empty name and stays as it is.
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(WriteObjectToVector(*manager, again));
    EXPECT_EQ(written, again);
}

TEST_F(TagManagerTest, UserTagsBeyondTheTagFieldAreRefused)
{
    // The count includes both ends of the range, so the name at index fitting - 1 gets
    // kLastUserTag and the two names after it find no number.
    const size_t fitting = kLastUserTag - kFirstUserTag + 1;
    std::vector<std::string> tags;
    for (size_t i = 0; i < fitting + 2; ++i)
        tags.push_back(FormatString("t%u", static_cast<unsigned>(i)));

    ScopedLogCapture log;
    ASSERT_TRUE(ReadObjectFromVector(*manager, TagManagerBytes(tags, {}).bytes));
    EXPECT_EQ(tags[fitting - 1], GetTagName(kLastUserTag));
    EXPECT_EQ(static_cast<std::uint32_t>(kLastUserTag), StringToTag(tags[fitting - 1]));
    // No number wraps into the 16-bit field: the refused names have no number at all.
    EXPECT_EQ(kNoTag, StringToTag(tags[fitting]));
    EXPECT_EQ(kNoTag, StringToTag(tags[fitting + 1]));
    // 0xFFFF is what kNoTag would become if it were cut to 16 bits, so no name may be stored
    // there.
    EXPECT_EQ("", GetTagName(0xFFFF));
    EXPECT_EQ(1u, log.CountContaining("do not fit the 16-bit tag field"));
}

TEST_F(TagManagerTest, CorruptDataLeavesTheTablesAsTheyWere)
{
    ASSERT_TRUE(ReadObjectFromVector(*manager, TagManagerBytes({"Enemy"}, {{8, "Ground"}}).bytes));
    SerializedBytes data = TagManagerBytes({"Other", "Names"}, {{8, "Lava"}});
    // The cut is at the tail, behind the new tags and layer 8, so registering names while still
    // reading would already have replaced "Enemy" and "Ground".
    std::vector<std::uint8_t> truncated(data.bytes.begin(), data.bytes.end() - 8);
    ScopedLogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*manager, truncated));
    EXPECT_EQ("Enemy", GetTagName(20000));
    EXPECT_EQ(kNoTag, StringToTag("Other"));
    EXPECT_EQ("Ground", GetLayerName(8));
}

TEST_F(TagManagerTest, TypeTreeListsTagsAndThirtyTwoLayers)
{
    TypeTree tree;
    GenerateTypeTree(*manager, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TagManager", tree.m_Type);
    // One child for the tag list and one for each of the 32 layers.
    ASSERT_EQ(33u, tree.m_Children.size());
    TypeTree::TypeTreeList::const_iterator child = tree.m_Children.begin();
    EXPECT_EQ("tags", child->m_Name);
    EXPECT_EQ("vector", child->m_Type);
    EXPECT_EQ(0x800u, child->m_MetaFlag & 0xFFFu);
    for (int layer = 0; layer < 32; ++layer)
    {
        ++child;
        EXPECT_EQ(FormatString(layer < 8 ? "Builtin Layer %d" : "User Layer %d", layer), child->m_Name);
        EXPECT_EQ("string", child->m_Type);
        // Only the low 12 bits are compared; the eight built-in layers carry 0x10 on top of the
        // 0x800 shared with the user layers.
        EXPECT_EQ(layer < 8 ? 0x810u : 0x800u, child->m_MetaFlag & 0xFFFu) << layer;
    }
}
