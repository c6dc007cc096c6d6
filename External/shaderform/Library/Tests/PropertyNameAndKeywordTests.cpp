// Property names intern to indices with kind bits for the built-in tables; keywords take bits of
// the global keyword set; tag texts and the error list of a parse; the module's restart.

#include <string>

#include <gtest/gtest.h>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Gives the raw index of a name, interning the name if it is new.
int32_t Intern(const char* name)
{
    return FastPropertyName(name).index;
}
}  // namespace

TEST(FastPropertyName, BuiltinNamesCarryTheirKindBits)
{
    // The top two bits tell the kind and the rest the place in that kind's table: 0x80000000 for
    // matrices, 0xC0000000 for textures, 0x40000000 for vectors. So 0x80000004 is matrix 4 and
    // 0x4000003B is vector 59.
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
        // Two names share matrix 4, but an index can give back only one of them, so the vemta_
        // form returns as _World2Shadow2.
        EXPECT_STREQ(c.name == std::string("vemta_World2Shadow2") ? "_World2Shadow2" : c.name,
                     FastPropertyName::FromIndex(int32_t(c.index)).GetName());
    }
}

TEST(FastPropertyName, OrdinaryNamesCountUpOnceEach)
{
    // The names must be used nowhere else in this test program: a name interned earlier would keep
    // its old index and break the run of consecutive numbers.
    const int32_t first = Intern("_NameTestFirst");
    const int32_t second = Intern("_NameTestSecond");
    EXPECT_EQ(first + 1, second);
    EXPECT_EQ(first, Intern("_NameTestFirst"));
    // Follows directly after the second name, which shows that asking again for the first used up
    // no index.
    EXPECT_EQ(second + 1, Intern("_NameTestThird"));
    EXPECT_STREQ("_NameTestSecond", FastPropertyName::FromIndex(second).GetName());
    EXPECT_STREQ("<noninit>", FastPropertyName().GetName());
    // An index without kind bits and far above the names handed out is answered like an unset
    // name.
    EXPECT_STREQ("<noninit>", FastPropertyName::FromIndex(0x3FFFFFF0).GetName());
}

TEST(BuiltinShaderParamValues, StartWithLightPositionsOnXAndEverythingElseZero)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        // The four light positions start as (1, 0, 0, 0), and the other vectors as zero.
        const float expectedX = (i >= kShaderVecLight0Position && i < kShaderVecLight0Position + 4) ? 1.0f : 0.0f;
        EXPECT_EQ(expectedX, values.vectors[i][0]) << i;
        EXPECT_EQ(0.0f, values.vectors[i][1] + values.vectors[i][2] + values.vectors[i][3]) << i;
    }
    for (int m = 0; m < kShaderMatCount; ++m)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, values.matrices[m][e]);
    EXPECT_EQ(0, values.GetTexEnv(0).GetTextureID());
}

class ShaderKeywordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keyword table and the set of enabled keywords are separate globals, so both are
        // reset. Without this, names from other tests would already hold the numbers from 15
        // upwards.
        CleanupShaderKeywords();
        SetShaderKeywordSet(0);
    }
    void TearDown() override
    {
        // Needed afterwards as well, since one test fills the table and would leave no room for
        // later keywords.
        CleanupShaderKeywords();
        SetShaderKeywordSet(0);
    }
};

TEST_F(ShaderKeywordTest, BuiltinKeywordsTakeTheFirstFifteenBits)
{
    // The position in this array is the bit number each keyword must have, so the order matters.
    const char* const builtins[] = {"SPOT",          "DIRECTIONAL",    "DIRECTIONAL_COOKIE", "POINT",
                                    "POINT_COOKIE",  "SHADOWS_OFF",    "SHADOWS_DEPTH",      "SHADOWS_SCREEN",
                                    "SHADOWS_CUBE",  "SHADOWS_SOFT",   "SHADOWS_NATIVE",     "LIGHTMAP_OFF",
                                    "LIGHTMAP_ON",   "VERTEXLIGHT_ON", "SOFTPARTICLES_ON"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(i, GetOrCreateShaderKeyword(builtins[i])) << builtins[i];
    EXPECT_EQ(15, GetOrCreateShaderKeyword("MY_KEYWORD"));
    EXPECT_EQ(15, GetOrCreateShaderKeyword("MY_KEYWORD"));
}

TEST_F(ShaderKeywordTest, AKeywordBeyondThirtyOneIsRefusedAndIgnoredByTheSet)
{
    // Sixteen new names fill the numbers 15 to 30, which with the 15 built-in ones makes 31. It
    // asserts because the rest is meaningless unless the table is full.
    for (int i = 15; i < 31; ++i)
        ASSERT_EQ(i, GetOrCreateShaderKeyword(("K" + std::to_string(i)).c_str()));
    ScopedLogCapture log;
    EXPECT_EQ(kInvalidShaderKeyword, GetOrCreateShaderKeyword("ONE_TOO_MANY"));
    EXPECT_EQ(kInvalidShaderKeyword, GetOrCreateShaderKeyword("TWO_TOO_MANY"));
    // Every refused name logs its own message, so two attempts give two.
    EXPECT_EQ(2u, log.CountContaining("Maximum number (31) of shader keywords exceeded"));
    EXPECT_EQ(31, GetShaderKeywordCount());
    // A full table refuses only new names; known ones are still found.
    EXPECT_EQ(30, GetOrCreateShaderKeyword("K30"));

    SetShaderKeywordSet(0x5u);
    EnableShaderKeyword(kInvalidShaderKeyword);
    DisableShaderKeyword(kInvalidShaderKeyword);
    EnableShaderKeyword(32);
    EXPECT_EQ(0x5u, GetShaderKeywordSet());
    // The set itself accepts bit 31, although the table never gives that number out. Starting from
    // 0x5, bits 0 and 2, this adds bit 31 and the next call removes bit 0, leaving 0x80000004.
    EnableShaderKeyword(31);
    DisableShaderKeyword(0);
    EXPECT_EQ(0x80000004u, GetShaderKeywordSet());
}

TEST_F(ShaderKeywordTest, ShadowsOffChangesOnlyTheShadowBits)
{
    // Bits 6 to 10, from SHADOWS_DEPTH to SHADOWS_NATIVE in the list of built-in keywords.
    const uint32_t shadows = (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10);
    // Starts with everything on except SHADOWS_OFF at bit 5, so both directions are seen: bit 5
    // must go on, the five shadow bits off, and the others stay. The result is 0xFFFFF83F.
    SetShaderKeywordSet(0xFFFFFFFFu & ~(1u << 5));
    SetShadowsOffKeywords();
    EXPECT_EQ(0xFFFFFFFFu & ~shadows, GetShaderKeywordSet());
}

TEST(ShaderTags, TextsDifferingInCaseAreOneTagNamedByItsFirstForm)
{
    // Tag numbers are handed out in order of first use, so the module is restarted to begin at 0.
    CleanupShaderForm();
    InitShaderForm();
    EXPECT_EQ(0, GetShaderTagID("Queue"));
    EXPECT_EQ(0, GetShaderTagID("QUEUE"));
    EXPECT_EQ(1, GetShaderTagID("RenderType"));
    EXPECT_EQ("Queue", GetShaderTagName(0));
    EXPECT_EQ("<unknown tag>", GetShaderTagName(7));
    CleanupShaderForm();
    InitShaderForm();
    EXPECT_EQ(0, GetShaderTagID("A"));
    EXPECT_EQ(1, GetShaderTagID("B"));
    // After the restart the old tags are forgotten: the number is now 2, and the upper-case form,
    // being the first seen, becomes the name.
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
    // Warnings alone do not count as errors; the entry added next is the first that does.
    EXPECT_FALSE(errors.HasErrors());
    errors.Add("error", 0, false);
    EXPECT_TRUE(errors.HasErrors());
    // Five entries were added, but the repeated warning is kept once.
    ASSERT_EQ(4u, errors.GetErrors().size());
    EXPECT_EQ("z", errors.GetErrors()[0].message);
    EXPECT_EQ("error", errors.GetErrors()[1].message);
    EXPECT_EQ("a", errors.GetErrors()[2].message);
    EXPECT_EQ("b warning", errors.GetErrors()[3].message);
    errors.Clear();
    EXPECT_TRUE(errors.IsEmpty());
}

TEST(ShaderFormModule, RestartsWithAUsableGlobalSheetAfterCleanup)
{
    // Makes sure the module is running, so that the cleanup has something to take down.
    InitShaderForm();
    CleanupShaderForm();
    EXPECT_EQ(nullptr, ShaderForm::GetGlobalProperties());
    EXPECT_FALSE(ShaderForm::IsShaderFormStarted());
    InitShaderForm();
    ShaderForm::PropertySheet* global = ShaderForm::GetGlobalProperties();
    ASSERT_NE(nullptr, global);
    const FastPropertyName name("_RestartTest");
    global->SetFloat(name, 2.5f);
    ShaderForm::PropertySheet own;
    // The sheet is made after the restart and has no value of its own, so 2.5 can only come from
    // the new global sheet.
    EXPECT_EQ(2.5f, own.GetFloat(name));
}
