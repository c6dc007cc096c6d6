// The GLSL text written for fixed-function keys: the all-off texts in full, and the pieces other keys add.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Each search resumes one character after the last match, so overlapping matches count too. The
// tests use it where a number matters, such as one clamp or four light calls; a plain find would
// only show that the text occurs at least once.
int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++count;
    return count;
}

// Switches on one texture unit and leaves the rest of the key at its defaults, so a test sees only
// what that unit adds. The unit is used as an array index without a check and must be within the
// key's unit arrays.
FixedFunctionStateKey KeyWithUnit(int unit, uint32_t colorWord, uint32_t alphaWord)
{
    FixedFunctionStateKey key;
    key.texUnitEnabled[unit] = 1;
    key.colorCombiners[unit] = colorWord;
    key.alphaCombiners[unit] = alphaWord;
    return key;
}

// Replace uses only the first source and operand; the last two zeros do not appear in the text,
// which is just (texture).rgba. Being a whole word, it can serve as colour word, alpha word or
// both.
const uint32_t kReplaceTexture = MakeCombinerWord(kCombinerOpReplace, kCombinerSourceTexture, kCombinerOperandColor, 0, 0);
}  // namespace

// The only test that compares whole shaders, so an extra declaration, a changed space or another
// order fails here. The other tests search for fragments and would not notice. The normal
// attribute is expected although main() does not read it.
TEST(ShaderGeneratorGLES20, AllOffKeyGivesTheMinimalTexts)
{
    // Relies on the default constructor giving the all-off key; the other tests start from the
    // same state and set just the fields they need.
    const FixedFunctionStateKey key;
    EXPECT_EQ(GenerateFixedFunctionVertexShader(key),
              "uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n"
              "{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentShader(key),
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n"
              "{\n"
              "    lowp vec4 color = v_color;\n"
              "    gl_FragColor = color;\n"
              "}\n");
}

// Checks one combiner line at a time, without a whole shader around it. In MakeCombinerWord the
// arguments after the operation are source, operand, source, operand and an optional scale. By the
// expected texts, sources 0 to 3 read prev, texture, the unit's constant and v_color, while
// operands 0 to 3 read colour, alpha, one minus colour and one minus alpha. So (kCombinerOpAdd, 1,
// 3, 0, 1) becomes (vec4(1.0) - texture).a + (prev).a.
TEST(ShaderGeneratorGLES20, CombinerLines)
{
    struct Case
    {
        const char* name;
        // Shows up in the text only through the name of the constant colour, so unit 5 reads
        // _glesTextureEnvColor5 while texture and prev keep the same names for every unit.
        int unit;
        // An operation with 0x80 set takes a third source from its low bits, read as alpha. 0x80 |
        // 0x08 | 2 gives one minus the alpha of source 2, the constant. The two bits from bit 5
        // choose the function: 0 blends, 1 multiplies and adds, 3 multiplies and subtracts.
        uint32_t word;
        // Chooses both the target and the swizzle: RGBA writes color, RGB writes color.rgb and
        // alpha writes color.a. Dot3 is the exception, as its RGB line already writes all four
        // channels and its alpha line is therefore empty.
        int part;
        const char* expected;
    } cases[] = {
        {"replace", 0, kReplaceTexture, kCombinerPartRGBA, "        color = (texture).rgba;\n"},
        {"modulate rgb", 0, MakeCombinerWord(kCombinerOpModulate, 1, 0, 3, 0), kCombinerPartRGB,
         "        color.rgb = (texture).rgb * (v_color).rgb;\n"},
        {"add, one minus alpha", 0, MakeCombinerWord(kCombinerOpAdd, 1, 3, 0, 1), kCombinerPartAlpha,
         "        color.a = ((vec4(1.0) - texture).a + (prev).a);\n"},
        {"add signed", 0, MakeCombinerWord(kCombinerOpAddSigned, 1, 0, 0, 0), kCombinerPartRGBA,
         "        color = ((texture).rgba + (prev).rgba - vec4(0.5));\n"},
        {"subtract, alpha operand", 0, MakeCombinerWord(kCombinerOpSubtract, 1, 1, 0, 2), kCombinerPartRGB,
         "        color.rgb = ((texture).aaa - (vec4(1.0) - prev).rgb);\n"},
        {"code 8 adds", 0, MakeCombinerWord(8, 1, 0, 0, 0), kCombinerPartAlpha, "        color.a = ((texture).a + (prev).a);\n"},
        {"code 9 adds signed", 0, MakeCombinerWord(9, 1, 0, 0, 0), kCombinerPartAlpha,
         "        color.a = ((texture).a + (prev).a - float(0.5));\n"},
        {"code 10 subtracts", 0, MakeCombinerWord(10, 1, 0, 0, 0), kCombinerPartRGB,
         "        color.rgb = ((texture).rgb - (prev).rgb);\n"},
        {"short lerp blends by the constant alpha", 2, MakeCombinerWord(11, 1, 0, 0, 0), kCombinerPartRGBA,
         "        color = mix((prev).rgba, (texture).rgba, (_glesTextureEnvColor2).a);\n"},
        {"three-argument lerp", 3, MakeCombinerWord(0x80 | 3, 1, 0, 0, 0), kCombinerPartRGBA,
         "        color = mix((prev).rgba, (texture).rgba, (v_color).a);\n"},
        {"three-argument lerp, one minus alpha", 0, MakeCombinerWord(0x80 | 0x08 | 2, 1, 0, 0, 0), kCombinerPartRGB,
         "        color.rgb = mix((prev).rgb, (texture).rgb, (vec4(1.0) - _glesTextureEnvColor0).a);\n"},
        {"multiply-add", 0, MakeCombinerWord(0x80 | (1 << 5) | 3, 1, 0, 0, 0), kCombinerPartRGB,
         "        color.rgb = ((texture).rgb * (v_color).aaa + (prev).rgb);\n"},
        {"multiply-subtract", 0, MakeCombinerWord(0x80 | (3 << 5) | 3, 1, 0, 0, 0), kCombinerPartAlpha,
         "        color.a = ((texture).a * (v_color).a - (prev).a);\n"},
        {"dot3 writes all channels", 0, MakeCombinerWord(kCombinerOpDot3, 1, 0, 3, 0), kCombinerPartRGB,
         "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5))), (texture).a);\n"},
        {"dot3 alpha line is dropped", 0, MakeCombinerWord(kCombinerOpDot3, 1, 0, 3, 0), kCombinerPartAlpha, ""},
        {"dot3 with alpha", 0, MakeCombinerWord(kCombinerOpDot3RGBA, 1, 0, 3, 0), kCombinerPartRGBA,
         "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - vec3(0.5)));\n"},
        {"scale two", 0, MakeCombinerWord(kCombinerOpModulate, 1, 0, 0, 0, 2), kCombinerPartRGBA,
         "        color = (texture).rgba * (prev).rgba * float(2.0);\n"},
        {"constant colour of the unit", 5, MakeCombinerWord(kCombinerOpReplace, 2, 0, 0, 0), kCombinerPartRGBA,
         "        color = (_glesTextureEnvColor5).rgba;\n"},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, because AppendCombinerLine adds to what is there and the
        // comparison is for the full text.
        std::string out;
        AppendCombinerLine(out, c.unit, c.word, c.part);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// Words outside the supported set must still give GLSL that can stand in a shader, along with a
// message in the log. The three calls cover an unknown operation, an unknown three-argument
// function and an unknown source.
TEST(ShaderGeneratorGLES20, UnsupportedCombinerPartsAreReportedAndStillGiveText)
{
    ScopedLogCapture log;
    std::string out;
    AppendCombinerLine(out, 0, MakeCombinerWord(12, 1, 0, 0, 0), kCombinerPartRGB);
    // The fallback is white in the width of the part written: three components here, because the
    // target is color.rgb.
    EXPECT_EQ(out, "        color.rgb = vec3(1.0);\n");
    EXPECT_TRUE(log.Contains("Error: Unsupported combiner operation 12\n"));

    out.clear();
    // Function bits of 2 are neither blend, multiply-add nor multiply-subtract, so the line falls
    // back to the blend. The third source is 1, which is why the texture's own alpha is the
    // weight.
    AppendCombinerLine(out, 0, MakeCombinerWord(0x80 | (2 << 5) | 1, 1, 0, 0, 0), kCombinerPartRGBA);
    EXPECT_EQ(out, "        color = mix((prev).rgba, (texture).rgba, (texture).a);\n");
    EXPECT_TRUE(log.Contains("Combiner function not supported by OpenGLES, defaulting to LERP!"));

    out.clear();
    // The operand comes before the source here, the reverse of MakeCombinerWord: 5 is the operand
    // and 7 the source named in the message. The text for this pair carries no swizzle.
    AppendCombinerSource(out, 0, kCombinerPartRGB, 5, 7);
    EXPECT_EQ(out, "(vec4(1.0))");
    EXPECT_NE(log.ConsoleText().find("Error: Unsupported combiner source 7\n"), std::string::npos);
}

// Checks how whole stages are put together in main(). Each stage has its own block with a local
// texture and prev, so the names can be declared again for the next unit. The first stage takes
// prev from v_color, later ones from the color reached so far.
TEST(ShaderGeneratorGLES20, FragmentCombinerLinesPerUnit)
{
    // Equal words: one line; different words: a colour line then an alpha line.
    const uint32_t modulate = MakeCombinerWord(kCombinerOpModulate, 1, 0, 0, 0);
    FixedFunctionStateKey key = KeyWithUnit(0, kReplaceTexture, kReplaceTexture);
    key.texUnitEnabled[1] = 1;
    key.colorCombiners[1] = modulate;
    key.alphaCombiners[1] = kReplaceTexture;
    const std::string text = GenerateFixedFunctionFragmentShader(key);
    // The closing brace right after the colour line is part of the searched text; it proves that
    // equal colour and alpha words give one line and no separate alpha line.
    EXPECT_NE(text.find("        /* Combiner 0 */\n        lowp vec4 texture = texture2D(u_sampler0, v_texCoord0);\n"
                        "        lowp vec4 prev = v_color;\n        color = (texture).rgba;\n    }\n"),
              std::string::npos)
        << text;
    // prev is a copy made before either line runs, so an alpha line that reads it would get the
    // earlier stage's value even though color.rgb has already been written.
    EXPECT_NE(text.find("        lowp vec4 prev = color;\n        color.rgb = (texture).rgb * (prev).rgb;\n"
                        "        color.a = (texture).a;\n"),
              std::string::npos)
        << text;
    // The constant colour is declared along with the unit's sampler although neither word of unit
    // 1 reads it, so the uniform does not depend on the combiner used.
    EXPECT_NE(text.find("uniform sampler2D u_sampler1;\nuniform mediump vec4 _glesTextureEnvColor1;\n"),
              std::string::npos);
}

// A clamp costs work in each fragment, so it is expected only where a stage's result may fall
// outside [0, 1]. Products, blends and one-minus terms of values in that range stay inside it.
// Sums, differences and scales may not: add signed runs from 0 + 0 - 0.5 = -0.5 to 1 + 1 - 0.5 =
// 1.5, and doubling reaches 2.
TEST(ShaderGeneratorGLES20, StagesThatCanLeaveTheUnitRangeAreClamped)
{
    // The texture and vertex colours (bytes) are within [0, 1]; the constant colour and a uniform or
    // lit primary colour are not known to be, nor is the previous stage's where that is the primary.
    enum Primary
    {
        kVertexBytes,
        kUniform,
        kLit
    };
    const uint32_t texturePrimary = MakeCombinerWord(kCombinerOpModulate, 1, 0, 3, 0);
    // Source 0 in unit 0 is the primary colour itself, as there is no earlier stage. The same word
    // is therefore expected without a clamp for vertex bytes and with one for a uniform colour.
    const uint32_t texturePrevious = MakeCombinerWord(kCombinerOpModulate, 1, 0, 0, 0);
    struct Case
    {
        const char* name;
        // Either word alone is enough to ask for the clamp: the row that adds only in the alpha
        // still expects one for the whole stage.
        uint32_t color, alpha;
        Primary primary;
        bool clamped;
    } cases[] = {
        {"replace by the texture", kReplaceTexture, kReplaceTexture, kUniform, false},
        {"texture times vertex colour", texturePrimary, MakeCombinerWord(kCombinerOpModulate, 1, 1, 3, 1), kVertexBytes, false},
        {"texture times previous, the vertex colour", texturePrevious, kReplaceTexture, kVertexBytes, false},
        {"one minus the texture", MakeCombinerWord(kCombinerOpModulate, 1, 2, 0, 0), kReplaceTexture, kVertexBytes, false},
        {"blend by the vertex alpha", MakeCombinerWord(0x80 | 3, 1, 0, 0, 0), kReplaceTexture, kVertexBytes, false},
        {"texture times a uniform colour", texturePrimary, kReplaceTexture, kUniform, true},
        {"texture times previous, a uniform colour", texturePrevious, kReplaceTexture, kUniform, true},
        {"texture times a lit colour", texturePrimary, kReplaceTexture, kLit, true},
        {"texture times constant", MakeCombinerWord(kCombinerOpModulate, 1, 0, 2, 0), kReplaceTexture, kVertexBytes, true},
        {"short blend by the constant alpha", MakeCombinerWord(11, 1, 0, 0, 0), kReplaceTexture, kVertexBytes, true},
        {"doubled", MakeCombinerWord(kCombinerOpModulate, 1, 0, 3, 0, 2), kReplaceTexture, kVertexBytes, true},
        {"add in the alpha only", kReplaceTexture, MakeCombinerWord(kCombinerOpAdd, 1, 1, 0, 1), kVertexBytes, true},
        {"add signed", MakeCombinerWord(kCombinerOpAddSigned, 1, 0, 0, 0), kReplaceTexture, kVertexBytes, true},
        {"dot3", MakeCombinerWord(kCombinerOpDot3, 1, 0, 3, 0), kReplaceTexture, kVertexBytes, true},
    };
    for (const Case& c : cases)
    {
        FixedFunctionStateKey key = KeyWithUnit(0, c.color, c.alpha);
        key.useUniformColor = c.primary == kUniform;
        key.lightingEnabled = c.primary == kLit;
        const std::string text = GenerateFixedFunctionFragmentShader(key);
        EXPECT_EQ(CountOf(text, "color = clamp(color, 0.0, 1.0);"), c.clamped ? 1 : 0) << c.name << "\n" << text;
    }
    // After a clamped first stage, a second stage modulating the previous by the texture needs none.
    FixedFunctionStateKey twoStages = KeyWithUnit(0, texturePrimary, texturePrimary);
    twoStages.useUniformColor = 1;
    twoStages.texUnitEnabled[1] = 1;
    twoStages.colorCombiners[1] = twoStages.alphaCombiners[1] = texturePrevious;
    EXPECT_EQ(CountOf(GenerateFixedFunctionFragmentShader(twoStages), "color = clamp(color, 0.0, 1.0);"), 1);
}

// The shader discards fragments that fail, so each comparison in the text is the negation of the
// one that passes. Function 5 discards on <=: with a reference of 0.5, an alpha of 0.4 or 0.5 is
// rejected and 0.6 is kept.
TEST(ShaderGeneratorGLES20, AlphaTestRejectsWithTheOppositeComparison)
{
    // Indexed by the alpha function. The null entries at 0, 1 and 8 must not reach the string
    // concatenation below; the first two branches of the loop handle those values.
    const char* const rejecting[9] = {nullptr, nullptr, ">=", "!=", ">", "<=", "==", "<", nullptr};
    for (int func = 0; func <= 8; ++func)
    {
        FixedFunctionStateKey key;
        key.alphaTest = int8_t(func);
        const std::string text = GenerateFixedFunctionFragmentShader(key);
        const bool declares = text.find("uniform lowp float _glesAlphaTestReference;\n") != std::string::npos;
        if (func == 0 || func == 8)
        {
            // Functions 0 and 8 let everything pass, so neither a discard nor the reference
            // uniform may be written.
            EXPECT_FALSE(declares) << func;
            EXPECT_EQ(text.find("discard"), std::string::npos) << func;
        }
        else if (func == 1)
        {
            // "Never" discards every fragment without a comparison.
            EXPECT_NE(text.find("    lowp vec4 color = v_color;\n        discard;\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("if (color.a"), std::string::npos);
        }
        else
        {
            EXPECT_TRUE(declares) << func;
            // There is no space between the operator and the uniform's name, so function 2 looks
            // for "if (color.a >=_glesAlphaTestReference)". Changing the spacing in the generator
            // breaks this match though the GLSL means the same.
            EXPECT_NE(text.find(std::string("    if (color.a ") + rejecting[func] +
                                "_glesAlphaTestReference)\n        discard;\n"),
                      std::string::npos)
                << func << "\n" << text;
        }
    }
}

// With lighting on and no lights the colour is emission plus material ambient times the scene's
// ambient, and alpha comes from the material's diffuse. The light functions and the modelview
// matrix serve only lights, so neither may appear.
TEST(ShaderGeneratorGLES20, LightingWithoutLightsWritesEmissionAndAmbientOnly)
{
    FixedFunctionStateKey key;
    key.lightingEnabled = 1;
    key.lightCount = 0;
    const std::string text = GenerateFixedFunctionVertexShader(key);
    EXPECT_NE(text.find("uniform LightModelParameters _glesLightModel;\nuniform MaterialParameters _glesFrontMaterial;\n"),
              std::string::npos);
    EXPECT_NE(text.find("    vec3 color        = _glesFrontMaterial.emission.rgb + _glesFrontMaterial.ambient.rgb * "
                        "_glesLightModel.ambient.rgb;\n    float alpha = _glesFrontMaterial.diffuse.a;\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("computeLighting"), std::string::npos);
    EXPECT_EQ(text.find("glstate_matrix_modelview0"), std::string::npos);
}

// Lights are written out as one call each, with computeDirLight when all are directional and
// computeSpotLight otherwise. Only the latter needs the eye position. The row with a count of 8
// expects four calls, which is the limit on lights.
TEST(ShaderGeneratorGLES20, LightsUseTheirFunctionOncePerLight)
{
    struct Case
    {
        int count;
        bool directional;
        int spotCalls;
        int dirCalls;
        bool eyePosition;
    } cases[] = {{1, true, 0, 1, false}, {4, false, 4, 0, true}, {8, false, 4, 0, true}, {3, true, 0, 3, false}};
    for (const Case& c : cases)
    {
        FixedFunctionStateKey key;
        key.lightingEnabled = 1;
        key.lightCount = int8_t(c.count);
        key.onlyDirectionalLights = c.directional ? 1 : 0;
        // Set to 0 on purpose: the default key has specular on, as the pow(HdotN term expected by
        // the colour material test shows, and the last check here needs it absent.
        key.specularEnabled = 0;
        const std::string text = GenerateFixedFunctionVertexShader(key);
        // The search text begins with the indentation and "color +=", so the definition of the
        // function is not counted as a call.
        EXPECT_EQ(CountOf(text, "    color += computeSpotLight(light"), c.spotCalls) << c.count;
        EXPECT_EQ(CountOf(text, "    color += computeDirLight(light"), c.dirCalls) << c.count;
        EXPECT_EQ(text.find("    vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n") != std::string::npos,
                  c.eyePosition);
        // All four lights' uniforms are declared whatever the count.
        EXPECT_NE(text.find("uniform vec4 glstate_light3_attenuation;\n"), std::string::npos);
        EXPECT_EQ(text.find("pow(HdotN"), std::string::npos);
    }
}

// With colour material on, vertexColor takes the place of the material's ambient and diffuse,
// while emission stays with the material. The uniform colour flag is set as well, which shows that
// the replacement follows vertexColor wherever that comes from, here _glesFFColor.
TEST(ShaderGeneratorGLES20, ColorMaterialReplacesMaterialTerms)
{
    FixedFunctionStateKey key;
    key.lightingEnabled = 1;
    key.lightCount = 1;
    key.onlyDirectionalLights = 1;
    key.colorMaterialAmbientDiffuse = 1;
    key.useUniformColor = 1;
    const std::string text = GenerateFixedFunctionVertexShader(key);
    EXPECT_NE(text.find("    vec3 color = NdotL * vertexColor.rgb * light.diffuse.rgb;\n"), std::string::npos);
    EXPECT_NE(text.find(" = _glesFrontMaterial.emission.rgb + vertexColor.rgb * _glesLightModel.ambient.rgb;\n"),
              std::string::npos);
    EXPECT_NE(text.find("uniform lowp vec4 _glesFFColor;\n"), std::string::npos);
    EXPECT_NE(text.find("    vec4 vertexColor = _glesFFColor;\n"), std::string::npos);
    EXPECT_NE(text.find("pow(HdotN, _glesFrontMaterial.shininess)"), std::string::npos);
}

// Four units cover the ways a coordinate is made: unit 0 uses the plain 2D coordinate, unit 1
// object-linear generation, and units 2 and 3 cube reflection.
TEST(ShaderGeneratorGLES20, TextureCoordinateSources)
{
    FixedFunctionStateKey key = KeyWithUnit(0, kReplaceTexture, kReplaceTexture);
    key.texUnitEnabled[1] = key.texUnitEnabled[2] = key.texUnitEnabled[3] = 1;
    key.texGenMode[1] = 2;  // object linear: divided per fragment
    key.texUnitCube[2] = 1;
    key.texGenMode[2] = 4;  // cube reflection
    key.texUnitCube[3] = 1;
    key.texGenMode[3] = 4;
    const std::string vertex = GenerateFixedFunctionVertexShader(key);
    const std::string fragment = GenerateFixedFunctionFragmentShader(key);
    // The plain coordinate is divided by w for each vertex, so a two-component varying is enough.
    // With w = 2, an xy of (1, 0.5) becomes (0.5, 0.25).
    EXPECT_NE(vertex.find("    vec4 tmpTexCoord0 = (glstate_matrix_texture0 * _glesMultiTexCoord0).xyzw;\n"
                          "    v_texCoord0 = tmpTexCoord0.xy / tmpTexCoord0.w;\n"),
              std::string::npos);
    // All four components are passed on undivided here. Interpolating xy and w separately and
    // dividing in the fragment shader keeps the result right across a triangle whose w varies.
    EXPECT_NE(vertex.find("    v_texGenObjCoord1 = (glstate_matrix_texture1 * _glesMultiTexCoord1).xyzw;\n"),
              std::string::npos);
    EXPECT_NE(fragment.find("\thighp vec2 v_texCoord1 = v_texGenObjCoord1.xy / v_texGenObjCoord1.w;\n"),
              std::string::npos);
    // Each reflecting unit has its own normal, so two of them can share main().
    EXPECT_NE(vertex.find("    vec3 n2 = v_texCoord2.xyz;\n    v_texCoord2 = reflect(eyePosition.xyz * eyePosition.w, n2);\n"),
              std::string::npos)
        << vertex;
    EXPECT_NE(vertex.find("    vec3 n3 = v_texCoord3.xyz;\n"), std::string::npos);
    EXPECT_NE(fragment.find("uniform samplerCube u_sampler3;\n"), std::string::npos);
    EXPECT_NE(fragment.find("textureCube(u_sampler2, v_texCoord2)"), std::string::npos);
    // Reflection needs the position in eye space, so the modelview matrix is declared even though
    // this key has no lighting.
    EXPECT_NE(vertex.find("uniform highp mat4 glstate_matrix_modelview0;\n"), std::string::npos);
}

// The vertex shader passes the eye-plane distance on; the fragment shader turns it into the factor.
TEST(ShaderGeneratorGLES20, FogFactorsByMode)
{
    struct Case
    {
        int mode;
        // The factor is the share of the fragment's own colour: 1 means no fog and 0 only fog. In
        // mode 1, an end of 100, a range of 100 and a distance of 25 give 0.75. A range of nearly
        // zero gives 0.0 instead of dividing by it.
        const char* factor;
    } cases[] = {
        {1, "\tlowp float _glesFogFactor = abs(fogRange) > 0.0001 ? clamp((_glesFog.end - _glesFogCoord) / fogRange, "
            "0.0, 1.0) : 0.0;\n"},
        {2, "\tlowp float _glesFogFactor = clamp(exp2(-_glesFog.density * _glesFogCoord * LOG2), 0.0, 1.0);\n"},
        {3, "\tlowp float _glesFogFactor = clamp(exp2(-fogDensityDistance * fogDensityDistance * LOG2), 0.0, 1.0);\n"},
    };
    for (const Case& c : cases)
    {
        FixedFunctionStateKey key;
        key.fogMode = int8_t(c.mode);
        const std::string vertex = GenerateFixedFunctionVertexShader(key);
        const std::string fragment = GenerateFixedFunctionFragmentShader(key);
        // In OpenGL eye space, points in front of the camera have a negative z; abs turns that
        // into a distance the fog formulas can use.
        EXPECT_NE(vertex.find("\t_glesFogCoord = abs(eyePosition.z);\n"), std::string::npos) << vertex;
        EXPECT_NE(vertex.find("uniform _glesFogParameters _glesFog;\nvarying mediump float _glesFogCoord;\n"),
                  std::string::npos);
        EXPECT_NE(fragment.find(c.factor), std::string::npos) << fragment;
        // Only rgb is mixed with the fog colour. Alpha is passed through so that blending does not
        // change with distance.
        EXPECT_NE(fragment.find("    gl_FragColor = vec4 (mix(_glesFog.color.rgb, color.rgb, _glesFogFactor), color.a);\n"),
                  std::string::npos);
    }
}
