// The scanner on its own: which tokens (with values) a text gives in which start condition, how
// conditions are left, how lines are counted, and the comment and directive rules.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderScanner.h"

using namespace ShaderForm;

namespace
{
// The tokens of the text up to the end token, each "NAME" or "NAME=value".
std::vector<std::string> Scan(const std::string& text, ShaderErrors* errors = nullptr, int* endLine = nullptr)
{
    // Used when the caller wants no errors; whatever the scan adds is then dropped with it.
    ShaderErrors local;
    // Has to be in place before the first token is fetched, because #warning and #error add their
    // messages while the scanner moves on to the next token.
    SetCurrentShaderErrors(errors ? errors : &local);
    ScanShaderText(text.data(), text.size());
    std::vector<std::string> tokens;
    // Zero is the end token. A zero byte inside the text is a different matter and arrives as an
    // invalid token.
    for (int token = NextShaderToken(); token != 0; token = NextShaderToken())
    {
        std::string name = GetShaderTokenName(token);
        if (name == "IDENTIFIER" || name == "STRING" || name == "BRACKET_NAME")
        {
            // The text of these three token kinds is allocated memory that the caller must free,
            // so it is copied first and released once. The cast is needed because free does not
            // take a pointer to const.
            char* value = const_cast<char*>(GetShaderTokenText());
            name += "=" + std::string(value);
            std::free(value);
        }
        else if (name == "NUMBER")
        {
            char value[32];
            // Six significant digits hide the float's rounding: .3 prints as 0.3 and "7." as 7,
            // which keeps the expected lists readable.
            std::snprintf(value, sizeof(value), "%g", double(GetShaderTokenFloat()));
            name += std::string("=") + value;
        }
        else if (name == "CHANNEL" || (name.find('_') != std::string::npos && name[0] != '"'))
        {
            // Token names with an underscore, such as BLEND_FACTOR, carry an integer. CHANNEL does
            // too but has no underscore, so it is named separately; names that begin with a double
            // quote are left out.
            name += "=" + std::to_string(GetShaderTokenInt());
        }
        tokens.push_back(name);
    }
    // Read after the end token, when all line breaks have been passed, and before the scan is
    // closed.
    if (endLine)
        *endLine = GetCurrentShaderLine();
    EndShaderScan();
    // The list may be the local one, which is gone after the return; leaving it set would keep a
    // dangling pointer.
    SetCurrentShaderErrors(nullptr);
    return tokens;
}

// One scan: the label names it in test output, and tokens are written in the form Scan gives.
struct TokenCase
{
    const char* label;
    const char* text;
    std::vector<std::string> tokens;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same namespace as
// TokenCase. Failures then show the label instead of the raw members.
void PrintTo(const TokenCase& c, std::ostream* out)
{
    *out << c.label;
}

class ShaderScannerTokens : public ::testing::TestWithParam<TokenCase>
{
};
}  // namespace

TEST_P(ShaderScannerTokens, GivesTheTokensOfEachStartCondition)
{
    EXPECT_EQ(GetParam().tokens, Scan(GetParam().text));
}

// Many texts repeat a word to show the condition has changed: "One" is ONE inside a texture stage
// but BLEND_FACTOR=1 after the closing brace. Colour masks add up bits, so RGB is 14 and A is 1.
// "Previous Alpha" is a single token only with exactly one space. Numbers know no exponent and
// just one point: 1e5 splits into 1 and the identifier e5, and 1.5.3 into 1.5 and 0.3.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ShaderScannerTokens,
    ::testing::Values(
        TokenCase{"CompareAnyCase", "zTEST lequal ZTest True",
                  {"ZTEST", "COMPARE_FUNCTION=4", "ZTEST", "COMPARE_FUNCTION=4"}},
        TokenCase{"CompareStaysUntilAFunction", "ZTest Foo LEqual Foo",
                  {"ZTEST", "IDENTIFIER=Foo", "COMPARE_FUNCTION=4", "IDENTIFIER=Foo"}},
        TokenCase{"CompareOffReturnsToInitial", "AlphaTest Off Pass", {"ALPHATEST", "OFF", "PASS"}},
        TokenCase{"ColorMaskLetters", "ColorMask RGB ColorMask A ColorMask 0",
                  {"COLORMASK", "COLOR_MASK=14", "COLORMASK", "COLOR_MASK=1", "COLORMASK", "COLOR_MASK=0"}},
        TokenCase{"ColorMaskKnowsNoOff", "ColorMask Off", {"COLORMASK", "IDENTIFIER=Off"}},
        TokenCase{"PreviousAlphaWithOneSpace", "SetTexture [_A] { Combine Previous Alpha }",
                  {"SETTEXTURE", "BRACKET_NAME=_A", "'{'", "COMBINE", "COMBINER_SOURCE=4", "'}'"}},
        TokenCase{"PreviousAlphaWithTwoSpaces", "SetTexture [_A] { Combine Previous  Alpha",
                  {"SETTEXTURE", "BRACKET_NAME=_A", "'{'", "COMBINE", "COMBINER_SOURCE=0", "IDENTIFIER=Alpha"}},
        TokenCase{"TextureStageHasNoInitialKeywords", "_MainTex (\"Base\", 2D) = \"white\" Color Float",
                  {"IDENTIFIER=_MainTex", "'('", "STRING=Base", "','", "TEXTURE_DIMENSION=2", "')'", "'='",
                   "STRING=white", "IDENTIFIER=Color", "IDENTIFIER=Float"}},
        TokenCase{"TextureStageEndsAtBrace", "SetTexture [_A] One } One",
                  {"SETTEXTURE", "BRACKET_NAME=_A", "ONE", "'}'", "BLEND_FACTOR=1"}},
        TokenCase{"TexGenReturnsToTextureStage", "Cube TexGen CubeNormal One }",
                  {"TEXTURE_DIMENSION=4", "TEXGEN", "TEXGEN_MODE=5", "ONE", "'}'"}},
        TokenCase{"FogBlock", "Fog { Mode Exp2 Color [_C] Range 1, 2 } Off",
                  {"FOG", "'{'", "MODE", "FOG_MODE=3", "COLOR", "BRACKET_NAME=_C", "RANGE", "NUMBER=1", "','",
                   "NUMBER=2", "'}'", "OFF"}},
        TokenCase{"FogGlobalIsMinusOne", "Fog { Mode Global }", {"FOG", "'{'", "MODE", "FOG_MODE=-1", "'}'"}},
        TokenCase{"ColorMaterialDropsUpToAMode", "ColorMaterial Diffuse { x\ny } AmbientAndDiffuse Pass",
                  {"COLORMATERIAL", "COLOR_MATERIAL_MODE=2", "PASS"}},
        TokenCase{"BindTargets", "Bind \"a\", Texcoord7 Bind \"b\", Attr15 Bind \"c\", Color Color",
                  {"BIND", "STRING=a", "','", "CHANNEL=12", "BIND", "STRING=b", "','", "CHANNEL=28", "BIND",
                   "STRING=c", "','", "CHANNEL=2", "COLOR"}},
        TokenCase{"KeywordsMatchWholeWordsOnly", "Pass Passes Pass2 #line5 #lineX",
                  {"PASS", "IDENTIFIER=Passes", "IDENTIFIER=Pass2", "IDENTIFIER=#line5", "IDENTIFIER=#lineX"}},
        TokenCase{"Numbers", "1.5.3 -.5 + 1 1e5 7.",
                  {"NUMBER=1.5", "NUMBER=0.3", "NUMBER=-0.5", "'+'", "NUMBER=1", "NUMBER=1", "IDENTIFIER=e5",
                   "NUMBER=7"}},
        TokenCase{"BlendFactorsAndCull", "Blend OneMinusConstantAlpha SrcAlphaSaturate Cull Front",
                  {"BLEND", "BLEND_FACTOR=14", "BLEND_FACTOR=9", "CULL", "CULL_MODE=1"}},
        TokenCase{"NestedCommentEndsAtItsOwnClose", "/* a /* b */ still */ Pass", {"PASS"}},
        TokenCase{"CloseThenStarReopensWhenNested", "/* a /* b **/* c */ d */ Pass", {"PASS"}},
        TokenCase{"CloseThenStarAtTheOuterLevel", "/* a */* Pass", {"'*'", "PASS"}},
        TokenCase{"LineCommentRunsToLineFeed", "// Pass\rPass\nTags", {"TAGS"}}));

TEST(ShaderScanner, AZeroByteIsAnInvalidTokenNotTheEnd)
{
    // The length 9 is needed (four letters, the zero byte, four letters); without it the string
    // would end after "Pass".
    const std::string text("Pass\0Tags", 9);
    EXPECT_EQ((std::vector<std::string>{"PASS", "\"invalid token\"", "TAGS"}), Scan(text));
}

TEST(ShaderScanner, CountsEveryLineBreakFormAsOneLine)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {{"a\nb", 2},     {"a\rb", 2},      {"a\r\nb", 2},     {"a\n\rb", 2},   {"a\n\nb", 3},
                 {"a\r\rb", 3},   {"\"x\ny\nz\"", 3}, {"\"x\ry\"", 1},  {"/* \n \r\n */", 3}, {"/* x\r*/ b", 2},
                 {"/* *\n*/", 2}, {"/* /\n */", 2}};
    for (const Case& c : cases)
    {
        int line = 0;
        Scan(c.text, nullptr, &line);
        EXPECT_EQ(c.line, line) << c.text;
    }
}

TEST(ShaderScanner, LineDirectiveSetsTheNextLine)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {{"#line 40\n", 40},          {"#line 40\r\n", 40}, {"#line\t4 0\rx", 40},
                 {"#line\nx", 0},             {"#line 7", 7},        {"#line 99999999999999999999\n", INT_MAX},
                 // Line breaks after the largest line number keep it, in plain text, comments and strings.
                 {"#line 2147483647\n\n", INT_MAX}, {"#line 2147483646\n/* a\r\nb\r */", INT_MAX},
                 {"#line 2147483647\n\"a\nb\"", INT_MAX}};
    for (const Case& c : cases)
    {
        int line = 0;
        Scan(c.text, nullptr, &line);
        EXPECT_EQ(c.line, line) << c.text;
    }
}

TEST(ShaderScanner, WarningAndErrorLinesAddTheirMessages)
{
    ShaderErrors errors;
    int line = 0;
    // The blanks between the directive and its message are dropped, and neither directive gives a
    // token.
    EXPECT_EQ((std::vector<std::string>{"PASS", "TAGS"}),
              Scan("Pass\n#warning  look here\n#error broken\r\nTags", &errors, &line));
    // The line breaks ending the messages are not counted, so both sit on line 2 (ordered by text).
    ASSERT_EQ(2u, errors.GetErrors().size());
    EXPECT_EQ("broken", errors.GetErrors()[0].message);
    EXPECT_EQ(2, errors.GetErrors()[0].line);
    EXPECT_FALSE(errors.GetErrors()[0].warning);
    EXPECT_EQ("look here", errors.GetErrors()[1].message);
    EXPECT_EQ(2, errors.GetErrors()[1].line);
    EXPECT_TRUE(errors.GetErrors()[1].warning);
    EXPECT_EQ(2, line);
}

TEST(ShaderScanner, UnfinishedCommentsAndDirectivesEndTheInputWithAnError)
{
    // The first text opens two comments and closes one, so the outer one is still open at the end.
    // In the second, the break right after #warning does not finish the directive: Tags is
    // swallowed with it and never becomes a token.
    struct Case
    {
        const char* text;
        const char* message;
    } cases[] = {{"Pass /* open /* nested */", "Parse error: Block comment not closed (EOF in comment)"},
                 {"Pass #warning\nTags", "Parse error: #warning not terminated"},
                 {"Pass #error   ", "Parse error: #error not terminated"},
                 {"Pass #error message without end", "Parse error: #error not terminated"}};
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(std::vector<std::string>{"PASS"}, Scan(c.text, &errors)) << c.text;
        // Stops here if the list is empty, because the next lines read its first entry.
        ASSERT_EQ(1u, errors.GetErrors().size()) << c.text;
        EXPECT_EQ(c.message, errors.GetErrors()[0].message);
        EXPECT_FALSE(errors.GetErrors()[0].warning);
    }
}
