// Property names intern to indices with kind bits for the built-in tables; keywords take bits of
// the global keyword set, and the one too many is reported to the host; tag texts; the error list
// of a parse.

#include <string>

#include <gtest/gtest.h>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "External/shaderform/Library/Tests/Language/RecordingHost.h"

namespace
{
// Returns the raw index, so that tests can compare kind bits and numbering directly.
int32_t Intern(const char* name)
{
    return FastPropertyName(name).index;
}
}  // namespace

// The top two bits select the built-in table and the low bits the place in it: 0x8000000B is entry
// 11 of the matrices, 0xC000000C entry 12 of the textures and 0x4000003B entry 59 of the vectors.
TEST(FastPropertyName, BuiltinNamesCarryTheirKindBits)
{
    struct Case
    {
        const char* name;
        uint32_t index;
    } cases[] = {{"vemta_World2Shadow2", 0x80000004u}, {"_World2Shadow2", 0x80000004u}, {"_WorldToCamera", 0x80000000u},
                 {"_LightMatrix0", 0x8000000Bu},       {"white", 0xC0000000u},          {"_HaloFalloff", 0xC000000Cu},
                 {"white_TexelSize", 0x4000003Bu},     {"glstate_light0_diffuse", 0x40000000u},
                 {"_glesFog.scale", 0x4000005Du}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.index, uint32_t(Intern(c.name))) << c.name;
        // The vemta_ spelling shares its index with the plain name, so turning the index back into
        // text gives the plain one.
        EXPECT_STREQ(c.name == std::string("vemta_World2Shadow2") ? "_World2Shadow2" : c.name,
                     FastPropertyName::FromIndex(int32_t(c.index)).GetName());
    }
}

TEST(FastPropertyName, OrdinaryNamesCountUpOnceEach)
{
    const int32_t first = Intern("_NameTestFirst");
    const int32_t second = Intern("_NameTestSecond");
    // Compared relative to the first name, because other code in the process may already have
    // registered names. The three texts must be new to the process for the numbers to follow on.
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(first, Intern("_NameTestFirst"));
    EXPECT_EQ(second + 1, Intern("_NameTestThird"));
    EXPECT_STREQ("_NameTestSecond", FastPropertyName::FromIndex(second).GetName());
    EXPECT_STREQ("<noninit>", FastPropertyName().GetName());
    // An index without kind bits that lies far beyond the registered names is answered like an
    // unset name.
    EXPECT_STREQ("<noninit>", FastPropertyName::FromIndex(0x3FFFFFF0).GetName());
}

// Keyword registrations and the enabled set are global, so they are reset on both sides of each
// test to keep one test's keywords from shifting the bits of the next.
class ShaderKeywordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CleanupShaderKeywords();
        SetShaderKeywordSet(0);
    }
    void TearDown() override
    {
        CleanupShaderKeywords();
        SetShaderKeywordSet(0);
    }
};

TEST_F(ShaderKeywordTest, BuiltinKeywordsTakeTheFirstFifteenBits)
{
    const char* const builtins[] = {"SPOT",          "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",
                                    "POINT_COOKIE",  "SHADOWS_OFF",    "SHADOWS_DEPTH",      "SHADOWS_SCREEN",
                                    "SHADOWS_CUBE",  "SHADOWS_SOFT",   "SHADOWS_NATIVE",     "LIGHTMAP_OFF",
                                    "LIGHTMAP_ON",   "VERTEXLIGHT_ON", "SOFTPARTICLES_ON"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(i, GetOrCreateShaderKeyword(builtins[i])) << builtins[i];
    // The built-in keywords hold bits 0 to 14, so the first new one gets 15, and asking again
    // returns the same bit.
    EXPECT_EQ(15, GetOrCreateShaderKeyword("MY_KEYWORD"));
    EXPECT_EQ(15, GetOrCreateShaderKeyword("MY_KEYWORD"));
}

TEST_F(ShaderKeywordTest, AKeywordBeyondThirtyOneIsRefusedAndIgnoredByTheSet)
{
    // Sixteen more keywords take bits 15 to 30, which brings the count to the limit of 31.
    for (int i = 15; i < 31; ++i)
        ASSERT_EQ(i, GetOrCreateShaderKeyword(("K" + std::to_string(i)).c_str()));
    RecordingHost host;
    EXPECT_EQ(kInvalidShaderKeyword, GetOrCreateShaderKeyword("ONE_TOO_MANY"));
    EXPECT_EQ(kInvalidShaderKeyword, GetOrCreateShaderKeyword("TWO_TOO_MANY"));
    // Each refusal is reported, not just the first.
    ASSERT_EQ(2u, host.reports.size());
    EXPECT_EQ("Maximum number (31) of shader keywords exceeded, keyword TWO_TOO_MANY ignored.", host.reports[1].message);
    const std::string file = "External/shaderform/Library/ShaderKeywords.cpp";
    const std::string& reported = host.reports[1].file;
    // Only the end of the path is compared, since the build may put a directory in front. The
    // length check comes first because the subtraction would otherwise wrap around.
    EXPECT_TRUE(reported.size() >= file.size() && reported.compare(reported.size() - file.size(), file.size(), file) == 0)
        << reported;
    EXPECT_EQ(31, GetShaderKeywordCount());
    // Keywords registered before the limit was reached are still found.
    EXPECT_EQ(30, GetOrCreateShaderKeyword("K30"));

    SetShaderKeywordSet(0x5u);
    EnableShaderKeyword(kInvalidShaderKeyword);
    DisableShaderKeyword(kInvalidShaderKeyword);
    // Bit numbers beyond the 32-bit set change nothing, just like the invalid keyword.
    EnableShaderKeyword(32);
    EXPECT_EQ(0x5u, GetShaderKeywordSet());
    EnableShaderKeyword(31);
    DisableShaderKeyword(0);
    // Starting from binary 101, bit 31 is switched on and bit 0 off, leaving bits 31 and 2.
    EXPECT_EQ(0x80000004u, GetShaderKeywordSet());
}

TEST_F(ShaderKeywordTest, ShadowsOffChangesOnlyTheShadowBits)
{
    // Bits 6 to 10 are the built-in keywords from SHADOWS_DEPTH to SHADOWS_NATIVE; bit 5 is
    // SHADOWS_OFF.
    const uint32_t shadows = (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10);
    // Starts with every bit except SHADOWS_OFF, so the call has to set that one and clear the five
    // others, giving 0xFFFFF83F.
    SetShaderKeywordSet(0xFFFFFFFFu & ~(1u << 5));
    SetShadowsOffKeywords();
    EXPECT_EQ(0xFFFFFFFFu & ~shadows, GetShaderKeywordSet());
}

TEST(ShaderTags, TextsDifferingInCaseAreOneTagNamedByItsFirstForm)
{
    // The table is shared by the whole process, so it is emptied first to make the IDs
    // predictable.
    ClearShaderTags();
    EXPECT_EQ(0, GetShaderTagID("Queue"));
    EXPECT_EQ(0, GetShaderTagID("QUEUE"));
    EXPECT_EQ(1, GetShaderTagID("RenderType"));
    EXPECT_EQ("Queue", GetShaderTagName(0));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(7));
    ClearShaderTags();
    EXPECT_EQ(0, GetShaderTagID("A"));
    EXPECT_EQ(1, GetShaderTagID("B"));
    // After clearing, the earlier spelling is forgotten too: the tag gets the next free ID and
    // takes its name from this form.
    EXPECT_EQ(2, GetShaderTagID("QUEUE"));
    EXPECT_EQ("QUEUE", GetShaderTagName(2));
}

TEST(ShaderErrors, AreOrderedByLineThenTextWithoutRepeats)
{
    ShaderErrors errors;
    errors.Add("b warning", 3, true);
    errors.Add("b warning", 3, true);
    errors.Add("a", 3, true);
    errors.Add("z", -1, true);
    // Warnings alone, added with true, do not count as errors.
    EXPECT_FALSE(errors.HasErrors());
    errors.Add("error", 0, false);
    EXPECT_TRUE(errors.HasErrors());
    ASSERT_EQ(4u, errors.GetErrors().size());
    EXPECT_EQ("z", errors.GetErrors()[0].message);
    EXPECT_EQ("error", errors.GetErrors()[1].message);
    EXPECT_EQ("a", errors.GetErrors()[2].message);
    EXPECT_EQ("b warning", errors.GetErrors()[3].message);
    errors.Clear();
    EXPECT_TRUE(errors.IsEmpty());
}
