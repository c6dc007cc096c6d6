// Both OpenGL ES devices leave out a texture stage that multiplies its previous colour by a texture
// they uploaded all white, and draw what sampling it would have drawn; a texture written since, or
// not white on every level, is sampled again.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/Tests/BothGLDevices.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"

namespace
{
// Returns tightly packed texels of four bytes in the order red, green, blue, alpha; the mipmap
// test joins several such results into one level chain.
std::vector<uint8_t> Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}

// The first argument is the operation, here multiply, followed by source and operand of each
// factor. On the first unit the primary colour stands in for the previous one.
const uint32_t kTextureTimesPrimary = CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);

// Runs each test once per entry of kBothGLDevices. A test calls Begin, uploads a texture, sets a
// stage over it and draws; it then checks the pixel and whether the texture was sampled. The
// texture reaches the stage through the shared sheet under one name.
class WhiteTextureStage : public ::testing::TestWithParam<GLDeviceKind>
{
protected:
    WhiteTextureStage() : m_Gfx(GetParam().api, GetParam().factory) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Gfx.IsValid());
        m_TexName.Init("_WhiteStageTex");
    }

    GfxDevice& Device() { return m_Gfx.Device(); }
    GLFunctions& DeviceGL()
    {
        return DeviceGLFunctions(Device(), GetParam().api);
    }

    // Enters the new texture in the sheet under m_TexName, replacing the one before, so it must
    // run before SetStage builds combiners from the sheet. The returned texture is the caller's to
    // delete.
    TextureID Upload(const std::vector<uint8_t>& pixels, int size, int format = kTexFormatRGBA32, int mipCount = 1)
    {
        const TextureID id = Device().CreateTextureID();
        Device().UploadTexture2D(id, kTexDim2D, pixels.data(), size, size, format, mipCount, 0, 0, 0);
        // Only a texture with several levels gets the mipmap setting, so one with a single level
        // is not sampled at levels it lacks.
        Device().SetTextureParams(id, kTexDim2D, mipCount > 1 ? kTexFilterBilinear : kTexFilterNearest, kTexWrapClamp,
                                  1, mipCount > 1);
        m_Sheet.GetOrCreateTexEnv(m_TexName)->SetTextureInfo(id, kTexDim2D, nullptr);
        return id;
    }

    void Begin()
    {
        ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1.0f, 0);
    }

    void SetStage(uint32_t colorWord, uint32_t alphaWord, const float constant[4] = nullptr)
    {
        // Starting from a default binding keeps a constant colour set by one case out of the next.
        m_Stage = ShaderForm::TextureBinding();
        m_Stage.texName = m_TexName;
        m_Stage.colorCombiner = colorWord;
        m_Stage.alphaCombiner = alphaWord;
        if (constant)
        {
            m_Stage.hasConstantColor = true;
            m_Stage.constantColor = ShaderForm::VectorValue(constant[0], constant[1], constant[2], constant[3]);
        }
        if (m_Combiners)
            Device().DeleteTextureCombiners(m_Combiners);
        // The combiners are made and set with the same sheet, which supplies the texture behind
        // the name.
        m_Combiners = Device().CreateTextureCombiners(1, &m_Stage, &m_Sheet);
        Device().SetTextureCombiners(m_Combiners, &m_Sheet);
    }

    void TearDown() override
    {
        if (m_Combiners)
        {
            // The device lets go of the combiners before they are deleted, so it is not left
            // holding a deleted handle.
            Device().SetTextureCombiners(nullptr, nullptr);
            Device().DeleteTextureCombiners(m_Combiners);
        }
    }

    // Whether the draw just made sampled a texture on the first unit.
    bool SampledUnit0()
    {
        GLFunctions& gl = DeviceGL();
        // The two devices show a left out stage differently: ES 1.1 does not enable texturing on
        // the unit, while the shader device uses a program without that sampler. Either is read
        // from the state the last draw left, so this must follow the draw directly.
        if (GetParam().api == 1)
        {
            // The enable flag is kept per texture unit and the query answers for the active one,
            // so unit 0 is selected first.
            gl.ActiveTexture(GL_TEXTURE0);
            return gl.IsEnabled(GL_TEXTURE_2D) == GL_TRUE;
        }
        GLint program = 0;
        gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
        // GL returns -1 for a uniform the program does not use; 0 is a valid location and counts
        // as sampled.
        return gl.GetUniformLocation(GLuint(program), "u_sampler0") >= 0;
    }

    RGBA8Pixel Centre() { return m_Gfx.ReadPixel(32, 32); }

    HeadlessGfx m_Gfx;
    ShaderForm::PropertySheet m_Sheet;
    FastPropertyName m_TexName;
    ShaderForm::TextureBinding m_Stage;
    TextureCombinersHandle m_Combiners = nullptr;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothDevices, WhiteTextureStage, ::testing::ValuesIn(kBothGLDevices), GLDeviceName);

// The flat colour of a mesh without vertex colours (the level geometry's case), through stages that
// can and cannot be left out; the pixel is always what the white texel gives.
TEST_P(WhiteTextureStage, AStageOverAWhiteTextureDrawsWhatSamplingItDraws)
{
    // kEither leaves the choice to the device and checks only the pixel.
    enum Shortcut { kLeftOut, kSampled, kEither };
    const float constant[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    struct Case
    {
        const char* what;
        uint32_t colorWord, alphaWord;
        const float* constant;
        float colour[4];
        CompareFunction alphaTest;
        RGBA8Pixel expected;
        Shortcut shortcut;
    };
    // Puts the texture second and takes its alpha, so both the swapped order and the other operand
    // must be recognised.
    const uint32_t primaryTimesTexture = CombinerWord(1, kCombSrcPrimary, kCombOpColor, kCombSrcTexture, kCombOpAlpha);
    // The incoming colour does not appear in this product, so leaving the stage out would show 0.9
    // grey instead of the constant.
    const uint32_t textureTimesConstant =
        CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcConstant, kCombOpColor);
    // A white texel gives 1 - 1 = 0, so the result is black whatever the colour; dropping the
    // stage would show 0.5 grey.
    const uint32_t oneMinusTexture =
        CombinerWord(1, kCombSrcTexture, kCombOpOneMinusColor, kCombSrcPrimary, kCombOpColor);
    const Case cases[] = {
        {"texture times the colour", kTextureTimesPrimary, kTextureTimesPrimary, nullptr, {0.3f, 0.3f, 0.34f, 1},
         kFuncDisabled, MakePixel(0.3f, 0.3f, 0.34f, 1), kLeftOut},
        {"the colour times the texture's alpha", primaryTimesTexture, primaryTimesTexture, nullptr,
         {0.6f, 0.2f, 0.1f, 1}, kFuncDisabled, MakePixel(0.6f, 0.2f, 0.1f, 1), kLeftOut},
        {"texture times the constant", textureTimesConstant, kTextureTimesPrimary, constant, {0.9f, 0.9f, 0.9f, 1},
         kFuncDisabled, MakePixel(0.2f, 0.4f, 0.6f, 1), kSampled},
        {"one minus the texture", oneMinusTexture, kTextureTimesPrimary, nullptr, {0.5f, 0.5f, 0.5f, 1},
         kFuncDisabled, MakePixel(0, 0, 0, 1), kSampled},
        // The stage clamps the colour; an alpha test sees the clamped alpha, which equals one.
        {"a colour beyond one under an alpha test", kTextureTimesPrimary, kTextureTimesPrimary, nullptr,
         {1.5f, 0.5f, 0.25f, 1.5f}, kFuncEqual, MakePixel(1, 0.5f, 0.25f, 1), kEither},
    };
    // One upload serves all cases, since none of them writes to the texture.
    Upload(Filled(4, 4, 255, 255, 255, 255), 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Begin();
        GfxBlendStateDesc blend;
        blend.alphaTestFunc = c.alphaTest;
        // The reference value is one, so under kFuncEqual only an alpha of exactly one passes. The
        // 1.5 in the last case gets through only once it is clamped.
        Device().SetBlendState(Device().CreateBlendState(blend), 1.0f);
        Device().SetColor(c.colour);
        SetStage(c.colorWord, c.alphaWord, c.constant);
        DrawDynamicQuadPositionsNormals(Device(), 0);
        EXPECT_TRUE(PixelNear(Centre(), c.expected, 1)) << "got " << Centre() << " expected " << c.expected;
        if (c.shortcut != kEither)
            EXPECT_EQ(SampledUnit0(), c.shortcut == kSampled);
    }
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Once the texture's texels change, the same stage, set again, samples them.
TEST_P(WhiteTextureStage, ATextureWrittenSinceItWasWhiteIsSampledAgain)
{
    // Each case changes the texels of a texture already drawn as white, through a different device
    // call.
    struct Case
    {
        const char* what;
        std::function<void(GfxDevice&, TextureID)> write;
    };
    const std::vector<uint8_t> red = Filled(2, 2, 255, 0, 0, 255);
    // Render surfaces a case made, destroyed once its check has run.
    std::vector<std::pair<RenderSurfaceHandle, int>> made;
    const Case cases[] = {
        {"a sub-upload",
         [&red](GfxDevice& d, TextureID id) { d.UploadTextureSubData2D(id, red.data(), 0, 0, 0, 2, 2, kTexFormatRGBA32); }},
        {"an upload that is not all white",
         [&red](GfxDevice& d, TextureID id) { d.UploadTexture2D(id, kTexDim2D, red.data(), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0); }},
        {"rendering into a surface made on its name",
         [&made](GfxDevice& d, TextureID id) {
             // The sizes are filled in on creation and kept beside the handles, because destroying
             // a surface needs them again.
             int colorSize = 0, depthSize = 0;
             RenderSurfaceHandle color =
                 d.CreateRenderColorSurface(id, 2, 2, kRTFormatARGB32, true, false, false, colorSize);
             RenderSurfaceHandle depth = d.CreateRenderDepthSurface(0, 2, 2, kDepthFormat16, true, false, depthSize);
             made.emplace_back(color, colorSize);
             made.emplace_back(depth, depthSize);
             // A failed assertion leaves only this lambda. The surfaces are already listed in made
             // by then, so the loop below still destroys them.
             ASSERT_NE(color, nullptr);
             ASSERT_NE(depth, nullptr);
             ASSERT_TRUE(d.SetRenderTargets(color, depth, 0));
             const float redColour[4] = {1, 0, 0, 1};
             d.SetViewport(0, 0, 2, 2);
             d.Clear(kGfxClearColor, redColour, 1.0f, 0);
             // The texture was the render target until here; drawing with it afterwards needs the
             // default target back.
             ASSERT_TRUE(d.SetRenderTargets(nullptr, nullptr, 0));
             // The surfaces stay until the check has run: destroying one forgets the device's
             // state, which would hide a device that failed to forget the texture.
             d.SetViewport(0, 0, 64, 64);
         }},
    };
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Begin();
        // Every case starts with a new white texture, so a write made by an earlier case has no
        // influence.
        const TextureID id = Upload(Filled(2, 2, 255, 255, 255, 255), 2);
        SetStage(kTextureTimesPrimary, kTextureTimesPrimary);
        DrawImmediateQuad(Device(), 0, grey);
        EXPECT_TRUE(PixelNear(Centre(), MakePixel(0.5f, 0.5f, 0.5f, 1), 1)) << "while white: " << Centre();
        // The stage must be left out first; otherwise a device that samples every time would pass
        // without forgetting anything.
        EXPECT_FALSE(SampledUnit0());

        c.write(Device(), id);
        // The same combiners are set again, not rebuilt, so the decision to leave the stage out
        // has to be made afresh on setting.
        Device().SetTextureCombiners(m_Combiners, &m_Sheet);
        DrawImmediateQuad(Device(), 0, grey);
        // Red times 0.5 grey gives (0.5, 0, 0). A stage still left out would show the grey itself.
        EXPECT_TRUE(PixelNear(Centre(), MakePixel(0.5f, 0, 0, 1), 1)) << "after the write: " << Centre();
        // The combiners are unset before the surfaces and the texture they refer to are destroyed.
        Device().SetTextureCombiners(nullptr, nullptr);
        for (std::pair<RenderSurfaceHandle, int>& surface : made)
        {
            if (surface.first != nullptr)
                Device().DestroyRenderSurface(surface.first, surface.second);
        }
        made.clear();
        Device().DeleteTexture(id);
    }
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Bytes of 0xFF that do not sample as white, or white only on some levels: the stage stays.
TEST_P(WhiteTextureStage, TexturesNotWhiteWhereSampledKeepTheirStage)
{
    // 256 texels drawn over 64 pixels: the mipmapped texture is sampled at its third level.
    std::vector<uint8_t> mipped = Filled(256, 256, 255, 255, 255, 255);
    const std::vector<uint8_t> whiteSecond = Filled(128, 128, 255, 255, 255, 255);
    mipped.insert(mipped.end(), whiteSecond.begin(), whiteSecond.end());
    // Sizes 64 down to 1 make seven grey levels, which with the two white ones gives the 9 passed
    // to the upload.
    for (int size = 64; size >= 1; size /= 2)
    {
        const std::vector<uint8_t> grey = Filled(size, size, 128, 128, 128, 255);
        mipped.insert(mipped.end(), grey.begin(), grey.end());
    }
    const float white[4] = {1, 1, 1, 1};

    Begin();
    // An alpha-only texture samples with zero colour, so although each byte is 0xFF the product
    // with white is black. A check of bytes alone would wrongly drop the stage.
    Upload(Filled(2, 2, 255, 255, 255, 255), 2, kTexFormatAlpha8);
    SetStage(kTextureTimesPrimary, kTextureTimesPrimary);
    DrawImmediateQuad(Device(), 0, white);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(0, 0, 0, 1), 1)) << "an alpha-only texture: " << Centre();
    EXPECT_TRUE(SampledUnit0());

    Begin();
    Upload(mipped, 256, kTexFormatRGBA32, 9);
    SetStage(kTextureTimesPrimary, kTextureTimesPrimary);
    DrawImmediateQuad(Device(), 0, white);
    // At 256 / 64 = 4 texels per pixel the level is log2(4) = 2, the first grey one. Looking only
    // at the top level would give white here.
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1), 1))
        << "white only on its first two levels: " << Centre();
    EXPECT_TRUE(SampledUnit0());
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}
