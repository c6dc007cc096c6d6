// Textures and render textures on the OpenGL ES 1.1 device: upload of every format the tests can build
// (converted, rotated or decompressed where GL cannot take them), mip levels renumbered after skipping,
// sub-image updates, read-back with clipping, render textures and their failure paths.

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// One ETC1 block in individual mode, no flip: left half base (8, 4, 2) with table 0, right half base
// (4, 8, 12) with table 7; every pixel index 0 (small positive modifier) except pixel (3, 3), index 3.
const uint8_t kEtcBlock[8] = {0x84, 0x48, 0x2C, 0x1C, 0x80, 0x00, 0x80, 0x00};
// A 4-bit base channel widens to 8 bits by repeating its bits, which is a multiplication by 17: 8
// becomes 136, 4 becomes 68 and 2 becomes 34.
const RGBA8Pixel kEtcLeft = {138, 70, 36, 255};      // (136, 68, 34) + 2
const RGBA8Pixel kEtcRight = {115, 183, 251, 255};   // (68, 136, 204) + 47
// Red gives 68 - 183 = -115 and green 136 - 183 = -47, both clamped to 0; blue gives 204 - 183 =
// 21.
const RGBA8Pixel kEtcCorner = {0, 0, 21, 255};       // (68, 136, 204) - 183, clamped

class GLESTextureTest : public ::testing::Test
{
protected:
    GLESTextureTest() : m_Gfx(1, &CreateGfxDeviceGLES) {}
    void SetUp() override { ASSERT_TRUE(m_Gfx.IsValid()); }

    GfxDevice& Device() { return m_Gfx.Device(); }

    // Draws the texture over the whole viewport (replace combiner) and returns the frame.
    std::vector<RGBA8Pixel> DrawTexture(TextureID texture, int viewportWidth = 0, int viewportHeight = 0)
    {
        GfxDevice& device = Device();
        ResetFixedFunctionState(device, m_Gfx.Width(), m_Gfx.Height());
        // No test here expects this grey, so a quad that fails to draw cannot pass for a textured
        // one.
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        device.Clear(kGfxClearColor, grey, 1, 0);
        // A width of 0 keeps the full-size viewport. A smaller one shrinks the quad into the lower
        // left corner and so forces minification; the frame returned is still full size.
        if (viewportWidth)
            device.SetViewport(0, 0, viewportWidth, viewportHeight);
        ShaderForm::PropertySheet sheet;
        FastPropertyName name("_TextureUnderTest");
        sheet.GetOrCreateTexEnv(name)->SetTextureInfo(texture, kTexDim2D, nullptr);
        DrawTexturedQuad(device, sheet, name);
        return m_Gfx.ReadFrame();
    }

    // Rows are stored bottom first, so y counts upwards: on the 64 pixel wide frame, (48, 16) is
    // element 16 * 64 + 48 = 1072. Coordinates are not range checked.
    RGBA8Pixel At(const std::vector<RGBA8Pixel>& frame, int x, int y) { return frame[size_t(y) * m_Gfx.Width() + x]; }

    // The data holds mipCount levels, largest first, and skip says how many of them to leave out
    // at the large end. The texture is not deleted here; unless a test does so, it goes with the
    // context.
    TextureID Upload(const void* data, int width, int height, int format, int mipCount = 1, int skip = 0,
                     TextureFilterMode filter = kTexFilterNearest)
    {
        const TextureID id = Device().CreateTextureID();
        Device().UploadTexture2D(id, kTexDim2D, static_cast<const uint8_t*>(data), width, height, format, mipCount, 0,
                                 skip, 0);
        // GL's default minification filter wants mip levels, so a one-level texture would be
        // incomplete and sample wrongly without this call. Nearest filtering, the default here,
        // keeps texel edges sharp enough for exact comparisons.
        Device().SetTextureParams(id, kTexDim2D, filter, kTexWrapClamp, 1, mipCount > 1);
        return id;
    }

    GLint MaxLevelOf(TextureID texture)
    {
        // The bind goes through the device so that its record of the bound texture keeps matching
        // GL; just the query uses the fixture's own function table. Unit 0 is selected first, as
        // the query reads the active unit.
        Device().SetTexture(0, texture, kTexDim2D);
        m_Gfx.GL().ActiveTexture(GL_TEXTURE0);
        // Stays -1 if GL rejects the query, which no expected level can match.
        GLint level = -1;
        m_Gfx.GL().GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, &level);
        return level;
    }

    HeadlessGfx m_Gfx;
};

// A mip chain from 16 x 16 down to 1 x 1 (RGBA32), each level one colour: level i = kMipColors[i].
const uint8_t kMipColors[5][4] = {{250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255},
                                  {250, 250, 10, 255}, {10, 250, 250, 255}};
// Packs the levels back to back, largest first, without padding: 256 + 64 + 16 + 4 + 1 = 341
// texels, or 1364 bytes.
std::vector<uint8_t> MakeMipChain()
{
    std::vector<uint8_t> data;
    for (int level = 0, size = 16; level < 5; ++level, size /= 2)
        for (int i = 0; i < size * size; ++i)
            data.insert(data.end(), kMipColors[level], kMipColors[level] + 4);
    return data;
}

RGBA8Pixel MipPixel(int level)
{
    return RGBA8Pixel{kMipColors[level][0], kMipColors[level][1], kMipColors[level][2], kMipColors[level][3]};
}
}  // namespace

TEST_F(GLESTextureTest, EveryTestFormatUploadsAndSamplesItsColour)
{
    const uint8_t rgba32[4] = {200, 100, 50, 255};
    // Bytes in memory order: alpha first, then red, green and blue.
    const uint8_t argb32[4] = {255, 200, 100, 50};
    const uint8_t rgb24[3] = {200, 100, 50};
    // GL scales each field to the full range: 25 of 31 gives 206, 50 of 63 gives 202 and 12 of 31
    // gives 99, the colour expected below.
    const uint16_t rgb565 = uint16_t((25 << 11) | (50 << 5) | 12);
    // Each 4-bit channel times 17 gives the expected 8-bit one: 2, 3, 4 and 1 become 34, 51, 68
    // and 17.
    const uint16_t argb4444 = 0x1234;  // a 1, r 2, g 3, b 4
    const uint8_t alpha8[1] = {128};
    // DXT1 block: colour 0 pure red above colour 1 black, every index 0.
    const uint8_t dxt1[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    struct Case
    {
        const char* name;
        const void* data;
        int format;
        RGBA8Pixel expected;
    };
    const Case cases[] = {
        {"RGBA32", rgba32, kTexFormatRGBA32, {200, 100, 50, 255}},
        {"ARGB32 converted to RGBA32", argb32, kTexFormatARGB32, {200, 100, 50, 255}},
        {"RGB24", rgb24, kTexFormatRGB24, {200, 100, 50, 255}},
        {"RGB24 second kind converted", rgb24, kTexFormatRGB24Alt, {200, 100, 50, 255}},
        {"RGB565", &rgb565, kTexFormatRGB565, {206, 202, 99, 255}},
        {"ARGB4444 rotated to RGBA", &argb4444, kTexFormatARGB4444, {34, 51, 68, 17}},
        {"Alpha8", alpha8, kTexFormatAlpha8, {0, 0, 0, 128}},
        {"DXT1 compressed", dxt1, kTexFormatDXT1, {255, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A DXT1 block covers 4 x 4 texels, so that is the smallest full image; the other formats
        // need a single texel. Each image has one colour, so the centre pixel stands for all of
        // it.
        const int size = c.format == kTexFormatDXT1 ? 4 : 1;
        const TextureID texture = Upload(c.data, size, size, c.format);
        const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
        const RGBA8Pixel pixel = At(frame, 32, 32);
        EXPECT_TRUE(PixelNear(pixel, c.expected, 2)) << "got " << pixel << " expected " << c.expected;
        // Reading the errors also clears them, so doing it inside the loop ties an error to the
        // case that raised it.
        EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(GLESTextureTest, EtcIsDecompressedOnUpload)
{
    // Has to exist before the upload, since the warning is printed during it.
    ScopedLogCapture capture;
    const TextureID texture = Upload(kEtcBlock, 4, 4, kTexFormatETC_RGB4);
    EXPECT_NE(capture.ConsoleText().find("WARNING: ETC texture format is not supported, decompressing texture\n"),
              std::string::npos);
    const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    // Each of the 4 x 4 texels covers 16 x 16 pixels of the frame, so pixel (4, 4) shows texel (0,
    // 0), (40, 4) shows texel (2, 0) in the right half, and (60, 60) shows texel (3, 3).
    EXPECT_TRUE(PixelNear(At(frame, 4, 4), kEtcLeft, 0)) << At(frame, 4, 4);
    EXPECT_TRUE(PixelNear(At(frame, 40, 4), kEtcRight, 0)) << At(frame, 40, 4);
    EXPECT_TRUE(PixelNear(At(frame, 60, 60), kEtcCorner, 0)) << At(frame, 60, 60);
}

TEST_F(GLESTextureTest, EtcDecoderHandlesDifferentialModeAndSmallDestinations)
{
    // Differential mode, flip: base 16 in every channel, delta -1 for the second half (15); table 0.
    const uint32_t high = (16u << 27) | (7u << 24) | (16u << 19) | (7u << 16) | (16u << 11) | (7u << 8) | 2u | 1u;
    // ETC stores its words with the high byte first, so the word is split by shifts, whatever the
    // byte order of the machine. The delta field of 7 is a 3-bit signed value, 7 - 8 = -1.
    const uint8_t block[8] = {uint8_t(high >> 24), uint8_t(high >> 16), uint8_t(high >> 8), uint8_t(high), 0, 0, 0, 0};
    uint32_t pixels[16];
    ASSERT_TRUE(DecompressETC(kTexFormatETC_RGB4, 4, 4, block, 4, 4, pixels));
    // With the flip bit the halves are rows 0 to 1 and rows 2 to 3, so the first texel of row 0
    // and of row 3 shows one half each. Base and delta are equal in all channels, so the low byte
    // is enough.
    EXPECT_EQ(pixels[0] & 0xFF, 134u);       // (16 << 3 | 16 >> 2) + 2, lower half
    EXPECT_EQ(pixels[3 * 4] & 0xFF, 125u);   // (15 << 3 | 15 >> 2) + 2, upper half
    EXPECT_EQ(pixels[0] >> 24, 255u);

    // A 2 x 2 destination takes only what fits; nothing is written past it.
    uint32_t small[5] = {0, 0, 0, 0, 0xDEADBEEF};
    // The fifth element is a guard word behind the four texels asked for; it must keep its value.
    ASSERT_TRUE(DecompressETC(kTexFormatETC_RGB4, 2, 2, kEtcBlock, 2, 2, small));
    // Red sits in the lowest byte and alpha in the highest, so this is kEtcLeft packed into one
    // word.
    EXPECT_EQ(small[0], 0xFF000000u | (36u << 16) | (70u << 8) | 138u);
    EXPECT_EQ(small[4], 0xDEADBEEFu);

    uint32_t untouched = 7;
    // A format that is not ETC must be refused before anything is written to the destination.
    EXPECT_FALSE(DecompressETC(kTexFormatDXT1, 4, 4, kEtcBlock, 1, 1, &untouched));
    EXPECT_EQ(untouched, 7u);
}

TEST_F(GLESTextureTest, S3tcFormatsTheContextRefusesAreDecoded)
{
    // DXT3: explicit alpha 8 (136) everywhere, colour 0 pure red, indices 0.
    const uint8_t dxt3[16] = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // DXT5: alpha end points 200 and 100, every alpha index 2 ((6 * 200 + 100) / 7 = 185); colour 0 green.
    const uint8_t dxt5[16] = {200, 100, 0x92, 0x24, 0x49, 0x92, 0x24, 0x49, 0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0};
    // DXT1 three-colour mode (colour 0 below colour 1), every index 3: transparent black.
    const uint8_t dxt1Transparent[8] = {0x00, 0x00, 0x1F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    struct Case
    {
        const char* name;
        const uint8_t* data;
        int format;
        RGBA8Pixel expected;
    };
    // The rounding of the DXT5 alpha may differ between decoders: 1300 / 7 is 185.7, so 185 and
    // 186 are both within the tolerance of 1 used below.
    const Case cases[] = {{"DXT3", dxt3, kTexFormatDXT3, {255, 0, 0, 136}},
                          {"DXT5", dxt5, kTexFormatDXT5, {0, 255, 0, 185}},
                          {"DXT1 three-colour mode", dxt1Transparent, kTexFormatDXT1, {0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        const TextureID texture = Upload(c.data, 4, 4, c.format);
        // The warning is required just when the context lacks the format. The colour check further
        // down applies either way, whether GL or the device decoded the block.
        if (!gGraphicsCaps.textureFormatSupported[c.format])
        {
            EXPECT_NE(capture.ConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture\n"),
                      std::string::npos);
        }
        const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
        EXPECT_TRUE(PixelNear(At(frame, 32, 32), c.expected, 1)) << At(frame, 32, 32);
        EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(GLESTextureTest, FormatWithoutDecoderUploadsABlankImage)
{
    // PVRTC is not taken by this context and has no decoder: the texture is blank, never stale memory.
    ASSERT_FALSE(gGraphicsCaps.textureFormatSupported[kTexFormatPVRTC_RGB4]);
    ScopedLogCapture capture;
    // 8 x 8 texels at 4 bits each are 32 bytes. They are filled with a non-zero value so that
    // source bytes showing up in the texture would be noticed.
    std::vector<uint8_t> pvrtc(32, 0xAB);
    const TextureID texture = Upload(pvrtc.data(), 8, 8, kTexFormatPVRTC_RGB4);
    EXPECT_NE(capture.ConsoleText().find("WARNING: PVRTC texture format is not supported, decompressing texture\n"),
              std::string::npos);
    const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    // Alpha must be 0 as well, which also tells the blank texture from the opaque grey background.
    EXPECT_TRUE(PixelNear(At(frame, 32, 32), RGBA8Pixel{0, 0, 0, 0}, 0)) << At(frame, 32, 32);
}

TEST_F(GLESTextureTest, SkippedMipLevelsAreRenumberedAndSampleTheirColour)
{
    const std::vector<uint8_t> chain = MakeMipChain();
    const TextureID texture = Upload(chain.data(), 16, 16, kTexFormatRGBA32, 5, 2, kTexFilterTrilinear);
    // Of the sizes 16, 8, 4, 2 and 1 the first two are skipped. The remaining three become levels
    // 0 to 2, and GL must be told that 2 is the last.
    EXPECT_EQ(MaxLevelOf(texture), 2);

    // Magnified: level 0 of the uploaded chain is source level 2.
    std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    EXPECT_TRUE(PixelNear(At(frame, 32, 32), MipPixel(2), 2)) << At(frame, 32, 32);
    // Minified 4 x 4 texels onto 2 x 2 pixels with trilinear filtering: the next level, not black.
    frame = DrawTexture(texture, 2, 2);
    // Two texels fall on each pixel along an axis, and log2(2) = 1 selects uploaded level 1, which
    // is source level 3. Only the lower left 2 x 2 pixels are drawn, hence the read at (0, 0).
    EXPECT_TRUE(PixelNear(At(frame, 0, 0), MipPixel(3), 3)) << At(frame, 0, 0);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLESTextureTest, LevelsLargerThanTheMaximumSizeAreDroppedAndTheRestRenumbered)
{
    // Must be lowered before the upload, which compares level sizes with it. The caps are global,
    // but the next HeadlessGfx resets them to defaults, so the change does not leak into later
    // tests.
    gGraphicsCaps.maxTextureSize = 8;
    const std::vector<uint8_t> chain = MakeMipChain();
    const TextureID texture = Upload(chain.data(), 16, 16, kTexFormatRGBA32, 5, 0, kTexFilterTrilinear);
    // Level 0 (16 x 16) exceeds 8 and is dropped; sizes 8, 4, 2 and 1 become levels 0 to 3. The
    // magnified draw below therefore shows source level 1.
    EXPECT_EQ(MaxLevelOf(texture), 3);
    const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    EXPECT_TRUE(PixelNear(At(frame, 32, 32), MipPixel(1), 2)) << At(frame, 32, 32);
}

TEST_F(GLESTextureTest, UploadRefusesOtherDimensionsAndUnknownFormats)
{
    ScopedLogCapture capture;
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // The pixel data, size and format are valid, so the dimension is the one thing left to object
    // to; the second call varies just the format in the same way.
    Device().UploadTexture2D(Device().CreateTextureID(), kTexDimCUBE, pixel, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(capture.CountContaining("Incorrect texture dimension! (dimension = 4)"), 1u);
    Device().UploadTexture2D(Device().CreateTextureID(), kTexDim2D, pixel, 1, 1, 20, 1, 0, 0, 0);
    EXPECT_EQ(capture.CountContaining("Format not supported: 20!"), 1u);
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    // Exactly two entries: each refused upload logs one message and nothing follows from it.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].file, "Runtime/GfxDevice/opengles/TexturesGLES");
}

TEST_F(GLESTextureTest, SubImageUpdatesConvertLikeFullUploads)
{
    const uint8_t base[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const TextureID texture = Upload(base, 2, 2, kTexFormatRGBA32);
    const uint16_t argb4444 = 0xF0F0;  // opaque red, no green, no blue... a f, r 0, g f, b 0
    // Replaces texel (1, 1) of level 0. The arguments after the data are level, x, y, width and
    // height.
    Device().UploadTextureSubData2D(texture, reinterpret_cast<const uint8_t*>(&argb4444), 0, 1, 1, 1, 1,
                                    kTexFormatARGB4444);
    const uint8_t argb32[4] = {255, 10, 20, 30};
    Device().UploadTextureSubData2D(texture, argb32, 0, 0, 1, 1, 1, kTexFormatARGB32);
    const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    // On the 2 x 2 texture each texel covers 32 x 32 pixels, so (48, 48) is texel (1, 1). The
    // value 0xF0F0 splits into alpha 15, red 0, green 15 and blue 0, which is opaque green.
    EXPECT_TRUE(PixelNear(At(frame, 48, 48), RGBA8Pixel{0, 255, 0, 255}, 0)) << At(frame, 48, 48);
    EXPECT_TRUE(PixelNear(At(frame, 16, 48), RGBA8Pixel{10, 20, 30, 255}, 0)) << At(frame, 16, 48);
    // Texel (0, 0) was in neither update and must keep the base colour.
    EXPECT_TRUE(PixelNear(At(frame, 16, 16), RGBA8Pixel{0, 0, 0, 255}, 0)) << At(frame, 16, 16);
}

TEST_F(GLESTextureTest, ReadbackIsClippedToTheImageAndConvertsFormats)
{
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    const float color[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    Device().Clear(kGfxClearColor, color, 1, 0);
    // Works out to (51, 102, 153, 204). Four different values make a swapped channel visible in
    // each format below.
    const RGBA8Pixel expected = MakePixel(0.2f, 0.4f, 0.6f, 0.8f);

    struct Case
    {
        int format;
        int pixelSize;
        std::vector<uint8_t> pixel;  // the cleared colour in that format
    };
    const Case cases[] = {
        {kTexFormatRGBA32, 4, {expected.r, expected.g, expected.b, expected.a}},
        {kTexFormatARGB32, 4, {expected.a, expected.r, expected.g, expected.b}},
        {kTexFormatRGB24, 3, {expected.r, expected.g, expected.b}},
        {kTexFormatAlpha8, 1, {expected.a}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        const int size = 8;
        const int rowBytes = size * c.pixelSize;
        // 0xEE (238) equals none of the expected channel values, so an untouched byte can be told
        // from a written one. The 64 extra bytes catch writes behind the last row.
        std::vector<uint8_t> buffer(size_t(rowBytes) * size + 64, 0xEE);
        ImageRef image(size, size, rowBytes, c.format, buffer.data());
        // Asks for 16 x 16 at (4, 4): only the 4 x 4 inside the image may be written.
        EXPECT_TRUE(Device().ReadbackImage(image, 0, 0, 16, 16, 4, 4));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* p = buffer.data() + y * rowBytes + x * c.pixelSize;
                const bool inside = x >= 4 && y >= 4;
                // ASSERT stops at the first wrong byte instead of reporting hundreds of them.
                for (int i = 0; i < c.pixelSize; ++i)
                    ASSERT_EQ(p[i], inside ? c.pixel[i] : 0xEE) << "pixel " << x << ", " << y;
            }
        for (size_t i = size_t(rowBytes) * size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << "written past the image";
    }
    std::vector<uint8_t> rgb565(8 * 8 * 2);
    // RGB565 can be uploaded but not read back; the call reports that by returning false.
    ImageRef unsupported(8, 8, 16, kTexFormatRGB565, rgb565.data());
    EXPECT_FALSE(Device().ReadbackImage(unsupported, 0, 0, 8, 8, 0, 0));
}

TEST_F(GLESTextureTest, RenderTexturePassIsShownOnScreen)
{
    GfxDevice& device = Device();
    int colorSize = 0, depthSize = 0;
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(texture, 32, 32, kRTFormatARGB32, true, false, false, colorSize);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 32, 32, kDepthFormat24, true, false, depthSize);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // Both surfaces count 4 bytes per pixel, 4096 bytes each, so the frame statistics must show
    // 8192.
    EXPECT_EQ(colorSize, 32 * 32 * 4);
    EXPECT_EQ(depthSize, 32 * 32 * 4);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), colorSize + depthSize);

    ASSERT_TRUE(device.SetRenderTargets(color, depth, 0));
    EXPECT_EQ(device.GetActiveRenderColorSurface(), color);
    // The reset gets the size of the render target, not of the screen, as the drawing below goes
    // into the 32 x 32 surface.
    ResetFixedFunctionState(device, 32, 32);
    const float green[4] = {0, 1, 0, 1};
    device.Clear(kGfxClearColor | kGfxClearDepth, green, 1, 0);
    const float red[4] = {1, 0, 0, 1};
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(red[0], red[1], red[2], red[3]);
    // The quad spans x from -1 to 0 and the full height, so it paints the left half red and leaves
    // the right half in the green of the clear.
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(-1, 1, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateVertex(0, -1, 0);
    device.ImmediateEnd();
    // Setting the targets that are already active returns false: nothing was switched.
    EXPECT_FALSE(device.SetRenderTargets(color, depth, 0));
    // Null targets select the back buffer. This has to happen before the texture is drawn, because
    // sampling a texture that is also the render target is undefined in GL.
    ASSERT_TRUE(device.SetRenderTargets(nullptr, nullptr, 0));

    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    const std::vector<RGBA8Pixel> frame = DrawTexture(texture);
    // The texture is stretched over the 64 pixel wide screen, so x = 10 falls into its left half
    // and x = 50 into its right half.
    EXPECT_TRUE(PixelNear(At(frame, 10, 32), MakePixel(1, 0, 0, 1), 0)) << At(frame, 10, 32);
    EXPECT_TRUE(PixelNear(At(frame, 50, 32), MakePixel(0, 1, 0, 1), 0)) << At(frame, 50, 32);

    // Copying the screen back into the texture.
    const float blue[4] = {0, 0, 1, 1};
    device.Clear(kGfxClearColor, blue, 1, 0);
    device.GrabIntoRenderTexture(color, depth, 0, 0, 32, 32);
    // Drawing the texture clears the screen to grey first, so blue in this frame must come from
    // the texture and not from the earlier clear.
    const std::vector<RGBA8Pixel> grabbed = DrawTexture(texture);
    EXPECT_TRUE(PixelNear(At(grabbed, 10, 32), MakePixel(0, 0, 1, 1), 0)) << At(grabbed, 10, 32);

    // The sizes reported at creation are handed back here, so that the byte count in the
    // statistics returns to zero.
    device.DestroyRenderSurface(color, colorSize);
    device.DestroyRenderSurface(depth, depthSize);
    EXPECT_EQ(device.GetFrameStats().GetRenderTextureBytes(), 0);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLESTextureTest, DestroyingTheActiveRenderTextureSwitchesToTheBackBuffer)
{
    ScopedLogCapture capture;
    int colorSize = 0, depthSize = 0;
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16,
                                                                  kRTFormatARGB32, true, false, false, colorSize);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, depthSize);
    ASSERT_TRUE(Device().SetRenderTargets(color, depth, 0));
    Device().DestroyRenderSurface(color, colorSize);
    EXPECT_EQ(capture.CountContaining(
                  "RenderTexture warning: Destroying active render texture. Switching to main context."),
              1u);
    // Both records are checked: the device's idea of the active surface and, below, the
    // framebuffer GL has bound. They must agree, or later drawing would go to the wrong place.
    EXPECT_EQ(Device().GetActiveRenderColorSurface(), nullptr);
    // Starts at -1 so that the 0 expected below has to come from GL.
    GLint bound = -1;
    m_Gfx.GL().GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    Device().DestroyRenderSurface(depth, depthSize);
}

TEST_F(GLESTextureTest, RenderSurfacesTheDeviceCannotMakeAreRefused)
{
    // Starts at -1 so that the 0 checked after the first refusal must have been written by the
    // call.
    int size = -1;
    EXPECT_EQ(Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, kRTFormatARGB32, true, true, false,
                                                size),
              nullptr);
    EXPECT_EQ(size, 0);
    // No depth textures on this API.
    EXPECT_EQ(Device().CreateRenderDepthSurface(Device().CreateTextureID(), 16, 16, kDepthFormat16, true, false, size),
              nullptr);
    EXPECT_FALSE(gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth]);
    EXPECT_EQ(Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, kRTFormatARGBHalf, true, false,
                                                false, size),
              nullptr);
    // Switches off support for sizes that are not powers of two, which makes 100 x 100
    // unacceptable. The next fixture restores the global caps.
    gGraphicsCaps.hasNPOTRenderTexture = 0;
    EXPECT_EQ(Device().CreateRenderColorSurface(Device().CreateTextureID(), 100, 100, kRTFormatARGB32, false, false,
                                                false, size),
              nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(GLESTextureTest, IncompleteFramebufferIsDetectedAndDrawingStaysOnScreen)
{
    ScopedLogCapture capture;
    int colorSize = 0, depthSize = 0;
    // A colour surface whose texture is gone, without depth, leaves nothing to render into.
    const TextureID texture = Device().CreateTextureID();
    RenderSurfaceHandle color =
        Device().CreateRenderColorSurface(texture, 16, 16, kRTFormatARGB32, true, false, false, colorSize);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, kDepthFormatNone, true, false, depthSize);
    ASSERT_NE(color, nullptr);
    // The surface still refers to the deleted texture, so its framebuffer has no image to attach
    // and GL reports it as incomplete.
    Device().DeleteTexture(texture);
    EXPECT_FALSE(Device().SetRenderTargets(color, depth, 0));
    EXPECT_EQ(capture.CountContaining("framebuffer is incomplete"), 1u);
    EXPECT_EQ(Device().GetActiveRenderColorSurface(), nullptr);

    const float red[4] = {1, 0, 0, 1};
    Device().Clear(kGfxClearColor, red, 1, 0);
    // ReadPixel reads whichever framebuffer is bound, so red here shows that clearing and reading
    // both work after the failed switch.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(5, 5), MakePixel(1, 0, 0, 1), 0));
    Device().DestroyRenderSurface(color, colorSize);
    Device().DestroyRenderSurface(depth, depthSize);
}

TEST_F(GLESTextureTest, DeletedTexturesAreForgottenByTheUnits)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    const TextureID texture = Upload(pixel, 1, 1, kTexFormatRGBA32);
    EXPECT_TRUE(Device().IsTexture(texture));
    Device().DeleteTexture(texture);
    EXPECT_FALSE(Device().IsTexture(texture));
    // Binding the name again after deletion reaches GL instead of being taken as redundant.
    GLCallCounter counter(static_cast<GfxDeviceGLES&>(Device()).GetGL());
    // GL may hand out a deleted name again. If the device still took the name as bound, it would
    // skip this call and the unit would be left without the new texture.
    Device().SetTexture(0, texture, kTexDim2D);
    EXPECT_EQ(counter.Count("glBindTexture"), 1);
}

TEST_F(GLESTextureTest, UploadWithoutPixelsOnlyAllocates)
{
    // One format for each way an upload can go: as it is, rotated, converted and decompressed.
    // Each has to cope with a null source.
    const int formats[] = {kTexFormatRGBA32, kTexFormatARGB4444, kTexFormatARGB32, kTexFormatETC_RGB4};
    for (int format : formats)
    {
        SCOPED_TRACE(format);
        const TextureID texture = Device().CreateTextureID();
        // Four levels, 8 x 8 down to 1 x 1, are given storage without data. The sub-image update
        // with null data below must likewise pass without a GL error.
        Device().UploadTexture2D(texture, kTexDim2D, nullptr, 8, 8, format, 4, 0, 0, 0);
        EXPECT_TRUE(Device().IsTexture(texture));
        Device().UploadTextureSubData2D(texture, nullptr, 0, 0, 0, 4, 4, format);
        EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    }
}
