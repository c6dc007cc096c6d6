// User "!!GLES" programs on Mesa: building, attribute and uniform bookkeeping, drawing with the built-in
// matrices, and fog variants.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslGpuProgramGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Builds programs from "!!GLES" texts and checks them at three levels: the recorded parameters and
// vertex channels, the GL program kept for each fog mode, and the pixels they draw. GetGLProgram
// takes the fog mode as its index: 0 is the fog-free program, 1 linear and 2 exponential fog. A
// fog variant exists only after something was drawn with that fog enabled, so the tests enable
// fog, set the shaders and draw before asking for it. The text below multiplies texture, vertex
// colour and tint, so an input that fails to arrive changes the pixel.
const char* const kTintProgram =
    "!!GLES\n"
    "uniform lowp vec4 _TintColor;\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute vec4 _glesColor;\n"
    "attribute vec4 _glesMultiTexCoord0;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "varying lowp vec4 v_color;\n"
    "varying highp vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "    v_color = _glesColor;\n"
    "    v_uv = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "varying lowp vec4 v_color;\n"
    "varying highp vec2 v_uv;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(_MainTex, v_uv) * v_color * _TintColor;\n"
    "}\n"
    "#endif\n";

// Keeps each program a test creates until TearDown. They have to be released there, while gfx is
// still alive, because members are destroyed only afterwards.
class GlslProgramGLES20 : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gfx.IsValid()); }
    void TearDown() override
    {
        // Unsets the shaders first, so the device is not left with a program that is about to be
        // released.
        gfx.Device().SetShaders(nullptr, nullptr, nullptr);
        for (GpuProgram* program : programs)
            ReleaseGpuProgram(program);
    }
    // Returns null only when CreateGpuProgram does. A text that fails to compile still gives a
    // program, with IsSupported() false, so tests check both. The cast expects a "!!GLES" text.
    // Creating the same text twice puts the same pointer into the list twice, and TearDown
    // releases it once for each creation.
    GlslGpuProgramGLES20* Create(const std::string& text)
    {
        // The errors are dropped on return, so tests look for compiler messages in the captured
        // log.
        ShaderErrors errors;
        GpuProgram* program = CreateGpuProgram(text, errors);
        if (program)
            programs.push_back(program);
        return static_cast<GlslGpuProgramGLES20*>(program);
    }

    // Declared ahead of gfx so that it is already capturing when the device is created.
    ScopedLogCapture log;
    HeadlessGfx gfx{2, &CreateGfxDeviceGLES20};
    std::vector<GpuProgram*> programs;
};
}  // namespace

TEST_F(GlslProgramGLES20, BuildsRecordsItsInputsAndDrawsWithTheBuiltinMatrices)
{
    GlslGpuProgramGLES20* program = Create(kTintProgram);
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->IsSupported()) << log.ConsoleText();
    EXPECT_EQ(program->GetType(), kGpuProgramGLSL);

    const GpuProgramParameters& params = *program->GetParams();
    // An index of 0 or more means that glstate_matrix_mvp was recognised as a built-in matrix and
    // found in the linked program; GL reports a missing uniform as -1.
    EXPECT_GE(params.GetBuiltinMatrixParams()[kShaderMatMVP].gpuIndex, 0);
    // Fatal on a wrong count, because the next line reads the first entry.
    ASSERT_EQ(params.GetTextureParamCount(), 1);
    EXPECT_STREQ(params.GetTextureParams()[0].name.GetName(), "_MainTex");
    // Searches the whole list, since neither the position of _TintColor nor the absence of other
    // values is promised. A vec4 has dimension 4.
    bool hasTint = false;
    for (const auto& value : params.GetValueParams())
        hasTint |= std::string(value.name.GetName()) == "_TintColor" && value.dim == 4;
    EXPECT_TRUE(hasTint);

    // The source channels are derived from the attribute names: _glesVertex, _glesColor and
    // _glesMultiTexCoord0 each have to feed the matching target.
    const ChannelAssigns& channels = *program->GetChannels();
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompVertex), kShaderChannelVertex);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompColor), kShaderChannelColor);
    EXPECT_EQ(channels.GetSourceForTarget(kVertexCompTexCoord0), kShaderChannelTexCoord0);

    // Draw a quad through it: texture (0.8, 0.4, 0.2) x vertex colour (0.5, 1, 1) x tint (1, 0.5, 1).
    GfxDevice& device = gfx.Device();
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(device, resources);
    // Resets before the view is changed, so that the shift below is the only difference from the
    // standard scene.
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    // Shifted by the view so the quad only covers the right half: the matrix really reaches the program.
    float view[16];
    TestSetIdentity(view);
    view[12] = 1.0f;
    device.SetViewMatrix(view);
    // These names have to match the uniforms in the text, because the property sheet's values are
    // found by name.
    FastPropertyName mainTex("_MainTex"), tint("_TintColor");
    resources.sheet.GetOrCreateTexEnv(mainTex)->SetTextureInfo(resources.solid, kTexDim2D, nullptr);
    const float tintColor[4] = {1, 0.5f, 1, 1};
    resources.sheet.SetVector(tint, tintColor);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearColor, grey, 1, 0);
    device.SetShaders(program, nullptr, &resources.sheet);
    const float color[4] = {0.5f, 1, 1, 1};
    DrawImmediateQuad(device, 0, color);
    // Red is 0.8 * 0.5 * 1 = 0.4, green 0.4 * 1 * 0.5 = 0.2 and blue 0.2 * 1 * 1 = 0.2. The three
    // factors differ per channel, so leaving one out would show.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(48, 32), MakePixel(0.4f, 0.2f, 0.2f, 1), 2)) << gfx.ReadPixel(48, 32);
    // The left half keeps the clear colour exactly, hence the tolerance of 0.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(16, 32), MakePixel(0.5f, 0.5f, 0.5f, 1), 0));
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));

    // The same text later gives the same program.
    GlslGpuProgramGLES20* again = Create(kTintProgram);
    EXPECT_EQ(again, program);
}

// Draws one program without fog, with exponential fog at two depths and with linear fog, and
// watches when the variant for mode 2 appears and whether it is kept.
TEST_F(GlslProgramGLES20, FogVariantIsBuiltOnFirstUseAndReused)
{
    GlslGpuProgramGLES20* program = Create(kTintProgram);
    ASSERT_TRUE(program && program->IsSupported());
    GfxDevice& device = gfx.Device();
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(device, resources);
    FastPropertyName mainTex("_MainTex"), tint("_TintColor");
    resources.sheet.GetOrCreateTexEnv(mainTex)->SetTextureInfo(resources.solid, kTexDim2D, nullptr);
    const float white[4] = {1, 1, 1, 1};
    resources.sheet.SetVector(tint, white);

    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    device.SetShaders(program, nullptr, &resources.sheet);
    DrawImmediateQuad(device, 0, white);
    // Drawing without fog must not build a variant, so 0 here means "not built yet".
    EXPECT_EQ(program->GetGLProgram(2), 0u);  // fog off: the fog-free program

    // Exponential fog with density d: factor exp2(-(d * 1.442695) * z_clip) = exp(-d * z_clip); the ortho
    // projection maps eye depth 0 to clip z 0, so the centre stays unfogged and the variant must still run.
    GfxFogParams fog = {kFogExp, {0, 0, 1, 1}, 0, 10, 0.5f};
    device.EnableFog(fog);
    device.SetShaders(program, nullptr, &resources.sheet);
    DrawImmediateQuad(device, 0, white);
    const GLuint variant = program->GetGLProgram(2);
    EXPECT_NE(variant, 0u);
    // A variant that could not be built is flagged separately, because its GL program is 0 just
    // like that of one never tried.
    EXPECT_FALSE(program->IsVariantFailed(2));
    // With clip z 0 the factor is exp(0) = 1, which leaves the plain texture colour. The check on
    // the variant above is what shows that the fogged program ran.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0.8f, 0.4f, 0.2f, 1), 2)) << gfx.ReadPixel(32, 32);

    // A quad further away (clip z 1 for eye depth -50 of the -100..100 ortho range... here z = -50 gives
    // clip z 0.5): factor exp(-0.5 * 0.5).
    DrawImmediateQuad(device, -50, white);
    // Density 0.5 times clip z 0.5 gives exp(-0.25), about 0.779. Red becomes 0.8 * 0.779 = 0.623,
    // and blue gains the missing share of the blue fog: 0.2 * 0.779 + 0.221 = 0.377.
    const float f = std::exp(-0.25f);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0.8f * f, 0.4f * f, 0.2f * f + (1 - f), 1), 3))
        << gfx.ReadPixel(32, 32);
    // The same GL name as before shows that the variant was reused and not built a second time.
    EXPECT_EQ(program->GetGLProgram(2), variant);

    // Linear fog with start equal to end is defined: everything takes the fog colour.
    GfxFogParams flat = {kFogLinear, {0, 1, 0, 1}, 5, 5, 0};
    // Only the fog changes here and SetShaders is not called again, so the device has to switch to
    // the linear variant by itself.
    device.EnableFog(flat);
    DrawImmediateQuad(device, -50, white);
    // The usual linear formula divides by end minus start, which is 0 here. The expected result is
    // a factor of 0: pure green fog with nothing of the texture left.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0, 1, 0, 1), 2)) << gfx.ReadPixel(32, 32);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// When the fog code cannot be inserted, the variant is marked as failed and drawing goes on with
// the fog-free program, without a GL error.
TEST_F(GlslProgramGLES20, ProgramWithoutPlaceForFogUsesItsFogFreeVariant)
{
    // The fragment part writes no colour output, so there is nowhere to mix the fog in.
    GlslGpuProgramGLES20* program = Create(
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { discard; }\n#endif\n");
    ASSERT_TRUE(program && program->IsSupported());
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    GfxFogParams fog = {kFogExp, {0, 0, 1, 1}, 0, 10, 10.0f};
    device.EnableFog(fog);
    // The text has no material properties, so no property sheet is needed.
    device.SetShaders(program, nullptr, nullptr);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(device, -50, white);
    // The flag is what tells this case from a variant that was never requested, since GetGLProgram
    // gives 0 for both.
    EXPECT_TRUE(program->IsVariantFailed(2));
    EXPECT_EQ(program->GetGLProgram(2), 0u);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    // Not tried again.
    DrawImmediateQuad(device, -50, white);
    EXPECT_EQ(program->GetGLProgram(2), 0u);
}

// GLSL wants #version ahead of all other code, so the prelude and the fog declarations have to go
// in behind it. IsSupported covers the prelude, and the linear variant covers the fog
// declarations.
TEST_F(GlslProgramGLES20, LeadingVersionLineCompilesWithPreludeAndFog)
{
    GlslGpuProgramGLES20* program = Create(
        "!!GLES\n#version 100\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n#endif\n");
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->IsSupported()) << log.ConsoleText();
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    GfxFogParams fog = {kFogLinear, {0, 0, 1, 1}, 0, 10, 0};
    device.EnableFog(fog);
    device.SetShaders(program, nullptr, nullptr);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(device, 0, white);
    // Index 1 is the variant for kFogLinear, the mode enabled above.
    EXPECT_NE(program->GetGLProgram(1), 0u) << log.ConsoleText();
    EXPECT_FALSE(program->IsVariantFailed(1));
}

// Checks how attribute names become input locations and channels, and how uniform names are looked
// up in the built-in table.
TEST_F(GlslProgramGLES20, AttributeAndUniformTables)
{
    // An attribute without a location is refused before compiling.
    GlslGpuProgramGLES20* unused = Create(
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _gles_unused__;\nvoid main() { gl_Position = _gles_unused__; }\n"
        "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    // A refused text still yields a program object; only IsSupported tells that it cannot be used.
    ASSERT_TRUE(unused);
    EXPECT_FALSE(unused->IsSupported());
    EXPECT_TRUE(log.Contains("Shader uses too many vertex attributes for this platform"));

    // "TANGENT" named once is no tangent; twice binds the tangent channel to a unit input no attribute holds.
    const char* const tangentTwice =
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord2;\n"
        "attribute vec4 _glesTANGENT;\nvarying vec4 v;\n"
        "void main() { v = _glesTANGENT + _glesMultiTexCoord2; gl_Position = _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() { gl_FragColor = v; }\n#endif\n";
    GlslGpuProgramGLES20* twice = Create(tangentTwice);
    ASSERT_TRUE(twice && twice->IsSupported()) << log.ConsoleText();
    // Stays at -1 when no texture coordinate target reads the tangent, which the check below would
    // then report.
    int tangentTarget = -1;
    for (int target = kVertexCompTexCoord0; target < kVertexCompTexCoord0 + 8; ++target)
        if (twice->GetChannels()->GetSourceForTarget(VertexComponent(target)) == kShaderChannelTangent)
            tangentTarget = target;
    // Unit 2's input (location 5) is taken by _glesMultiTexCoord2, so the tangent moves to unit 3's.
    EXPECT_EQ(tangentTarget, kVertexCompTexCoord0 + 3);
    GLFunctions& gl = gfx.GL();
    // Texture coordinate inputs start at location 3, so unit 3 is location 3 + 3 = 6 and unit 2 is
    // 3 + 2 = 5. Asking GL confirms that the linked program agrees with the recorded channels.
    EXPECT_EQ(gl.GetAttribLocation(twice->GetGLProgram(0), "_glesTANGENT"), 6);
    EXPECT_EQ(gl.GetAttribLocation(twice->GetGLProgram(0), "_glesMultiTexCoord2"), 5);

    // The word stands only in a GLSL comment here. In the text above it occurs twice, in the
    // declaration and in the use, and that is what makes it count as an input.
    GlslGpuProgramGLES20* once = Create(
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n// TANGENT\nvoid main() { gl_Position = _glesVertex; }\n"
        "#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    ASSERT_TRUE(once && once->IsSupported());
    for (int target = 0; target < kVertexCompCount; ++target)
        EXPECT_NE(once->GetChannels()->GetSourceForTarget(VertexComponent(target)), kShaderChannelTangent);

    // Built-in uniform names map to the engine's parameters.
    struct Case
    {
        const char* name;
        const char* param;
    } cases[] = {{"_glesLightSource[0].diffuse", "glstate_light0_diffuse"},
                 {"_glesLightSource[3].atten", "glstate_light3_attenuation"},
                 {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
                 {"glstate_matrix_mvp", "glstate_matrix_mvp"},
                 {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
                 {"_glesTextureEnvColor7", "_glesTextureEnvColor7"}};
    for (const Case& c : cases)
    {
        const BuiltinUniformGLES20* entry = FindBuiltinUniformGLES20(c.name);
        ASSERT_TRUE(entry) << c.name;
        EXPECT_EQ(entry->paramName, c.param);
    }
    // Null tells the caller that a name is not built in, as for a material property such as
    // _TintColor.
    EXPECT_EQ(FindBuiltinUniformGLES20("_MyColor"), nullptr);
    // Pins the position in the table as well as the name, so adding or removing an entry before it
    // makes this check fail.
    EXPECT_EQ(GetBuiltinUniformsGLES20()[50].glslName, "_glesTextureEnvColor7");
}

// The struct is declared outside both sections and so reaches both parts. Only the first light's
// diffuse colour is read, and GL may drop the unused members, so the program has to work with just
// some of the light uniforms present.
TEST_F(GlslProgramGLES20, LightUniformsAreFilledFromTheDevicesLights)
{
    GlslGpuProgramGLES20* program = Create(
        "!!GLES\nstruct LightSource { vec4 diffuse; vec4 position; };\n"
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "uniform LightSource _glesLightSource[2];\nvarying lowp vec4 v;\n"
        "void main() { v = _glesLightSource[0].diffuse; gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nvarying lowp vec4 v;\nvoid main() { gl_FragColor = v; }\n#endif\n");
    ASSERT_TRUE(program && program->IsSupported()) << log.ConsoleText();
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    GfxVertexLight light = MakeDirectionalLight(0, 0, -1, 1);
    // Three different values make swapped or repeated channels visible in the pixel.
    light.color[0] = 0.25f;
    light.color[1] = 0.5f;
    light.color[2] = 0.75f;
    // Set after the reset so that the reset cannot undo it, and before the draw that has to pick
    // it up.
    device.SetLight(0, light);
    device.SetShaders(program, nullptr, nullptr);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(device, 0, white);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0.25f, 0.5f, 0.75f, 1), 1)) << gfx.ReadPixel(32, 32);
}

// Covers both ways a build can fail, compiling and linking. Each must leave a program object that
// is unsupported and a log that helps to find the cause.
TEST_F(GlslProgramGLES20, BrokenTextsLeaveTheProgramUnsupported)
{
    GlslGpuProgramGLES20* program = Create(
        "!!GLES\n#ifdef VERTEX\nvoid main() { gl_Position = undefinedThing; }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    ASSERT_TRUE(program);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_NE(log.ConsoleText().find("GLES20: failed to compile vertex shader:\n"), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("-------- GLSL info log: "), std::string::npos);

    // Link failure: the fragment part reads a varying the vertex part never writes with a different type.
    GlslGpuProgramGLES20* unlinked = Create(
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nvarying vec4 v;\nvoid main() { v = _glesVertex; "
        "gl_Position = _glesVertex; }\n#endif\n#ifdef FRAGMENT\nvarying lowp vec3 v;\nvoid main() { gl_FragColor = "
        "vec4(v, 1.0); }\n#endif\n");
    ASSERT_TRUE(unlinked);
    EXPECT_FALSE(unlinked->IsSupported());
    // Both parts compile on their own, and only linking finds that v is a vec4 in one and a vec3
    // in the other. The log therefore shows both sources. The capital letters matter: the compile
    // message above says "vertex shader" in lower case and does not match.
    EXPECT_NE(log.ConsoleText().find("Vertex Shader:\n"), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("Fragment Shader:\n"), std::string::npos);

    // Drawing with it neither crashes nor raises GL errors.
    gfx.Device().SetShaders(program, nullptr, nullptr);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(gfx.Device(), 0, white);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}
