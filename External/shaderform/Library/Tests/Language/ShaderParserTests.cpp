// The parse tree the grammar builds: sub-program records and their filtering by renderer kind,
// use-pass and grab-pass records, the stack limit, numbers that stand for integers, and the inputs
// fuzzing found.

#include <dirent.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "External/shaderform/Library/ShaderParser.h"
#include "External/shaderform/Library/Tests/Language/RecordingHost.h"
#include "Tests/Support/SourceTree.h"

using namespace ShaderForm;

namespace
{
// Opens in binary mode, so line breaks and zero bytes reach the parser just as they are stored.
bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    // The result speaks of the file stream, not of the text: a path that cannot be opened gives
    // false, while an empty file gives true with an empty text, because inserting nothing marks
    // contents as failed and leaves file alone.
    return bool(file);
}

// Takes ownership of the parser's result; null means the parse failed. The default kind 8 keeps
// the "gles" sub-programs of the text below, kind 0 the "opengl" one, and kind 5 neither of them.
std::unique_ptr<ParserShader> Parse(const std::string& text, ShaderErrors& errors, int rendererKind = 8)
{
    return std::unique_ptr<ParserShader>(ParseShaderText(text.data(), text.size(), rendererKind, errors));
}

// Three sub-programs under one "vp" program: two tied to a renderer by name and one without a
// name. The order of entries matters to the tests, since Vector stands after ConstBuffer and the
// second SetTexture leaves out its number.
const char kProgramShader[] = R"(Shader "Programs" {
SubShader { Pass {
  Program "vp" {
    SubProgram "opengl" { "!!ARBvp1.0" }
    SubProgram "gles" {
      Keywords { "POINT" "SHADOWS_OFF" }
      Bind "tangent" Attr2
      Float 0 [_Shininess]
      Matrix 2 [_Rot] 3
      ConstBuffer "Globals" 32
      Vector 1 [_InBuffer]
      BindCB "Globals" 5
      "!!GLES main"
      SetTexture 3 [_MainTex] 2D
      SetTexture [_Bump] Cube
    }
    SubProgram { "!!GLES always" }
  }
} }
})";
}  // namespace

TEST(ShaderParser, SubProgramsForOtherRenderersAreDropped)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader = Parse(kProgramShader, errors);
    ASSERT_NE(nullptr, shader);
    EXPECT_TRUE(errors.IsEmpty());
    // The cast is unchecked and holds only because this text has an ordinary Pass in first place.
    const ParserPass& pass = static_cast<const ParserPass&>(*shader->subShaders[0]->passes[0]);
    ASSERT_NE(nullptr, pass.programs[1]);
    // Of three sub-programs the "opengl" one is dropped, and the other two keep their order in the
    // text.
    ASSERT_EQ(2u, pass.programs[1]->size());
    const ParserProgram& program = *(*pass.programs[1])[0];
    EXPECT_EQ("!!GLES main", program.text);
    // The mask is built by looking the keywords up, so the test does not depend on which bits they
    // happen to have.
    EXPECT_EQ((1u << GetOrCreateShaderKeyword("POINT")) | (1u << GetOrCreateShaderKeyword("SHADOWS_OFF")),
              program.keywordMask);
    // The slot is the target and the value the source. The scanner tests give Attr15 the number
    // 28, so Attr2 is 28 - 13 = 15, and 5 stands for "tangent".
    EXPECT_EQ(5, program.bindings.targets[15]);
    // Only _Shininess is counted here: _InBuffer follows the ConstBuffer line and so belongs to
    // that buffer's own values.
    ASSERT_EQ(1u, program.values.size());
    EXPECT_EQ("_Shininess", program.values[0].name);
    ASSERT_EQ(1u, program.matrices.size());
    EXPECT_EQ(3, program.matrices[0].count);
    ASSERT_EQ(1u, program.constBuffers.size());
    EXPECT_EQ(32, program.constBuffers[0].size);
    ASSERT_EQ(1u, program.constBuffers[0].values.size());
    EXPECT_EQ(4, program.constBuffers[0].values[0].count);
    EXPECT_EQ("Globals", program.constBufferBindings[0].first);
    EXPECT_EQ(5, program.constBufferBindings[0].second);
    ASSERT_EQ(2u, program.textures.size());
    EXPECT_EQ(3, program.textures[0].index);
    // Without a number the texture gets 1, its zero-based place in the list, not 4, which would
    // follow the explicit 3 before it.
    EXPECT_EQ(1, program.textures[1].index);
    // Cube scans as dimension 4 in the scanner tests, and that is the number found in count.
    EXPECT_EQ(4, program.textures[1].count);
    EXPECT_EQ("!!GLES always", (*pass.programs[1])[1]->text);

    std::unique_ptr<ParserShader> opengl = Parse(kProgramShader, errors, 0);
    const ParserPass& glPass = static_cast<const ParserPass&>(*opengl->subShaders[0]->passes[0]);
    ASSERT_EQ(2u, glPass.programs[1]->size());
    EXPECT_EQ("!!ARBvp1.0", (*glPass.programs[1])[0]->text);
    // Kind 5 matches neither named sub-program, so just the unnamed one is left.
    std::unique_ptr<ParserShader> none = Parse(kProgramShader, errors, 5);
    EXPECT_EQ(1u, static_cast<const ParserPass&>(*none->subShaders[0]->passes[0]).programs[1]->size());
}

TEST(ShaderParser, UsePassAndGrabPassBecomeTheirRecords)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"P\" { SubShader { UsePass \"Other/BASE\" GrabPass { Name \"g\" } } }", errors);
    ASSERT_NE(nullptr, shader);
    const auto& passes = shader->subShaders[0]->passes;
    ASSERT_EQ(2u, passes.size());
    // The kind tells which record stands behind the base pointer; the cast on the next line relies
    // on it.
    EXPECT_EQ(ParserBasePass::kUsePass, passes[0]->kind);
    EXPECT_EQ("Other/BASE", static_cast<const ParserUsePass&>(*passes[0]).name);
    EXPECT_EQ(ParserBasePass::kGrabPass, passes[1]->kind);
    // A grab pass has its name turned to upper case, whereas the use-pass name above keeps its
    // mixed case.
    EXPECT_EQ("G", static_cast<const ParserGrabPass&>(*passes[1]).name);
    EXPECT_EQ("P", GetCurrentShaderParseName());
}

TEST(ShaderParser, NestingBeyondTheStackLimitIsMemoryExhausted)
{
    // The categories are left open on purpose: the stack runs out before the end of the text is
    // reached, so the one error is about memory and not about missing braces.
    std::string text = "Shader \"Deep\" {";
    for (int i = 0; i < 5000; ++i)
        text += " Category {";
    ShaderErrors errors;
    EXPECT_EQ(nullptr, Parse(text, errors));
    ASSERT_EQ(1u, errors.GetErrors().size());
    EXPECT_EQ("Parse error: memory exhausted", errors.GetErrors()[0].message);
    EXPECT_FALSE(errors.GetErrors()[0].warning);

    // Well inside the limit the same nesting parses.
    std::string shallow = "Shader \"Shallow\" {";
    for (int i = 0; i < 100; ++i)
        shallow += " Category {";
    // The 101 closing braces are one for each of the 100 categories and one for the shader;
    // SubShader and Pass close themselves.
    shallow += " SubShader { Pass { } }" + std::string(101, '}');
    // The list still holds the error of the deep text and must be emptied, or the check for no
    // errors would fail.
    errors.Clear();
    EXPECT_NE(nullptr, Parse(shallow, errors));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST(ShaderParser, AFailedParseLeavesNoNameBeforeTheHeader)
{
    ShaderErrors errors;
    EXPECT_EQ(nullptr, Parse("SubShader { }", errors));
    // The name is shared by all parses of the process, so one left by an earlier test has to be
    // gone even though this text never reaches a header.
    EXPECT_EQ("", GetCurrentShaderParseName());
    EXPECT_EQ(nullptr, Parse("Shader \"Named\" { SubShader { } }", errors));
    EXPECT_EQ("Named", GetCurrentShaderParseName());
}

TEST(ShaderParser, IntegerNumbersSaturateAtTheIntegerRange)
{
    // Forty-five nines are about 1e45, more than the largest float of about 3.4e38.
    const std::string huge(45, '9');
    // Fractions are cut towards zero: 300.75 gives 300 and -2.5 gives -2. 2147483648 is one past
    // the largest int and is held at 2147483647, while 2147483520, the largest float below 2 to
    // the 31st, converts exactly.
    struct Case
    {
        std::string number;
        int expected;
    } cases[] = {{"300.75", 300}, {"-2.5", -2}, {huge, 2147483647}, {"-" + huge, -2147483647 - 1},
                 {"2147483648", 2147483647}, {"2147483520", 2147483520}};
    for (const Case& c : cases)
    {
        // Puts the same number into six places that expect an integer, so each of them must apply
        // the same conversion. The SubProgram has no renderer name and is therefore kept.
        const std::string text = "Shader \"N\" { SubShader { LOD " + c.number + " Pass { Program \"vp\" { SubProgram {"
                                 " Float " + c.number + " [_F] Matrix 0 [_M] " + c.number + " ConstBuffer \"B\" " +
                                 c.number + " BindCB \"B\" " + c.number + " SetTexture " + c.number +
                                 " [_T] 2D } } } } }";
        ShaderErrors errors;
        std::unique_ptr<ParserShader> shader = Parse(text, errors);
        ASSERT_NE(nullptr, shader) << c.number;
        EXPECT_EQ(c.expected, shader->subShaders[0]->lod) << c.number;
        const ParserProgram& program =
            *(*static_cast<const ParserPass&>(*shader->subShaders[0]->passes[0]).programs[1])[0];
        EXPECT_EQ(c.expected, program.values[0].index) << c.number;
        EXPECT_EQ(c.expected, program.matrices[0].count) << c.number;
        EXPECT_EQ(c.expected, program.constBuffers[0].size) << c.number;
        EXPECT_EQ(c.expected, program.constBufferBindings[0].second) << c.number;
        EXPECT_EQ(c.expected, program.textures[0].index) << c.number;
    }
}

TEST(ShaderParser, FuzzFindsParseToAShaderOrAnErrorList)
{
    const std::string folder = SourceTreePath("External/shaderform/Library/Tests/FuzzFinds");
    int replayed = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string text;
            // Skips the "." and ".." entries along with other hidden ones, and whatever cannot be
            // read.
            if (entry->d_name[0] == '.' || !ReadText(folder + "/" + entry->d_name, text))
                continue;
            // Takes the errors reported to the host while this one file is parsed and puts the
            // previous host back at the end of the pass.
            RecordingHost quiet;
            ShaderErrors errors;
            std::unique_ptr<ParserShader> shader = Parse(text, errors);
            // Either outcome is fine for these inputs; what must not happen is a null shader
            // without any explanation.
            EXPECT_TRUE(shader != nullptr || !errors.IsEmpty()) << entry->d_name;
            ++replayed;
        }
        closedir(dir);
    }
    // A missing folder merely skips the loop above, so without this check the test would pass
    // having parsed nothing.
    EXPECT_GT(replayed, 0);
}
