// Texture upload, cube maps, readback and render surfaces on the OpenGL ES 2.0 device, checked by sampling.

#include <cstring>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Gives each test its own headless device, log capture and property sheet. Textures are checked by
// drawing them and reading pixels back, so a test covers upload, sampling parameters and drawing
// together.
class TexturesGLES20 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest leave out the test body, so the tests can use the
        // device without checking it again.
        ASSERT_TRUE(gfx.IsValid());
        texName.Init("_TexturesGLES20Tex");
    }

    // Draws a quad over the viewport showing the texture (colour and alpha) and returns the centre pixel.
    RGBA8Pixel DrawTexture(TextureID texture, int dimension = kTexDim2D)
    {
        GfxDevice& device = gfx.Device();
        // Tests may have left another viewport or state behind, so everything is set again before
        // drawing. Callers can rely on the quad covering the whole surface.
        ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
        // Grey differs from the colours the tests expect, so a quad that was not drawn cannot pass
        // for a correct texture.
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        device.Clear(kGfxClearColor, grey, 1, 0);
        // The sheet keeps this binding after the call. The mip chain test depends on that when it
        // draws the same texture again with DrawTexturedQuad alone.
        sheet.GetOrCreateTexEnv(texName)->SetTextureInfo(texture, dimension, nullptr);
        DrawTexturedQuad(device, sheet, texName);
        return gfx.ReadPixel(gfx.Width() / 2, gfx.Height() / 2);
    }

    // Uploads the image and sets its sampling in one step. skip leaves out that many of the
    // largest levels, while mips still counts all levels in the data. The data must hold them one
    // after the other, largest first.
    TextureID Upload(const void* data, int width, int height, int format, int mips = 1, int skip = 0,
                     TextureFilterMode filter = kTexFilterNearest)
    {
        GfxDevice& device = gfx.Device();
        const TextureID texture = device.CreateTextureID();
        device.UploadTexture2D(texture, kTexDim2D, static_cast<const uint8_t*>(data), width, height, format, mips, 0,
                               skip, 0);
        // Mip filtering is asked for only when there is a chain. A single-level image with a
        // mipmapped filter would be incomplete in OpenGL ES and sample as black.
        device.SetTextureParams(texture, kTexDim2D, filter, kTexWrapClamp, 1, mips > 1);
        return texture;
    }

    // Declared before the device so that messages logged while the device is created are captured
    // too. Members are destroyed in reverse order, so the capture also outlasts the device.
    ScopedLogCapture log;
    HeadlessGfx gfx{2, &CreateGfxDeviceGLES20};
    ShaderForm::PropertySheet sheet;
    FastPropertyName texName;
};

// Builds a tightly packed RGBA chain with one solid colour for each level, so a sampled colour
// tells which level was read. A 4x4 image with three colours takes 64 + 16 + 4 = 84 bytes.
std::vector<uint8_t> SolidLevels(int width, int height, const std::vector<RGBA8Pixel>& colors)
{
    std::vector<uint8_t> data;
    for (const RGBA8Pixel& color : colors)
    {
        for (int i = 0; i < width * height; ++i)
            data.insert(data.end(), {color.r, color.g, color.b, color.a});
        // Each side stops at 1 by itself, so a 4x1 image goes on to 2x1 and then 1x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return data;
}
}  // namespace

// Uploads one pixel in each format and compares it with the colour worked out by hand. A single
// pixel is enough to catch swapped channels, as the values within each colour differ. The
// tolerance of 1 allows for rounding in formats with fewer bits.
TEST_F(TexturesGLES20, UploadedFormatsSampleTheirColours)
{
    const uint8_t rgba32[4] = {51, 102, 153, 204};
    const uint8_t rgb24[3] = {10, 20, 30};
    // Channels have 5, 6 and 5 bits, so the expected values divide by 31, 63 and 31. The red of 16
    // / 31 comes out near 132 of 255.
    const uint16_t rgb565 = uint16_t((16 << 11) | (32 << 5) | 8);
    const uint16_t argb4444 = 0x1234;  // a = 1, r = 2, g = 3, b = 4
    const uint8_t alpha8[1] = {128};
    // Bytes in memory are alpha, red, green, blue: the leading 255 must end up as alpha and 200 as
    // red. Uploaded as RGBA without conversion, the pixel would read 255, 200, 100, 50.
    const uint8_t argb32[4] = {255, 200, 100, 50};
    struct Case
    {
        const char* name;
        const void* data;
        int format;
        RGBA8Pixel expected;
    } cases[] = {
        {"RGBA32", rgba32, kTexFormatRGBA32, RGBA8Pixel{51, 102, 153, 204}},
        {"RGB24", rgb24, kTexFormatRGB24, RGBA8Pixel{10, 20, 30, 255}},
        {"RGB565", &rgb565, kTexFormatRGB565, MakePixel(16 / 31.0f, 32 / 63.0f, 8 / 31.0f, 1)},
        {"ARGB4444", &argb4444, kTexFormatARGB4444, MakePixel(2 / 15.0f, 3 / 15.0f, 4 / 15.0f, 1 / 15.0f)},
        {"Alpha8", alpha8, kTexFormatAlpha8, RGBA8Pixel{0, 0, 0, 128}},
        {"ARGB32 converted", argb32, kTexFormatARGB32, RGBA8Pixel{200, 100, 50, 255}},
    };
    for (const Case& c : cases)
    {
        const RGBA8Pixel pixel = DrawTexture(Upload(c.data, 1, 1, c.format));
        EXPECT_TRUE(PixelNear(pixel, c.expected, 1)) << c.name << ": got " << pixel << " expected " << c.expected;
    }
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Compares the drawn pixel with the engine's own decoder, so the test holds the upload path to the
// decoder and does not judge the decoder itself.
TEST_F(TexturesGLES20, EtcIsDecompressedToWhatTheDecoderGives)
{
    // One ETC1 block in individual mode: base colours (8, 4, 2) x 17, table 0, every pixel index 0.
    const uint8_t block[8] = {0x88, 0x44, 0x22, 0x00, 0, 0, 0, 0};
    uint32_t decoded[16];
    ASSERT_TRUE(DecompressETC(kTexFormatETC_RGB4, 4, 4, block, 4, 4, decoded));
    // Both halves of the block share base colour, table and index, so all 16 pixels are equal and
    // any of them would do. memcpy takes the bytes in memory order, with no assumption about how
    // the integer is laid out.
    RGBA8Pixel expected;
    std::memcpy(&expected, &decoded[5], 4);

    const RGBA8Pixel pixel = DrawTexture(Upload(block, 4, 4, kTexFormatETC_RGB4));
    EXPECT_TRUE(PixelNear(pixel, expected, 1)) << pixel << " expected " << expected;
    // Without this, a decoder and a sample that both gave black would agree and the comparison
    // would prove nothing.
    EXPECT_NE(expected.r, 0);
    EXPECT_NE(log.ConsoleText().find("WARNING: ETC texture format is not supported, decompressing texture\n"),
              std::string::npos);
}

// When the first level is left out, the remaining ones must be numbered from 0 again. A gap at
// level 0 would make the texture incomplete, and it would sample as black under the trilinear
// filter used here.
TEST_F(TexturesGLES20, MipChainsWithLevelsLeftOutStillSampleColour)
{
    // Levels red (4x4), green (2x2), blue (1x1). Leaving out the first level, by skipping or because it
    // exceeds the size limit, makes green the base and blue the smallest level; the chain must stay complete.
    const std::vector<uint8_t> data = SolidLevels(4, 4, {RGBA8Pixel{255, 0, 0, 255}, RGBA8Pixel{0, 255, 0, 255},
                                                         RGBA8Pixel{0, 0, 255, 255}});
    struct Case
    {
        const char* name;
        int skip;
        // Zero leaves the device's limit alone. With 2, the 4x4 level is over the limit and the
        // 2x2 level is the first that fits.
        int maxTextureSize;
    } cases[] = {{"skipped", 1, 0}, {"too large", 0, 2}};
    for (const Case& c : cases)
    {
        // The caps are global and shared with other tests, so the limit is lowered only around the
        // upload and put back before anything is drawn or checked.
        const int savedMax = gGraphicsCaps.maxTextureSize;
        if (c.maxTextureSize)
            gGraphicsCaps.maxTextureSize = c.maxTextureSize;
        const TextureID texture = Upload(data.data(), 4, 4, kTexFormatRGBA32, 3, c.skip, kTexFilterTrilinear);
        gGraphicsCaps.maxTextureSize = savedMax;

        EXPECT_TRUE(PixelNear(DrawTexture(texture), RGBA8Pixel{0, 255, 0, 255}, 1)) << c.name;
        // Drawn into one pixel the 2x2 base is minified to its 1x1 level.
        GfxDevice& device = gfx.Device();
        // The viewport shrinks to one pixel while the sheet still holds the texture. Two texels
        // for each pixel on both axes select the next level, which should be blue.
        ResetFixedFunctionState(device, 1, 1);
        DrawTexturedQuad(device, sheet, texName);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(0, 0), RGBA8Pixel{0, 0, 255, 255}, 1)) << c.name << gfx.ReadPixel(0, 0);
    }
}

// The sizes need no GPU support and are checked first, so they still count when the DXT3 part is
// skipped. Partial blocks round up: a 2x2 DXT5 image takes one full 16-byte block. PVRTC has a
// minimum size, so 4x4 at four bits is stored as 8x8, 8 * 8 * 4 / 8 = 32 bytes.
TEST_F(TexturesGLES20, CompressedSizesAndDxt3)
{
    struct Case
    {
        int format, width, height, bytes;
    } cases[] = {{kTexFormatDXT1, 8, 8, 32},         {kTexFormatDXT3, 8, 8, 64},        {kTexFormatDXT5, 2, 2, 16},
                 {kTexFormatETC_RGB4, 4, 8, 16},     {kTexFormatPVRTC_RGB2, 8, 8, 32}, {kTexFormatPVRTC_RGBA4, 4, 4, 32},
                 {kTexFormatPVRTC_RGB4, 16, 16, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCompressedImageSizeGLES20(c.format, c.width, c.height), c.bytes) << c.format;

    if (!gGraphicsCaps.textureFormatSupported[kTexFormatDXT3])
        GTEST_SKIP() << "no DXT3 on this context";
    // Alpha all opaque, colour 0 = red, colour 1 = black, every index 0.
    const uint8_t block[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xF8, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(PixelNear(DrawTexture(Upload(block, 4, 4, kTexFormatDXT3)), RGBA8Pixel{255, 0, 0, 255}, 1));
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Turns the format's support flag off to force the decoding path on contexts that do take DXT1.
// The flag is global, so it is restored right after the draw and before the checks.
TEST_F(TexturesGLES20, DxtIsDecodedWhenTheContextCannotTakeIt)
{
    const bool saved = gGraphicsCaps.textureFormatSupported[kTexFormatDXT1];
    gGraphicsCaps.textureFormatSupported[kTexFormatDXT1] = false;
    // Colour 0 = green (565), colour 1 = black, every index 0.
    const uint8_t block[8] = {0xE0, 0x07, 0, 0, 0, 0, 0, 0};
    const RGBA8Pixel pixel = DrawTexture(Upload(block, 4, 4, kTexFormatDXT1));
    gGraphicsCaps.textureFormatSupported[kTexFormatDXT1] = saved;
    EXPECT_TRUE(PixelNear(pixel, RGBA8Pixel{0, 255, 0, 255}, 1)) << pixel;
    EXPECT_NE(log.ConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture\n"),
              std::string::npos);
}

// Without a decoder the image has to be cleared, not left with whatever the buffer held.
// Transparent black also sets the result apart from the grey background and from an incomplete
// texture, which samples with alpha 1.
TEST_F(TexturesGLES20, DecompressionWithoutADecoderUploadsAClearedImage)
{
    // The test has meaning only where the context does not take PVRTC itself, so it stops here
    // otherwise.
    ASSERT_FALSE(gGraphicsCaps.textureFormatSupported[kTexFormatPVRTC_RGBA4]);
    // The fill is not zero, so compressed bytes passed through by mistake would not look like a
    // cleared image.
    std::vector<uint8_t> data(GetCompressedImageSizeGLES20(kTexFormatPVRTC_RGBA4, 8, 8), 0xAB);
    const RGBA8Pixel pixel = DrawTexture(Upload(data.data(), 8, 8, kTexFormatPVRTC_RGBA4));
    EXPECT_TRUE(PixelNear(pixel, RGBA8Pixel{0, 0, 0, 0}, 0)) << pixel;
    EXPECT_NE(log.ConsoleText().find("WARNING: PVRTC texture format is not supported, decompressing texture\n"),
              std::string::npos);
}

TEST_F(TexturesGLES20, WrongDimensionIsRefused)
{
    const uint8_t data[4] = {0, 0, 0, 0};
    // The data, size and format are valid for one pixel, which leaves the cube dimension as the
    // only reason to refuse.
    gfx.Device().UploadTexture2D(gfx.Device().CreateTextureID(), kTexDimCUBE, data, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_TRUE(log.Contains("Incorrect texture dimension! (dimension = 4)"));
}

// Each face has its own colour in all its levels, so whichever level is sampled, the pixel tells
// which face was hit. The data is laid out face by face, each with its full chain.
TEST_F(TexturesGLES20, CubeMapsUploadEveryFaceAndLevelAndSampleByDirection)
{
    GfxDevice& device = gfx.Device();
    const RGBA8Pixel faceColors[6] = {{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    std::vector<uint8_t> data;
    int faceBytes = 0;
    for (const RGBA8Pixel& color : faceColors)
    {
        // A side of 64 halves down to 1 in seven levels. That makes 5461 pixels, or 21844 bytes,
        // for a face; this is the step between faces passed to the upload.
        const std::vector<uint8_t> face = SolidLevels(64, 64, std::vector<RGBA8Pixel>(7, color));
        faceBytes = int(face.size());
        data.insert(data.end(), face.begin(), face.end());
    }
    const TextureID cube = device.CreateTextureID();
    {
        // The counter lives only in this block, so it sees just the cube upload: six faces times
        // seven levels make 42 calls. A face or level left out would make the cube incomplete.
        GLCallCounter counter(GetGLES20Functions());
        device.UploadTextureCube(cube, data.data(), faceBytes, 64, kTexFormatRGBA32, 7);
        EXPECT_EQ(counter.Count("glTexImage2D"), 42);
    }
    device.SetTextureParams(cube, kTexDimCUBE, kTexFilterBilinear, kTexWrapClamp, 1, true);

    ShaderErrors errors;
    // One source holds both stages, split by VERTEX and FRAGMENT. The direction is a uniform and
    // not a varying, so the whole quad samples a single point of the cube.
    GpuProgram* program = CreateGpuProgram(
        "!!GLES\nuniform highp vec4 _Direction;\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
        "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform samplerCube _Cube;\n"
        "void main() { gl_FragColor = textureCube(_Cube, _Direction.xyz); }\n#endif\n",
        errors);
    ASSERT_TRUE(program && program->IsSupported());
    FastPropertyName cubeName("_Cube"), direction("_Direction");
    sheet.GetOrCreateTexEnv(cubeName)->SetTextureInfo(cube, kTexDimCUBE, nullptr);
    // Listed as +X, -X, +Y, -Y, +Z, -Z, the order of OpenGL's face targets. The index therefore
    // matches faceColors, and a swapped pair of faces shows as a wrong colour.
    const float directions[6][4] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    for (int face = 0; face < 6; ++face)
    {
        ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
        sheet.SetVector(direction, directions[face]);
        // Set after the state reset and after the direction is stored in the sheet, so that the
        // draw uses this program with this face's value.
        device.SetShaders(program, nullptr, &sheet);
        const float white[4] = {1, 1, 1, 1};
        DrawImmediateQuad(device, 0, white);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(32, 32), faceColors[face], 1)) << "face " << face;
    }
    // The program is unset before it is released, so the device does not keep a pointer to it.
    device.SetShaders(nullptr, nullptr, nullptr);
    ReleaseGpuProgram(program);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Asks for more than fits and checks that only the overlap is written. The 8x8 rectangle at (2, 2)
// in a 4x4 image leaves columns and rows 2 and 3. The rest of the image and the guard bytes must
// keep their 0x5A.
TEST_F(TexturesGLES20, ReadbackIsClippedToTheImageAndConverted)
{
    GfxDevice& device = gfx.Device();
    const float red[4] = {1, 0, 0, 1};
    device.Clear(kGfxClearColor, red, 1, 0);

    // A 4x4 image with guard bytes behind it; a rectangle of 8x8 placed at (2, 2) only fills 2x2.
    std::vector<uint8_t> buffer(4 * 4 * 4 + 64, 0x5A);
    ImageRef image(4, 4, 16, kTexFormatRGBA32, buffer.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 8, 8, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* p = &buffer[(y * 4 + x) * 4];
            const bool inside = x >= 2 && y >= 2;
            EXPECT_EQ(p[0], inside ? 255 : 0x5A) << x << "," << y;
        }
    for (size_t i = 64; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0x5A) << "written past the image at " << i;
    // A start at x = 4 is just past the last column, so the overlap is empty and the call reports
    // that nothing was read.
    EXPECT_FALSE(device.ReadbackImage(image, 0, 0, 8, 8, 4, 0));  // nothing of it lies inside

    uint8_t rgb[2 * 2 * 3] = {};
    // Rows are 6 bytes with no padding, which is not a multiple of OpenGL's default pack alignment
    // of 4. The checked byte 9 is the red of the last pixel, (1 * 2 + 1) * 3, and would be off if
    // rows were padded.
    ImageRef rgbImage(2, 2, 6, kTexFormatRGB24, rgb);
    EXPECT_TRUE(device.ReadbackImage(rgbImage, 0, 0, 2, 2, 0, 0));
    EXPECT_EQ(rgb[9], 255);
    EXPECT_EQ(rgb[10], 0);

    uint8_t screenshot[4 * 4 * 4] = {};
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 4, 4, screenshot));
    // Byte 60 starts the last of the 16 pixels, (3 * 4 + 3) * 4, so the capture must have filled
    // the buffer to its end. Byte 63 is that pixel's alpha.
    EXPECT_EQ(screenshot[60], 255);
    EXPECT_EQ(screenshot[63], 255);
}

// ---------------------------------------------------------------------------------------------------------
// Render surfaces

TEST_F(TexturesGLES20, RenderTextureIsDrawnIntoAndShownOnScreen)
{
    GfxDevice& device = gfx.Device();
    // Sizes are compared with this starting value, so the test checks what its own two surfaces
    // add and later give back.
    const int64_t before = device.GetFrameStats().GetRenderTextureBytes();
    int colorSize = 0, depthSize = 0;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(texture, 16, 16, kRTFormatARGB32, true, false, false, colorSize);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, depthSize);
    ASSERT_TRUE(color && depth);
    EXPECT_EQ(colorSize, 16 * 16 * 4);
    EXPECT_EQ(depthSize, 16 * 16 * 2);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), before + colorSize + depthSize);

    EXPECT_TRUE(device.SetRenderTargets(color, depth, 0));
    // The return value tells whether the target changed; the same pair a second time is no change.
    EXPECT_FALSE(device.SetRenderTargets(color, depth, 0));
    EXPECT_EQ(device.GetActiveRenderColorSurface(), color);
    ResetFixedFunctionState(device, 16, 16);
    const float blue[4] = {0, 0, 1, 1};
    device.Clear(kGfxClearAll, blue, 1, 0);
    const float green[4] = {0, 1, 0, 1};
    float world[16];
    TestSetIdentity(world);
    // With the matrix stored by columns, x becomes 0.5 * x - 0.5. The quad's edges at -1 and 1
    // move to -1 and 0, which leaves the right half in the clear colour.
    world[0] = 0.5f;  // the left half only... scaled about the centre, shifted left
    world[12] = -0.5f;
    device.SetWorldMatrix(world);
    DrawImmediateQuad(device, 0, green);
    // Drawing has to leave the texture before it is sampled, since reading from the current render
    // target is undefined in OpenGL ES.
    device.SetRenderTargets(nullptr, nullptr, 0);
    EXPECT_EQ(device.GetActiveRenderColorSurface(), nullptr);

    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    DrawTexture(texture);
    // Green on the left and blue on the right show that both the clear and the quad reached the
    // texture, and that it is not mirrored.
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(16, 32), RGBA8Pixel{0, 255, 0, 255}, 1)) << gfx.ReadPixel(16, 32);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(48, 32), RGBA8Pixel{0, 0, 255, 255}, 1)) << gfx.ReadPixel(48, 32);

    // The size passed here is what comes off the frame statistics, so the total returns to its
    // starting value. The handle is cleared by the call, which keeps it from being used again.
    device.DestroyRenderSurface(color, colorSize);
    device.DestroyRenderSurface(depth, depthSize);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), before);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Making and destroying targets repeatedly must not create a framebuffer for each. At most one is
// generated over five rounds and none is deleted, so the same one has to serve every pair.
TEST_F(TexturesGLES20, DestroyedRenderTexturesLeakNoFramebuffers)
{
    GfxDevice& device = gfx.Device();
    GLCallCounter counter(GetGLES20Functions());
    for (int i = 0; i < 5; ++i)
    {
        int size = 0;
        RenderSurfaceHandle color = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, kRTFormatARGB32,
                                                                    true, false, false, size);
        RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, true, false, size);
        device.SetRenderTargets(color, depth, 0);
        // Back to the screen first, because destroying the active target logs a warning and the
        // test expects an empty log.
        device.SetRenderTargets(nullptr, nullptr, 0);
        device.DestroyRenderSurface(color, 0);
        device.DestroyRenderSurface(depth, 0);
    }
    EXPECT_LE(counter.Count("glGenFramebuffers"), 1);
    EXPECT_EQ(counter.Count("glDeleteFramebuffers"), 0);
    EXPECT_EQ(log.Count(), 0u);
}

// Checks the byte count reported for each kind of surface, which is what the frame statistics are
// built on. The cube counts all six faces: 128 * 128 * 4 * 6 = 393216. A surface without depth
// takes 0 bytes but still gives a handle, as SetRenderTargets is given a pair.
TEST_F(TexturesGLES20, SurfaceSizesByKind)
{
    GfxDevice& device = gfx.Device();
    struct Case
    {
        const char* name;
        std::function<RenderSurfaceHandle(int&)> create;
        int expected;
    } cases[] = {
        {"cube ARGB32",
         [&](int& s) { return device.CreateRenderColorSurface(device.CreateTextureID(), 128, 128, kRTFormatARGB32, true, true, false, s); },
         128 * 128 * 4 * 6},
        {"RGB565", [&](int& s) { return device.CreateRenderColorSurface(device.CreateTextureID(), 8, 4, kRTFormatRGB565, false, false, false, s); },
         8 * 4 * 2},
        {"depth format gets a colour buffer",
         [&](int& s) { return device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, kRTFormatDepth, true, false, false, s); },
         8 * 8 * 4},
        {"24-bit depth", [&](int& s) { return device.CreateRenderDepthSurface(0, 8, 8, kDepthFormat24, true, false, s); },
         8 * 8 * 4},
        {"16-bit depth texture",
         [&](int& s) { return device.CreateRenderDepthSurface(device.CreateTextureID(), 8, 8, kDepthFormat16, true, true, s); },
         8 * 8 * 2},
        {"no depth", [&](int& s) { return device.CreateRenderDepthSurface(0, 8, 8, kDepthFormatNone, true, false, s); }, 0},
    };
    for (const Case& c : cases)
    {
        // Starts at -1, so a call that leaves the size unset does not pass, not even in the case
        // that expects 0.
        int size = -1;
        RenderSurfaceHandle surface = c.create(size);
        EXPECT_NE(surface, nullptr) << c.name;
        EXPECT_EQ(size, c.expected) << c.name;
        device.DestroyRenderSurface(surface, size);
    }
    // Explains the four bytes for each pixel of 24-bit depth: the other eight bits hold the
    // stencil.
    EXPECT_TRUE(gGraphicsCaps.hasPackedDepthStencil);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(log.Count(), 0u);
}

// A surface that cannot be made must give a null handle, a size of 0 and no change in the
// statistics; otherwise memory that was not allocated would be counted.
TEST_F(TexturesGLES20, SurfacesGLRefusesAreFailures)
{
    GfxDevice& device = gfx.Device();
    const int tooLarge = gGraphicsCaps.maxRenderTextureSize * 4;
    int size = -1;
    EXPECT_EQ(device.CreateRenderDepthSurface(0, tooLarge, 8, kDepthFormat24, true, false, size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(log.Contains("cannot be made"));
    size = -1;
    EXPECT_EQ(device.CreateRenderColorSurface(device.CreateTextureID(), tooLarge, 8, kRTFormatARGB32, true, false, false, size),
              nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), 0);
    // The refused calls may leave an OpenGL error set; taking it here clears it.
    gfx.TakeGLError();
}

// Deleting the colour texture behind the surface's back leaves the framebuffer with nothing to
// draw into. The device should notice this when the target is set and fall back to the screen, so
// later draws still have a valid target.
TEST_F(TexturesGLES20, IncompleteFramebufferIsDetectedAndTheScreenUsed)
{
    GfxDevice& device = gfx.Device();
    int size = 0;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(texture, 8, 8, kRTFormatARGB32, true, false, false, size);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, kDepthFormatNone, true, false, size);
    device.DeleteTexture(texture);  // nothing is left to attach
    EXPECT_TRUE(device.SetRenderTargets(color, depth, 0));
    EXPECT_TRUE(log.Contains("the framebuffer is incomplete"));
    // The refused surface must not stay recorded as active, and the binding below must be 0, the
    // screen's framebuffer. Checking both shows that the device's record and OpenGL agree.
    EXPECT_EQ(device.GetActiveRenderColorSurface(), nullptr);
    GLint bound = -1;
    gfx.GL().GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    gfx.TakeGLError();
    device.DestroyRenderSurface(color, 0);
    device.DestroyRenderSurface(depth, 0);
}

// The colour surface is destroyed while it is still the target. The device has to switch to the
// screen first; otherwise it would keep a pointer to a surface that is gone.
TEST_F(TexturesGLES20, DestroyingTheActiveRenderTextureSwitchesToTheScreen)
{
    GfxDevice& device = gfx.Device();
    int size = 0;
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, kRTFormatARGB32, true, false, false, size);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, true, false, size);
    device.SetRenderTargets(color, depth, 0);
    device.DestroyRenderSurface(color, 0);
    EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(device.GetActiveRenderColorSurface(), nullptr);
    device.DestroyRenderSurface(depth, 0);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Copies the screen's contents into a render texture and checks them by drawing it. The target is
// bound once beforehand for the format query and then unset, because the grab has to read the
// screen.
TEST_F(TexturesGLES20, ScreenIsGrabbedIntoARenderTexture)
{
    GfxDevice& device = gfx.Device();
    int size = 0;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(texture, 16, 16, kRTFormatRGB565, true, false, false, size);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, size);
    ASSERT_TRUE(color && depth);
    device.SetRenderTargets(color, depth, 0);
    EXPECT_EQ(device.GetDefaultRTFormat(), kRTFormatRGB565);
    device.SetRenderTargets(nullptr, nullptr, 0);

    // Full red and blue with no green are exact in 565, so the smaller format loses nothing and a
    // tolerance of 1 is enough.
    const float magenta[4] = {1, 0, 1, 1};
    device.Clear(kGfxClearColor, magenta, 1, 0);
    device.GrabIntoRenderTexture(color, depth, 0, 0, 16, 16);
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    EXPECT_TRUE(PixelNear(DrawTexture(texture), RGBA8Pixel{255, 0, 255, 255}, 1));
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    device.DestroyRenderSurface(color, 0);
    device.DestroyRenderSurface(depth, 0);
}
