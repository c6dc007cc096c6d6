// Fixed-function emulation on the OpenGL ES 2.0 device: the shared state table drawn and checked against
// values computed by hand, the forms this device decodes its own way, and the program caches.

#include <cmath>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// The 90-degree spot of the table on this device: a linear ramp from cos(45) to cos(22.5) degrees.
RGBA8Pixel SpotPixel()
{
    // The cosine between light direction and normal at the centre pixel, about 0.816. It is used
    // twice below: as the diffuse term and as the position in the cone's ramp.
    const float cosine = 2.0f / std::sqrt(6.0f);
    // Half of the 90-degree cone. The outer cosine (0.707) is smaller than the inner one (0.924),
    // because the cosine falls as the angle grows, so inner - outer is a positive divisor.
    const float outer = std::cos(45.0f * 3.14159265f / 180.0f);
    const float inner = std::cos(22.5f * 3.14159265f / 180.0f);
    // Zero outside the cone, one inside the inner angle, linear between. Here (0.816 - 0.707) /
    // (0.924 - 0.707) is about 0.505, and the pixel is lit with 0.816 * 0.505, about 0.41.
    const float spot = std::min(std::max((cosine - outer) / (inner - outer), 0.0f), 1.0f);
    return LitPixel(cosine * spot);
}

// Replaces the table's expected pixel for one case, picked by its name. If that case is renamed in
// the shared table, the comparison here no longer matches and the table's own value is used.
RGBA8Pixel ExpectedOnThisDevice(const FixedFunctionCase& testCase)
{
    if (testCase.name == "SpotLight")
        return SpotPixel();
    return testCase.expected;
}

// Members are built in the order declared and destroyed in reverse, so the log already captures
// while the device is created and still captures while it is torn down. Keep log first.
class FixedFunctionGLES20 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion returns from SetUp before resources are created on an unusable
        // device, and the test framework then skips the test body.
        ASSERT_TRUE(gfx.IsValid());
        CreateFixedFunctionTestResources(gfx.Device(), resources);
    }
    // The cast is valid because gfx is constructed with this device's own factory. It gives the
    // tests access to the cache counters, which they read through the derived type.
    GfxDeviceGLES20& Device() { return static_cast<GfxDeviceGLES20&>(gfx.Device()); }

    ScopedLogCapture log;
    HeadlessGfx gfx{2, &CreateGfxDeviceGLES20};
    FixedFunctionTestResources resources;
};

void DrawRedQuad(GfxDevice& device)
{
    const float red[4] = {1, 0, 0, 1};
    DrawImmediateQuad(device, 0, red);
}
}  // namespace

// Runs the shared table through one device, so later cases also show whether state leaks out of
// earlier ones. The GL error and the log are checked once after the loop and therefore cover the
// table as a whole, without naming a case.
TEST_F(FixedFunctionGLES20, EveryCaseDrawsItsHandComputedCentrePixel)
{
    for (const FixedFunctionCase& testCase : MakeFixedFunctionCases())
    {
        const RGBA8Pixel pixel = DrawFixedFunctionCase(gfx, resources, testCase);
        const RGBA8Pixel expected = ExpectedOnThisDevice(testCase);
        EXPECT_TRUE(PixelNear(pixel, expected, testCase.tolerance))
            << testCase.name << ": got " << pixel << ", expected " << expected;
    }
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

TEST_F(FixedFunctionGLES20, CombinerCodesEightToElevenRepeatTwoToFive)
{
    // Codes 8-11 are add, add signed, subtract and lerp again; the table's operands give the expected pixels.
    const float t[4] = {0.8f, 0.4f, 0.2f, 1.0f};
    // The vertex colour, which reaches the combiner as the primary colour. The alphas of t and p
    // differ as well, so the alpha combiner is checked along with the colour one.
    const float p[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    const float k = 0.25f;  // constant alpha, the short-form lerp's blend factor
    struct Case
    {
        int code;
        RGBA8Pixel expected;
    } cases[] = {
        {8, MakePixel(t[0] + p[0], t[1] + p[1], t[2] + p[2], t[3] + p[3])},
        {9, MakePixel(t[0] + p[0] - 0.5f, t[1] + p[1] - 0.5f, t[2] + p[2] - 0.5f, t[3] + p[3] - 0.5f)},
        {10, MakePixel(t[0] - p[0], t[1] - p[1], t[2] - p[2], t[3] - p[3])},
        {11, MakePixel(t[0] * k + p[0] * (1 - k), t[1] * k + p[1] * (1 - k), t[2] * k + p[2] * (1 - k),
                       t[3] * k + p[3] * (1 - k))},
    };
    // Worked red values for t = 0.8 and p = 0.5: code 9 gives 0.8 + 0.5 - 0.5 = 0.8, code 10 gives
    // 0.3, and code 11 gives 0.8 * 0.25 + 0.5 * 0.75 = 0.575.
    for (const Case& c : cases)
    {
        FixedFunctionCase testCase;
        testCase.name = "Code" + std::to_string(c.code);
        // Copied so that the lambda captures a plain value and does not refer to the loop
        // variable.
        const int code = c.code;
        testCase.draw = [code, p, k](GfxDevice& d, FixedFunctionTestResources& r) {
            ShaderForm::TextureBinding stage;
            stage.texName = r.solidName;
            stage.colorCombiner = stage.alphaCombiner =
                CombinerWord(code, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);
            // Only the alpha matters: code 11 takes its blend factor from it. The zero colour
            // would show up as a wrong pixel if the colour were used as the factor.
            stage.constantColor = ShaderForm::VectorValue(0, 0, 0, k);
            TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
            d.SetTextureCombiners(combiners, &r.sheet);
            DrawImmediateQuad(d, 0, p);
            d.DeleteTextureCombiners(combiners);
        };
        const RGBA8Pixel pixel = DrawFixedFunctionCase(gfx, resources, testCase);
        EXPECT_TRUE(PixelNear(pixel, c.expected, 3)) << "code " << c.code << ": got " << pixel;
    }
}

TEST_F(FixedFunctionGLES20, ThreeArgumentCombinerForms)
{
    // A = texture T, B = constant K, C = primary alpha (0.5, or one minus it, also 0.5 here). Operation byte:
    // bit 7 three arguments, bits 0-1 C's source, bit 3 one minus alpha, bits 5-6 the function
    // (0 lerp, 1 multiply-add, 3 multiply-subtract).
    const float t[3] = {0.8f, 0.4f, 0.2f};
    // Small enough that no result leaves the range 0 to 1. The closest is the subtract case in
    // blue, 0.2 * 0.5 - 0.05 = 0.05, so clamping cannot hide a wrong formula.
    const float k[4] = {0.1f, 0.1f, 0.05f, 1.0f};
    const float p[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    struct Case
    {
        const char* name;
        int op;
        RGBA8Pixel expected;
    } cases[] = {
        {"Lerp", 0x80 | 3, MakePixel(t[0] * 0.5f + k[0] * 0.5f, t[1] * 0.5f + k[1] * 0.5f, t[2] * 0.5f + k[2] * 0.5f, 1)},
        {"MultiplyAdd", 0x80 | (1 << 5) | 3, MakePixel(t[0] * 0.5f + k[0], t[1] * 0.5f + k[1], t[2] * 0.5f + k[2], 1)},
        {"MultiplySubtractOneMinusAlpha", 0x80 | (3 << 5) | 0x08 | 3,
         MakePixel(t[0] * 0.5f - k[0], t[1] * 0.5f - k[1], t[2] * 0.5f - k[2], 1)},
    };
    // The operation bytes come out as 0x83, 0xA3 and 0xEB. Red as an example: lerp 0.8 * 0.5 + 0.1
    // * 0.5 = 0.45, multiply-add 0.4 + 0.1 = 0.5, multiply-subtract 0.4 - 0.1 = 0.3.
    for (const Case& c : cases)
    {
        FixedFunctionCase testCase;
        const int op = c.op;
        testCase.draw = [op, p, k](GfxDevice& d, FixedFunctionTestResources& r) {
            ShaderForm::TextureBinding stage;
            stage.texName = r.solidName;
            stage.colorCombiner = CombinerWord(op, kCombSrcTexture, kCombOpColor, kCombSrcConstant, kCombOpColor);
            // Alpha uses the plain replace form, so the three-argument form is exercised on colour
            // alone and the expected alpha is the texture's 1 in each case.
            stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpAlpha);
            stage.constantColor = ShaderForm::VectorValue(k[0], k[1], k[2], k[3]);
            TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
            d.SetTextureCombiners(combiners, &r.sheet);
            DrawImmediateQuad(d, 0, p);
            d.DeleteTextureCombiners(combiners);
        };
        const RGBA8Pixel pixel = DrawFixedFunctionCase(gfx, resources, testCase);
        EXPECT_TRUE(PixelNear(pixel, c.expected, 3)) << c.name << ": got " << pixel << " expected " << c.expected;
    }
}

// The quad's colour differs from the cleared grey, so the centre pixel tells whether the depth
// test let it through.
TEST_F(FixedFunctionGLES20, DepthTestNeverDrawsNothingAndDisabledDrawsEverything)
{
    GfxDevice& device = gfx.Device();
    struct Case
    {
        int func;
        bool draws;
    } cases[] = {{kFuncNever, false}, {kFuncDisabled, true}, {kFuncAlways, true}, {kFuncGreater, false}};
    for (const Case& c : cases)
    {
        // Runs before the clear, so that the depth state of the previous case, such as "never", is
        // gone when the next case starts.
        ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        // Depth is cleared to 1, the largest value the buffer holds. No fragment can be greater
        // than that, which is why the "greater" case must leave the grey.
        device.Clear(kGfxClearColor | kGfxClearDepth, grey, 1.0f, 0);
        GfxDepthStateDesc depth;
        depth.depthFunc = c.func;
        device.SetDepthState(device.CreateDepthState(depth));
        DrawRedQuad(device);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), c.draws ? MakePixel(1, 0, 0, 1) : MakePixel(0.5f, 0.5f, 0.5f, 1), 1))
            << "depth function " << c.func;
    }
}

// The steps build on one another: each count is compared with one taken earlier in the test, so an
// extra draw with a new state in between would shift the expected numbers.
TEST_F(FixedFunctionGLES20, ProgramsAreSharedByKeyAndShadersByTheFieldsTheyRead)
{
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    DrawRedQuad(device);
    // Baselines are taken after a first draw, when the program for the reset state already exists.
    const int programs = Device().GetFixedFunctionProgramCount();
    const int shaders = Device().GetFixedFunctionShaderCount();

    // The same state again: no new program.
    DrawRedQuad(device);
    EXPECT_EQ(Device().GetFixedFunctionProgramCount(), programs);

    // Only the alpha test differs: a new program and fragment shader, the vertex shader is shared.
    GfxBlendStateDesc blend;
    blend.alphaTestFunc = kFuncLess;
    // Red has alpha 1, so "less than 0.5" rejects the quad. That does not matter here: the draw
    // still needs its program, and only the counters are checked.
    device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    DrawRedQuad(device);
    EXPECT_EQ(Device().GetFixedFunctionProgramCount(), programs + 1);
    // One more shader for one more program means the other half of the pair was reused.
    EXPECT_EQ(Device().GetFixedFunctionShaderCount(), shaders + 1);

    // A user program active: no key is built, the caches stay as they are.
    const int programsBefore = Device().GetFixedFunctionProgramCount();
    ShaderErrors errors;
    GpuProgram* program = CreateGpuProgram(
        "!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n#endif\n",
        errors);
    ASSERT_TRUE(program);
    // Changes state that would select a different generated program. With the user program set
    // before the next draw, an unchanged count shows that no key was looked up.
    device.SetFFLighting(true, true, kColorMatEmission);
    device.SetShaders(program, nullptr, nullptr);
    DrawRedQuad(device);
    EXPECT_EQ(Device().GetFixedFunctionProgramCount(), programsBefore);
    // Blue can come only from the user program, so the unchanged count is not due to a skipped
    // draw. The alpha test is still set, but OpenGL ES 2.0 has none of its own, so it does not
    // reject this quad.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0, 0, 1, 1), 1));
    // Unbound before it is released, so the device does not go on drawing with a program that is
    // gone.
    device.SetShaders(nullptr, nullptr, nullptr);
    ReleaseGpuProgram(program);

    // After the context is lost the next draw builds again.
    ASSERT_TRUE(gfx.LoseContext());
    // Must follow the loss of the context: the program names the caches hold belong to the old
    // context and mean nothing in the new one.
    device.ReleaseAllResources();
    EXPECT_EQ(Device().GetFixedFunctionProgramCount(), 0);
    // The alpha test and lighting set above must be gone, or the red quad would be rejected or
    // shaded and the last pixel check would fail.
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    DrawRedQuad(device);
    // Exactly one, since the caches start from empty and a single state has been drawn.
    EXPECT_EQ(Device().GetFixedFunctionProgramCount(), 1);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(1, 0, 0, 1), 1));
}

// Linear fog is (end - distance) / (end - start), which has a zero divisor when both are 5. The
// result must still be defined: the centre pixel is the pure blue of the fog, with nothing of the
// red left.
TEST_F(FixedFunctionGLES20, LinearFogWithStartEqualToEndTakesTheFogColour)
{
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    GfxFogParams fog = {kFogLinear, {0, 0, 1, 1}, 5.0f, 5.0f, 0.0f};
    device.EnableFog(fog);
    const float red[4] = {1, 0, 0, 1};
    DrawImmediateQuad(device, -3, red);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), MakePixel(0, 0, 1, 1), 1)) << gfx.ReadPixel(32, 32);
    EXPECT_EQ(log.CountContaining("GLSL"), 0u);
}

TEST_F(FixedFunctionGLES20, UniformValuesReachGLOnlyWhenTheyChangeAndAgainAfterInvalidate)
{
    GfxDevice& device = gfx.Device();
    GLFunctions& gl = GetGLES20Functions();
    // Sets the light on each call, even when the intensity is unchanged. The "same" cases
    // therefore show that setting an equal value again sends nothing.
    auto drawLit = [&](float intensity) {
        device.SetLight(0, MakeDirectionalLight(0, 0, -1, intensity));
        DrawDynamicQuadPositionsNormals(device, 0);
    };
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    SetLitMaterial(device);
    device.DisableLights(1);
    // An uncounted first draw that builds the program and sends the full set of values. Without it
    // the "same state" case would see the initial uploads.
    drawLit(1.0f);

    // The order of the cases matters, because each one is compared with the intensity the case
    // before it left behind. "Same dimmer light" sends nothing only because 0.5 was sent just
    // before.
    struct Case
    {
        const char* name;
        std::function<void()> between;  // what happens before the draw
        float intensity;
        bool vectorsSent;
        bool matricesSent;
    } cases[] = {
        {"same state", [] {}, 1.0f, false, false},
        {"dimmer light", [] {}, 0.5f, true, false},
        {"same dimmer light", [] {}, 0.5f, false, false},
        {"light back to full", [] {}, 1.0f, true, false},
        {"dimmer light again", [] {}, 0.5f, true, false},
        // Outside code overwrites the light's colour in the current program; after the device is told
        // GL state is unknown its draw sends every value again.
        {"value overwritten outside, then invalidated",
         [&] {
             // The program of the previous draw is still current, so the write below goes into the
             // very program the next draw uses. GL then holds black while the device still
             // remembers 0.5.
             GLint program = 0;
             gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
             const float black[4] = {0, 0, 0, 1};
             gl.Uniform4fv(gl.GetUniformLocation(GLuint(program), "glstate_light0_diffuse"), 1, black);
             // The intensity stays at 0.5, as in the previous case, so a resend can only be caused
             // by this call. State and material are set up again afterwards, as they were before
             // the loop.
             device.InvalidateState();
             ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
             SetLitMaterial(device);
             device.DisableLights(1);
         },
         0.5f, true, true},
    };
    for (const Case& c : cases)
    {
        c.between();
        // Created after between() has run, so the direct glUniform4fv in the last case is not
        // counted as one of the device's own.
        GLCallCounter counter(gl);
        drawLit(c.intensity);
        // Compares whether anything was sent, not how many calls it took, so the number of
        // uniforms in the program may change freely.
        EXPECT_EQ(counter.Count("glUniform4fv") > 0, c.vectorsSent) << c.name;
        EXPECT_EQ(counter.Count("glUniformMatrix4fv") > 0, c.matricesSent) << c.name << " (matrices)";
        // Also checked when nothing was sent: it proves that the values left in GL are still the
        // right ones.
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), LitPixel(c.intensity), 2)) << c.name << ": " << gfx.ReadPixel(32, 32);
    }
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Each case draws, changes one thing and draws again, then compares the GL program names. Equal
// names would mean that the change is missing from the key or did not mark the key for rebuilding.
TEST_F(FixedFunctionGLES20, EveryStateTheGeneratedProgramDependsOnSwitchesTheProgramAtTheNextDraw)
{
    GfxDevice& device = gfx.Device();
    GLFunctions& gl = GetGLES20Functions();
    const float white[4] = {1, 1, 1, 1};
    // Six faces of one RGBA texel, 4 bytes each.
    const uint8_t cubeFaces[24] = {};
    const TextureID cube = device.CreateTextureID();
    device.UploadTextureCube(cube, cubeFaces, 4, 1, kTexFormatRGBA32, 1);
    const uint8_t grey[4] = {128, 128, 128, 255};
    // Belongs to the "texture deleted" case, which destroys it, so no other case may use it.
    const TextureID doomed = CreateTestTexture(device, 1, 1, grey);

    auto combiners = [&](uint32_t word) {
        ShaderForm::TextureBinding stage;
        stage.texName = resources.solidName;
        stage.colorCombiner = stage.alphaCombiner = word;
        TextureCombinersHandle handle = device.CreateTextureCombiners(1, &stage, &resources.sheet);
        device.SetTextureCombiners(handle, &resources.sheet);
        // Deleted straight after it is set, before any draw. The cases thus rely on the recorded
        // unit state, not on the handle staying alive.
        device.DeleteTextureCombiners(handle);
    };
    const uint32_t replace = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    const uint32_t modulate = CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);
    auto lit = [&] { SetLitMaterial(device); };
    // A starting point with exactly one directional light, so that the cases built on it change
    // only the specular flag, the colour material, or the number or kind of lights.
    auto oneLight = [&] {
        lit();
        device.SetLight(0, MakeDirectionalLight(0, 0, -1, 1));
    };
    GfxBlendStateDesc alphaTest;
    alphaTest.alphaTestFunc = kFuncLess;
    GfxFogParams fog = {kFogLinear, {0, 0, 1, 1}, 1.0f, 10.0f, 0.0f};

    struct Case
    {
        const char* name;
        std::function<void()> before;  // from the reset state to the first draw's
        std::function<void()> change;  // what changes before the second draw
        // For the case in which no device state changes: the second draw merely supplies no
        // colours, and that difference in the vertex data must be enough to switch programs.
        bool secondDrawWithoutColours;
    } cases[] = {
        {"lighting on", [] {}, [&] { device.SetFFLighting(true, false, kColorMatDisabled); }, false},
        {"separate specular", oneLight, [&] { device.SetFFLighting(true, true, kColorMatDisabled); }, false},
        {"colour material", oneLight, [&] { device.SetFFLighting(true, false, kColorMatAmbientAndDiffuse); }, false},
        {"second light", oneLight, [&] { device.SetLight(1, MakeDirectionalLight(0, 1, 0, 1)); }, false},
        {"lights disabled", oneLight, [&] { device.DisableLights(0); }, false},
        {"point light", oneLight, [&] { device.SetLight(0, MakePointLight(0, 0, 1, 0)); }, false},
        {"alpha test", [] {}, [&] { device.SetBlendState(device.CreateBlendState(alphaTest), 0.5f); }, false},
        {"fog on", [] {}, [&] { device.EnableFog(fog); }, false},
        {"fog off", [&] { device.EnableFog(fog); }, [&] { device.DisableFog(); }, false},
        {"texture unit on", [] {}, [&] { combiners(replace); }, false},
        {"texture unit off", [&] { combiners(replace); }, [&] { device.DisableTextureUnit(0); }, false},
        {"cube texture", [&] { combiners(replace); }, [&] { device.SetTexture(0, cube, kTexDimCUBE); }, false},
        {"texture coordinates generated",
         [&] { combiners(replace); },
         [&] { device.SetTextureTransform(0, kTexDim2D, kTexGenSphereMap, true, nullptr); }, false},
        {"combiner", [&] { combiners(replace); }, [&] { combiners(modulate); }, false},
        {"texture deleted",
         [&] {
             combiners(replace);
             // Bound in place of the sheet's texture, so that deleting it affects a unit in use.
             // No SetTexture call follows: the deletion alone has to change the program.
             device.SetTexture(0, doomed, kTexDim2D);
         },
         [&] { device.DeleteTexture(doomed); }, false},
        {"no vertex colours", [] {}, [] {}, true},
    };
    // Draws first and then asks GL which program is current, so it relies on the device leaving
    // its program bound after the draw.
    auto programOfDraw = [&](bool withoutColours) {
        if (withoutColours)
            DrawDynamicQuadPositionsNormals(device, 0);
        else
            DrawImmediateQuad(device, 0, white);
        GLint program = 0;
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    };
    for (const Case& c : cases)
    {
        // Each case starts from the reset state, so what earlier cases switched on does not reach
        // its first draw.
        ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
        c.before();
        const GLint first = programOfDraw(false);
        c.change();
        const GLint second = programOfDraw(c.secondDrawWithoutColours);
        // Guards the next check: if the first draw had bound no program, any second program would
        // count as a switch.
        EXPECT_NE(first, 0) << c.name;
        EXPECT_NE(second, first) << c.name;
        // The state drawn again keeps its program.
        EXPECT_EQ(programOfDraw(c.secondDrawWithoutColours), second) << c.name;
    }
}
