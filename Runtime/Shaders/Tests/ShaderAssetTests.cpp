// The shader asset: parsing with the error shader as the fallback (and the errors logged with the
// shader's name), names from the source header, shadow passes, tags, reloading, users, UsePass and
// fallbacks resolved by name. These run without a graphics device, so every pass is taken as it is.

#include <string>

#include <gtest/gtest.h>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderTags.h"
#include "External/shaderform/Library/SubShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
const char kValidShader[] = "Shader \"Valid/One\" { SubShader { Pass { Cull Off } } }";

// Each test gets a new keeper, so shaders made in one test do not stay for the next.
class ShaderAssetTest : public ::testing::Test
{
protected:
    ScopedObjects objects;
};
}  // namespace

TEST_F(ShaderAssetTest, AValidSourceReplacesTheRuntimeShader)
{
    Shader* shader = objects.Make<Shader>();
    shader->SetName("file name");
    // A shader that was never given a source does not count as supported.
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_TRUE(shader->SetScript(kValidShader, true));
    EXPECT_TRUE(shader->IsSupported());
    // The name in the source wins over the one given to SetName.
    EXPECT_STREQ("Valid/One", shader->GetName());
    // The header is good but there is no subshader to run, so the call fails. The next call shows
    // that a failed source does not stop a good one from being taken later.
    EXPECT_FALSE(shader->SetScript("Shader \"Valid/One\" { }", true));
    EXPECT_TRUE(shader->SetScript(kValidShader, true));
    EXPECT_TRUE(shader->IsSupported());
}

TEST_F(ShaderAssetTest, ABrokenSourceUsesTheErrorShaderAndLogsItsErrors)
{
    struct Case
    {
        const char* source;
        const char* name;
        const char* logged;
    } cases[] = {
        {"Shader \"Broken\" {\nSubShader { Pass { Cull Sideways } }\n}", "Broken",
         "Shader 'Broken': Parse error: syntax error (line 2)"},
        {"Shadr \"Broken\" { }", "", "Shader '': Parse error: syntax error (line 1)"},
        {"Shader \"NoPasses\" { Fallback \"Missing\" }", "NoPasses",
         "Shader 'NoPasses': No subshaders can run on this graphics card"},
    };
    for (const Case& c : cases)
    {
        Shader* shader = objects.Make<Shader>();
        ScopedLogCapture log;
        EXPECT_FALSE(shader->SetScript(c.source, true)) << c.source;
        EXPECT_FALSE(shader->IsSupported());
        // The pointers are equal because all failed shaders share one error shader; a failed
        // shader must therefore not delete its form as if it were its own.
        EXPECT_EQ(Shader::GetDefaultIntShader(), shader->GetShaderFormShader());
        EXPECT_STREQ(c.name, shader->GetName());
        EXPECT_TRUE(log.Contains(c.logged)) << c.source;
        // The line end in the searched text makes the whole name match, so the empty name of the
        // second case is checked too.
        EXPECT_NE(std::string::npos, log.ConsoleText().find(std::string("Unsupported: ") + c.name + "\n"));
    }
}

TEST_F(ShaderAssetTest, TheErrorShaderPaintsOneConstantColour)
{
    ShaderForm::IntShader* error = Shader::GetDefaultIntShader();
    ASSERT_EQ(1u, error->GetSubShaders().size());
    ShaderForm::SubShader& subShader = error->GetSubShader(0);
    ASSERT_EQ(1, subShader.GetTotalPassCount());
    const ShaderForm::Pass& pass = *subShader.GetPass(0);
    EXPECT_EQ(kCullOff, pass.GetState().rasterDesc.cullMode);
    ASSERT_EQ(1u, pass.GetStages().size());
    EXPECT_EQ(0x01020000u, pass.GetStages()[0].colorCombiner);
    float constantColor[4] = {};
    // The colour is a constant and needs no property sheet, so null can be passed.
    pass.GetStages()[0].constantColor.Evaluate(nullptr, constantColor);
    EXPECT_EQ(1.0f, constantColor[0]);
    EXPECT_EQ(0.0f, constantColor[1]);
    // Tag names and tag values get their numbers from the same function, so both sides of the map
    // are compared as plain integers.
    EXPECT_EQ(GetShaderTagID("True"), subShader.GetTags().at(GetShaderTagID("ForceSupported")));

    Shader* shader = Shader::GetDefault();
    EXPECT_EQ(error, shader->GetShaderFormShader());
    EXPECT_EQ(13u, shader->GetHideFlags());
    EXPECT_EQ(shader, Shader::GetDefault());
}

TEST_F(ShaderAssetTest, ShadowPassesAreFoundInAnySubshaderWhateverTheCase)
{
    Shader* shader = objects.MakeShader(
        "Shader \"Shadows\" { SubShader { Pass { } } SubShader { Pass { Tags { \"LightMode\" = \"shadowcaster\" } } "
        "Pass { Tags { \"LIGHTMODE\" = \"ShadowCollector\" } } } }");
    // The first subshader has no tagged pass, so a search that stopped there would find neither.
    // The sources also vary the case of the tag's name and of its value.
    ASSERT_NE(nullptr, shader->GetShadowCasterPass());
    ASSERT_NE(nullptr, shader->GetShadowCollectorPass());
    EXPECT_EQ(shader->GetShaderFormShader()->GetSubShader(1).GetPass(0), shader->GetShadowCasterPass());
    EXPECT_EQ(shader->GetShaderFormShader()->GetSubShader(1).GetPass(1), shader->GetShadowCollectorPass());
}

TEST_F(ShaderAssetTest, SubshadersAreFoundByTagValue)
{
    Shader* shader = objects.MakeShader(
        "Shader \"Tagged\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } SubShader { Tags { "
        "\"RenderType\" = \"Opaque\" } Pass { } } SubShader { Tags { \"RenderType\" = \"Cutout\" } Pass { } } }");
    const int tag = GetShaderTagID("RenderType");
    // Subshaders 0 and 1 both carry this value, and the lower index is returned.
    EXPECT_EQ(0, shader->GetSubShaderWithTagValue(tag, GetShaderTagID("Opaque")));
    EXPECT_EQ(2, shader->GetSubShaderWithTagValue(tag, GetShaderTagID("Cutout")));
    EXPECT_EQ(-1, shader->GetSubShaderWithTagValue(tag, GetShaderTagID("Transparent")));
    // A tag that no subshader has gives -1, just like a value that none has.
    EXPECT_EQ(-1, shader->GetSubShaderWithTagValue(GetShaderTagID("NoSuchTag"), GetShaderTagID("Opaque")));
}

TEST_F(ShaderAssetTest, ReloadingParsesEveryShaderAgain)
{
    Shader* good = objects.MakeShader(kValidShader);
    // This shader logs its error while it is made, before the capture below begins, so the message
    // found at the end can only come from the reload.
    Shader* bad = objects.MakeShader("Shader \"Bad\" { nonsense }");
    ScopedLogCapture log;
    Shader::ReloadAllShaders();
    EXPECT_TRUE(good->IsSupported());
    EXPECT_NE(nullptr, good->GetShaderFormShader());
    // The parsing is done by the time the call returns, not put off until the shader is used.
    EXPECT_FALSE(good->GetNeedsParsing());
    EXPECT_EQ(Shader::GetDefaultIntShader(), bad->GetShaderFormShader());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Unsupported: Bad"));
}

TEST_F(ShaderAssetTest, DestroyingAShaderUnlinksItsMaterials)
{
    Shader* shader = objects.MakeShader(kValidShader);
    Material* material = objects.Make<Material>();
    material->SetShader(shader);
    // SetShader links the material into the shader's user list, the link that destroying the
    // shader has to undo.
    EXPECT_EQ(1u, shader->GetUsers().Size());
    // The local pointer is dead after this and must not be used.
    Object::DestroyAndDelete(shader);
    // The material falls back to the default shader and can rebuild.
    EXPECT_EQ(Shader::GetDefault(), material->GetShader());
    material->BuildProperties();
    // The rebuilt sheet uses the error shader, whose single pass is counted here.
    EXPECT_EQ(1, material->GetPassCount());
}

TEST_F(ShaderAssetTest, UsePassCopiesNamedPassesOfTheFirstSubshaderOnly)
{
    ScopedScriptMapper mapper;
    Shader* base = objects.MakeShader(
        "Shader \"Base\" { SubShader { Pass { Name \"base\" Cull Front } Pass { Name \"other\" } } "
        "SubShader { Pass { Name \"second\" } } }");
    // Names are looked up while a source is parsed, so the mapper must know "Base" before the next
    // shader is made.
    mapper.SetShaders({{base, "Base"}});

    // Pass names are stored in capitals and matched exactly. "SECOND" exists only in Base's second
    // subshader, "base" is not in capitals, and "NoSlash" names no shader, so those three
    // subshaders are dropped. Only the fourth stays, with the borrowed pass and its own.
    Shader* user = objects.MakeShader(
        "Shader \"User\" { SubShader { UsePass \"Base/SECOND\" } SubShader { UsePass \"Base/base\" } "
        "SubShader { UsePass \"NoSlash\" } SubShader { UsePass \"Base/BASE\" Pass { } } }");
    ASSERT_TRUE(user->IsSupported());
    ShaderForm::IntShader& parsed = *user->GetShaderFormShader();
    ASSERT_EQ(1u, parsed.GetSubShaders().size());
    ASSERT_EQ(2, parsed.GetSubShader(0).GetTotalPassCount());
    // The borrowed pass is the same object as in the other shader, not a duplicate, so two shaders
    // now refer to it.
    EXPECT_EQ(base->GetShaderFormShader()->GetSubShader(0).GetPass(0), parsed.GetSubShader(0).GetPass(0));
    EXPECT_EQ(kCullFront, parsed.GetSubShader(0).GetPass(0)->GetState().rasterDesc.cullMode);
    // Every use pass that found the shader names it, also those whose subshader was dropped.
    ASSERT_EQ(3u, parsed.GetUsedShaders().size());
    // The list is not cleared of repeats: the same shader stands in it three times, and index 2
    // comes from the subshader that was kept.
    EXPECT_EQ(base->GetInstanceID(), parsed.GetUsedShaders()[2]);
}

TEST_F(ShaderAssetTest, FallbacksAppendTheOtherShadersSubshaders)
{
    ScopedScriptMapper mapper;
    Shader* fallback = objects.MakeShader("Shader \"Plain\" { SubShader { Pass { Cull Front } } }");
    mapper.SetShaders({{fallback, "Plain"}});
    Shader* shader = objects.MakeShader("Shader \"Fancy\" { SubShader { Pass { } } Fallback \"Plain\" }");
    ShaderForm::IntShader& parsed = *shader->GetShaderFormShader();
    // The shader's own subshader comes first and the fallback's after it, so the fallback is
    // considered only when the own one is passed over.
    ASSERT_EQ(2u, parsed.GetSubShaders().size());
    EXPECT_EQ(fallback->GetShaderFormShader()->GetSubShader(0).GetPass(0), parsed.GetSubShader(1).GetPass(0));
    ASSERT_EQ(1u, parsed.GetUsedShaders().size());

    // The capture starts just before the shader is made, because the fallback is looked up and
    // reported while parsing.
    ScopedLogCapture log;
    Shader* missing = objects.MakeShader("Shader \"Lonely\" { SubShader { Pass { } } Fallback \"Nowhere\" }");
    // A fallback that is not found costs only a message; the shader keeps its own subshader.
    EXPECT_EQ(1u, missing->GetShaderFormShader()->GetSubShaders().size());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Shader 'Lonely': fallback shader 'Nowhere' not found\n"));
}
