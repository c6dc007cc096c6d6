// The built-in parameter table's start values and the module's restart.

#include <gtest/gtest.h>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"

TEST(BuiltinShaderParamValues, StartWithLightPositionsOnXAndEverythingElseZero)
{
    BuiltinShaderParamValues values;
    for (int i = 0; i < kShaderVecCount; ++i)
    {
        // The four light positions lie next to each other in the table, so x is 1 for the four
        // indices from kShaderVecLight0Position on and 0 for the rest.
        const float expectedX = (i >= kShaderVecLight0Position && i < kShaderVecLight0Position + 4) ? 1.0f : 0.0f;
        EXPECT_EQ(expectedX, values.vectors[i][0]) << i;
        EXPECT_EQ(0.0f, values.vectors[i][1] + values.vectors[i][2] + values.vectors[i][3]) << i;
    }
    for (int m = 0; m < kShaderMatCount; ++m)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(0.0f, values.matrices[m][e]);
    EXPECT_EQ(0, values.GetTexEnv(0).GetTextureID());
}

TEST(ShaderFormModule, RestartsWithAUsableGlobalSheetAfterCleanup)
{
    InitShaderForm();
    CleanupShaderForm();
    // Cleanup takes the global sheet away, so a pointer to it obtained earlier must not be used
    // afterwards; it has to be fetched again after the restart.
    EXPECT_EQ(nullptr, ShaderForm::GetGlobalProperties());
    EXPECT_FALSE(ShaderForm::IsShaderFormStarted());
    InitShaderForm();
    ShaderForm::PropertySheet* global = ShaderForm::GetGlobalProperties();
    ASSERT_NE(nullptr, global);
    const FastPropertyName name("_RestartTest");
    global->SetFloat(name, 2.5f);
    ShaderForm::PropertySheet own;
    // The sheet itself holds no value for the name, so the 2.5 can only come from the global
    // sheet, which shows that lookups reach the new one.
    EXPECT_EQ(2.5f, own.GetFloat(name));
}
