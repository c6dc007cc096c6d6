// The image toolkit: format size rules, conversion and scaling, padding, mip chains, pixel-block
// reads with their bounds checks, and block decoding.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// One ETC1 block (individual mode, no flip) whose two halves are solid (0x88, 0x44, 0x22) and
// (0x22, 0x44, 0x88) before modifiers; every pixel index 0 adds the small modifier 2 of table 0.
const uint8_t kEtcBlock[8] = {0x82, 0x44, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00};
// The same pixels decoded by hand: left half x < 2, right half x >= 2.
const uint32_t kEtcLeft = 0xFF24468Au;   // r 0x8A, g 0x46, b 0x24
const uint32_t kEtcRight = 0xFF8A4624u;  // r 0x24, g 0x46, b 0x8A
}  // namespace

TEST(TextureFormat, ImageSizesFollowTheBlockAndMinimumRules)
{
    struct Case
    {
        int w, h, format, bytes;
    } cases[] = {{2, 2, kTexFormatPVRTC_RGB4, 32}, {2, 2, kTexFormatPVRTC_RGB2, 32}, {1, 1, kTexFormatETC_RGB4, 8},
                 {5, 5, kTexFormatDXT1, 32},       {5, 5, kTexFormatDXT5, 64},       {3, 5, kTexFormatRGB24, 45},
                 {4, 4, kTexFormatARGBFloat, 256}};
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.w, c.h, c.format)) << c.w << "x" << c.h << " format " << c.format;
    EXPECT_EQ(9, CalculateMipMapCount(256, 64));
    EXPECT_EQ(28, CalculateImageMipMapSize(4, 1, kTexFormatRGBA32));
    EXPECT_EQ(16 + 8, CalculateMipMapOffset(4, 1, kTexFormatRGBA32, 2));
    EXPECT_EQ(128, NextPowerOfTwo(100));
    EXPECT_EQ(1, NextPowerOfTwo(0));
}

TEST(ImageBlit, ConvertsCopiesAndScales)
{
    // 2x2 RGBA32: red, green / blue, white (bottom row first).
    uint8_t source[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ImageRef src(2, 2, 8, kTexFormatRGBA32, source);

    Image argb(2, 2, kTexFormatARGB32);
    argb.BlitImage(src);
    EXPECT_EQ(0, std::memcmp(argb.GetImageData(), "\xFF\xFF\x00\x00", 4));

    Image point(4, 4, kTexFormatRGB24);
    point.BlitImage(src, ImageRef::kBlitPointScale);
    EXPECT_EQ(0, std::memcmp(point.GetImageData() + (3 * 4 + 3) * 3, "\xFF\xFF\xFF", 3));
    EXPECT_EQ(0, std::memcmp(point.GetImageData() + 1 * 3, "\xFF\x00\x00", 3));

    // Bilinear sampling between the bottom row's red and green: the second of four pixels is 3:1.
    Image smooth(4, 1, kTexFormatRGBA32);
    ImageRef bottomRow(2, 1, 8, kTexFormatRGBA32, source);
    smooth.BlitImage(bottomRow, ImageRef::kBlitBilinearScale);
    EXPECT_EQ(255, smooth.GetImageData()[0]);
    EXPECT_EQ(191, smooth.GetImageData()[4]);
    EXPECT_EQ(64, smooth.GetImageData()[5]);

    // Copy mode fills only the overlap.
    Image larger(3, 3, kTexFormatRGBA32);
    std::memset(larger.GetImageData(), 7, 36);
    larger.BlitImage(src);
    EXPECT_EQ(7, larger.GetImageData()[2 * 4]);
    EXPECT_EQ(0, larger.GetImageData()[4]);
}

TEST(ImageBlit, FloatImagesAreRefused)
{
    ScopedLogCapture log;
    std::vector<uint8_t> floats(4 * 16, 0), bytes(16, 9);
    ImageRef src(2, 2, 32, kTexFormatARGBFloat, floats.data());
    ImageRef dst(2, 2, 8, kTexFormatRGBA32, bytes.data());
    dst.BlitImage(src);
    EXPECT_TRUE(log.HasError("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(9, bytes[0]);
}

TEST(ImagePadding, BordersRepeatTheLastValidColumnAndRow)
{
    uint8_t pixels[4 * 3] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0};
    ImageRef image(4, 3, 4, kTexFormatAlpha8, pixels);
    PadImageBorder(image, 2, 2);
    const uint8_t expected[12] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(0, std::memcmp(expected, pixels, 12));

    // Compressed padding copies whole block rows and zeroes the rest.
    const uint8_t block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t padded[8 * 4];
    std::memset(padded, 0xEE, sizeof(padded));
    PadCompressedImage(kTexFormatETC_RGB4, block, 3, 3, padded, 8, 8, true);
    EXPECT_EQ(0, std::memcmp(block, padded, 8));
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ(0, padded[i]) << i;
}

TEST(ImageMipMaps, EachLevelAveragesTheOneAbove)
{
    // 2x2 alpha with 0, 100 / 200, 255, then room for the 1x1 level.
    uint8_t pixels[5] = {0, 100, 200, 255, 0};
    CreateMipMap(pixels, 2, 2, 1, kTexFormatAlpha8);
    EXPECT_NEAR((0 + 100 + 200 + 255) / 4.0, pixels[4], 1.0);
}

TEST(ImagePixelBlock, ReadsColoursRowByRowUpward)
{
    const uint8_t argb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    ColorRGBAf colors[2];
    ASSERT_TRUE(GetImagePixelBlock(argb, 2, 1, kTexFormatARGB32, 0, 0, 2, 1, colors));
    EXPECT_EQ(ColorRGBAf::FromBytes(20, 30, 40, 10), colors[0]);
    EXPECT_EQ(ColorRGBAf::FromBytes(60, 70, 80, 50), colors[1]);

    const uint8_t alpha[1] = {77};
    ASSERT_TRUE(GetImagePixelBlock(alpha, 1, 1, kTexFormatAlpha8, 0, 0, 1, 1, colors));
    EXPECT_EQ(ColorRGBAf::FromBytes(255, 255, 255, 77), colors[0]);
}

TEST(ImagePixelBlock, RectanglesOutsideTheImageAreRefusedWithoutOverflow)
{
    const uint8_t pixels[16] = {};
    ColorRGBAf colors[16];
    struct Case
    {
        int x, y, w, h;
        const char* message;
    } cases[] = {
        {-1, 0, 1, 5, "Texture rectangle is out of bounds (0 + 5 > 2)"},
        {-1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -3, 1, 1, "Texture rectangle is out of bounds (-3 < 0)"},
        {1, 0, 0x7FFFFFFF, 1, "Texture rectangle is out of bounds (1 + 2147483647 > 2)"},
        {0, 0, 0, 1, "Width and height must be positive"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(GetImagePixelBlock(pixels, 2, 2, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colors));
        EXPECT_TRUE(log.HasError(c.message)) << c.message;
        EXPECT_EQ(1u, log.Count()) << c.message;
    }
}

TEST(ImagePixelBlock, FormatsWithoutAReaderFailInsteadOfReturningGarbage)
{
    ScopedLogCapture log;
    ColorRGBAf color;
    EXPECT_FALSE(GetImagePixelBlock(kEtcBlock, 4, 4, kTexFormatETC_RGB4, 0, 0, 1, 1, &color));
    EXPECT_FALSE(GetImagePixelBlock(kEtcBlock, 4, 4, kTexFormatPVRTC_RGB4, 0, 0, 1, 1, &color));
    EXPECT_EQ(2u, log.CountContaining("Unsupported texture format"));

    // DXT1 with both end points pure red: every pixel reads red.
    const uint8_t dxt[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    ASSERT_TRUE(GetImagePixelBlock(dxt, 4, 4, kTexFormatDXT1, 1, 2, 1, 1, &color));
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), color);
}

TEST(ImageDecode, EtcBlocksDecodeByHandAndFillWholeBlocks)
{
    std::vector<uint32_t> pixels(16, 0);
    ASSERT_TRUE(DecompressETC(kTexFormatETC_RGB4, 4, 4, kEtcBlock, 4, 4, pixels.data()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(x < 2 ? kEtcLeft : kEtcRight, pixels[y * 4 + x]) << x << "," << y;

    // A 6x6 image is four blocks, decoded into an 8x8 buffer.
    uint8_t four[32];
    for (int i = 0; i < 4; ++i)
        std::memcpy(four + i * 8, kEtcBlock, 8);
    std::vector<uint32_t> big(64, 0);
    ASSERT_TRUE(DecompressETC(kTexFormatETC_RGB4, 6, 6, four, 8, 8, big.data()));
    EXPECT_EQ(kEtcRight, big[7 * 8 + 7]);
    EXPECT_EQ(kEtcLeft, big[7 * 8 + 4]);
    uint32_t untouched = 5;
    EXPECT_FALSE(DecompressETC(kTexFormatDXT1, 4, 4, kEtcBlock, 1, 1, &untouched));
    EXPECT_EQ(5u, untouched);
}
