/*
 * Checks how TextAsset filters the text it is given, and that its name, script and path survive
 * writing and reading. Assets come from Make, which keeps them for TearDown to delete. Filtering
 * belongs to the setters alone: bytes that are not UTF-8 pass through a file unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Serialize/Tests/TransferTestClasses.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class TextAssets : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTransferTestClasses(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            Object::DestroyAndDelete(object);
    }
    // The fixture owns the object; the reference stays valid until TearDown, so tests must not
    // delete it.
    TextAsset& Make()
    {
        Object* object = Object::Produce(TextAsset::kClassID);
        m_Objects.push_back(object);
        return *static_cast<TextAsset*>(object);
    }
    std::vector<Object*> m_Objects;
};

TEST_F(TextAssets, SetScriptKeepsValidUTF8AndDropsHighBytesOfOtherText)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool keepAsIs;
        std::string expected;
    };
    // One invalid sequence makes the whole text count as not UTF-8, and then bytes from 127 up are
    // dropped. In "ab\xE2\x82" the E2 announces three bytes but only two are there, so both go and
    // "ab" remains.
    const Case cases[] = {
        {"accented letters in UTF-8", "caf\xC3\xA9 na\xC3\xAFve", false, "caf\xC3\xA9 na\xC3\xAFve"},
        {"lone Latin-1 letter", "caf\xE9!", false, "caf!"},
        {"lone Latin-1 letter kept as is", "caf\xE9!", true, "caf\xE9!"},
        {"byte 127 goes with the rest", "a\x7F\xE9z", false, "az"},
        {"overlong form is not UTF-8", std::string("x\xC0\xAFy"), false, "xy"},
        {"truncated sequence", "ab\xE2\x82", false, "ab"},
        {"only the part before the first zero counts", std::string("ok\0\xE9", 4), false, std::string("ok\0\xE9", 4)},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextAsset& asset = Make();
        // True is also expected when bytes were dropped; the result does not tell whether the text
        // changed.
        EXPECT_TRUE(asset.SetScript(c.text, c.keepAsIs));
        EXPECT_EQ(c.expected, asset.GetScript());
    }
    TextAsset& asset = Make();
    EXPECT_TRUE(asset.SetScriptText("caf\xE9"));
    EXPECT_EQ("caf", asset.GetScript());
    EXPECT_EQ("", asset.GetScriptClassName());
}

TEST_F(TextAssets, ATextAssetRoundTripsByteForByte)
{
    TextAsset& source = Make();
    source.SetName("notes");
    // Kept as is, so that bytes which are not valid UTF-8 really reach the file.
    source.SetScript("line one\n\xE9\xFF", true);
    source.SetPathName("Assets/notes.txt");

    Bytes bytes;
    ASSERT_TRUE(WriteObjectToVector(source, bytes));
    EXPECT_EQ(ByteBuilder().Text("notes").Text("line one\n\xE9\xFF").Text("Assets/notes.txt").bytes, bytes);

    TextAsset& loaded = Make();
    ASSERT_TRUE(ReadObjectFromVector(loaded, bytes));
    EXPECT_STREQ("notes", loaded.GetName());
    EXPECT_EQ("line one\n\xE9\xFF", loaded.GetScript());  // loading does not filter
    EXPECT_EQ("Assets/notes.txt", loaded.GetPathName());

    Bytes again;
    ASSERT_TRUE(WriteObjectToVector(loaded, again));
    EXPECT_EQ(bytes, again);
}

TEST_F(TextAssets, TheTypeTreeListsNameScriptAndPath)
{
    TypeTree tree;
    GenerateTypeTree(Make(), tree);
    // The same order in which the round-trip test finds the fields in the written bytes.
    const std::string stringFields[] = {"m_Name", "m_Script", "m_PathName"};
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("TextAsset", tree.m_Type);
    EXPECT_EQ(-1, tree.m_ByteSize);
    // Fatal, because a fourth child would make the loop index past the three names.
    ASSERT_EQ(3u, tree.m_Children.size());
    int i = 0;
    for (const TypeTree& field : tree.m_Children)
    {
        EXPECT_EQ(stringFields[i++], field.m_Name);
        EXPECT_EQ("string", field.m_Type);
        EXPECT_EQ(static_cast<TransferMetaFlags>(kAnyChildUsesAlignBytesFlag | kHideInEditorMask), field.m_MetaFlag);
    }
}
} // namespace
