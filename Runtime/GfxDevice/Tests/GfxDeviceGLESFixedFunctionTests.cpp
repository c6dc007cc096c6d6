// Fixed-function rendering on the OpenGL ES 1.1 device against values computed by hand: the shared table of
// lights, colour material, fog, alpha tests, texgen and combiners, and the combiner forms this device
// decodes its own way (codes 8 to 11 and the three-argument lerp).

#include "Runtime/Camera/RenderLoops/TextureInputCache.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"

namespace
{
// Checks pixels rendered by the OpenGL ES fixed-function device against hand-computed colours. The
// fixture owns a headless device and the textures and property sheet made on it, and googletest
// builds a new fixture for each test, so no test inherits another's device. Three tests hand a
// case to DrawFixedFunctionCase, which resets state, clears to grey, runs the case's draw function
// and returns the centre pixel for a tolerance check. The last test draws nothing and reads the
// device's frame statistics instead.
class GLESFixedFunctionTest : public ::testing::Test
{
protected:
    GLESFixedFunctionTest() : m_Gfx(1, &CreateGfxDeviceGLES) {}
    void SetUp() override
    {
        // A fatal failure here leaves SetUp before any texture is created, and googletest then
        // skips the test body, so the tests can use the device without checking it again.
        ASSERT_TRUE(m_Gfx.IsValid());
        CreateFixedFunctionTestResources(m_Gfx.Device(), m_Resources);
    }

    // Declared before the resources, so it is constructed first and destroyed after them.
    HeadlessGfx m_Gfx;
    FixedFunctionTestResources m_Resources;
};
}  // namespace

// Runs the whole shared table, including rows whose sameOnBothDevices is false, since their
// expected values hold for this device.
TEST_F(GLESFixedFunctionTest, StateTableMatchesHandComputedPixels)
{
    for (const FixedFunctionCase& testCase : MakeFixedFunctionCases())
    {
        SCOPED_TRACE(testCase.name);
        const RGBA8Pixel pixel = DrawFixedFunctionCase(m_Gfx, m_Resources, testCase);
        // EXPECT rather than ASSERT, so one wrong pixel does not hide the results of the remaining
        // rows.
        EXPECT_TRUE(PixelNear(pixel, testCase.expected, testCase.tolerance))
            << "got " << pixel << " expected " << testCase.expected;
        // Taken inside the loop so that a GL error is reported under the name of the row that
        // raised it.
        EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}

// Each row varies only the colour word of a single stage. The alpha word stays a plain replace
// with the texture's alpha, which is why every expected alpha is 1 although the primary alpha is
// 0.5.
TEST_F(GLESFixedFunctionTest, CombinerCodesEightToElevenAndThreeArgumentLerp)
{
    // Texture T = (0.8, 0.4, 0.2, 1), primary P = (0.5, 0.25, 0.5, 0.5), constant alpha 0.25.
    const float t[4] = {0.8f, 0.4f, 0.2f, 1.0f};
    const float p[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    const float c = 0.25f;
    struct Case
    {
        const char* name;
        // Given to the stage unchanged, so a row can also hold a hand-packed word: lerpByConstant
        // comes to 0x01018203.
        uint32_t colorWord;
        RGBA8Pixel expected;
    };
    // w is the weight of a, the texture side. For red, mix(0.8, 0.5, 0.25) = 0.2 + 0.375 = 0.575,
    // and with the one-minus weight 0.75 it is 0.6 + 0.125 = 0.725.
    auto mix = [](float a, float b, float w) { return a * w + b * (1 - w); };
    // The three-argument form: bit 15 set, source 3 in bits 8-9 (here the constant), operand forced to alpha.
    const uint32_t lerpByConstant = (1u << 24) | (kCombSrcTexture << 16) | 0x8000 | (kCombSrcConstant << 8) |
                                    kCombSrcPrimary;
    // Operand code 2 (one minus colour) on source 3 turns into one minus alpha.
    const uint32_t lerpByOneMinusConstant = lerpByConstant | (2u << 10);
    // Some sums leave the 0..1 range before they reach MakePixel: code 8 gives red 0.8 + 0.5 =
    // 1.3, and code 10 gives blue 0.2 - 0.5 = -0.3.
    const Case cases[] = {
        {"code 8 adds", CombinerWord(8, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor),
         MakePixel(t[0] + p[0], t[1] + p[1], t[2] + p[2], 1)},
        {"code 9 adds signed", CombinerWord(9, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor),
         MakePixel(t[0] + p[0] - 0.5f, t[1] + p[1] - 0.5f, t[2] + p[2] - 0.5f, 1)},
        {"code 10 subtracts", CombinerWord(10, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor),
         MakePixel(t[0] - p[0], t[1] - p[1], t[2] - p[2], 1)},
        {"code 11 interpolates by the constant alpha",
         CombinerWord(11, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor),
         MakePixel(mix(t[0], p[0], c), mix(t[1], p[1], c), mix(t[2], p[2], c), 1)},
        {"three-argument lerp", lerpByConstant, MakePixel(mix(t[0], p[0], c), mix(t[1], p[1], c), mix(t[2], p[2], c), 1)},
        {"three-argument lerp, one minus", lerpByOneMinusConstant,
         MakePixel(mix(t[0], p[0], 1 - c), mix(t[1], p[1], 1 - c), mix(t[2], p[2], 1 - c), 1)},
        {"scale 2 doubles", CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor, 2),
         MakePixel(2 * t[0] * p[0], 2 * t[1] * p[1], 2 * t[2] * p[2], 1)},
        {"one minus colour operand", CombinerWord(0, kCombSrcTexture, kCombOpOneMinusColor),
         MakePixel(1 - t[0], 1 - t[1], 1 - t[2], 1)},
        {"previous source on unit 0 is the primary colour", CombinerWord(0, kCombSrcPrevious, kCombOpColor),
         MakePixel(p[0], p[1], p[2], 1)},
    };
    GfxDevice& device = m_Gfx.Device();
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const uint32_t colorWord = testCase.colorWord;
        // Wrapping the row as a FixedFunctionCase gives it the same reset, grey clear and
        // read-back as the shared table.
        FixedFunctionCase drawn{testCase.name,
                                [colorWord, p, c](GfxDevice& d, FixedFunctionTestResources& r) {
                                    ShaderForm::TextureBinding stage;
                                    stage.texName = r.solidName;
                                    stage.colorCombiner = colorWord;
                                    stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpAlpha);
                                    stage.hasConstantColor = true;
                                    // Colour 0 with alpha 0.25 tells the two operands apart: a
                                    // lerp weighted by the constant's colour would return the pure
                                    // primary, red 0.5 instead of 0.575.
                                    stage.constantColor = ShaderForm::VectorValue(0, 0, 0, c);
                                    TextureCombinersHandle combiners = d.CreateTextureCombiners(1, &stage, &r.sheet);
                                    d.SetTextureCombiners(combiners, &r.sheet);
                                    DrawImmediateQuad(d, 0, p);
                                    d.DeleteTextureCombiners(combiners);
                                },
                                testCase.expected, 3, false};
        const RGBA8Pixel pixel = DrawFixedFunctionCase(m_Gfx, m_Resources, drawn);
        EXPECT_TRUE(PixelNear(pixel, testCase.expected, 3)) << "got " << pixel << " expected " << testCase.expected;
    }
    // Checked once after the loop, so an error from any row fails here without that row's name.
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    (void)device;
}

// Stage 0 yields (0.8, 0.4, 0.2, 1), and multiplying by the primary (0.5, 0.5, 1, 1) gives (0.4,
// 0.2, 0.2, 1). If stage 1 took the primary as its previous source, the pixel would be (0.25,
// 0.25, 1) instead.
TEST_F(GLESFixedFunctionTest, TwoStagesChainThroughThePreviousSource)
{
    // Stage 0 replaces with the texture, stage 1 modulates the previous result by the primary colour.
    const float p[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    FixedFunctionCase drawn{"two stages",
                            [p](GfxDevice& d, FixedFunctionTestResources& r) {
                                ShaderForm::TextureBinding stages[2];
                                stages[0].texName = r.solidName;
                                stages[0].colorCombiner = stages[0].alphaCombiner =
                                    CombinerWord(0, kCombSrcTexture, kCombOpColor);
                                stages[1].texName = r.solidName;
                                stages[1].colorCombiner = stages[1].alphaCombiner =
                                    CombinerWord(1, kCombSrcPrevious, kCombOpColor, kCombSrcPrimary, kCombOpColor);
                                // The count must match the array length, and the array order is
                                // the stage order.
                                TextureCombinersHandle combiners = d.CreateTextureCombiners(2, stages, &r.sheet);
                                d.SetTextureCombiners(combiners, &r.sheet);
                                DrawImmediateQuad(d, 0, p);
                                d.DeleteTextureCombiners(combiners);
                            },
                            MakePixel(0.4f, 0.2f, 0.2f, 1), 3, true};
    const RGBA8Pixel pixel = DrawFixedFunctionCase(m_Gfx, m_Resources, drawn);
    EXPECT_TRUE(PixelNear(pixel, drawn.expected, 3)) << "got " << pixel;
}

// Calls the device directly, because the reset in DrawFixedFunctionCase unsets the combiners and
// the second call would no longer be a repeat.
TEST_F(GLESFixedFunctionTest, SettingTheSameCombinersTwiceSkipsWorkOnlyWhileTheInputCacheIsValid)
{
    GfxDevice& device = m_Gfx.Device();
    ShaderForm::TextureBinding stage;
    stage.texName = m_Resources.solidName;
    stage.colorCombiner = stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, &m_Resources.sheet);
    device.SetTextureCombiners(combiners, &m_Resources.sheet);
    // Clears the counters after the first set, so only the repeated call is measured.
    device.GetFrameStats().ResetFrame();

    device.SetTextureCombiners(combiners, &m_Resources.sheet);
    // With the cache not marked valid, the repeat still goes through the texture changes, and they
    // are counted as redundant.
    EXPECT_GT(device.GetFrameStats().GetRedundant(kStatTextureChanges), 0);

    SetTextureInputCacheValid(true);
    device.GetFrameStats().ResetFrame();
    device.SetTextureCombiners(combiners, &m_Resources.sheet);
    // A zero total means the repeat stopped before issuing even a redundant state change.
    EXPECT_EQ(device.GetFrameStats().GetTotalRedundant(), 0);
    // The flag is set through a free function, not through the fixture's device, so it is put back
    // to false here rather than left on for later tests.
    SetTextureInputCacheValid(false);
    device.DeleteTextureCombiners(combiners);
}
