// PNG encoding of engine images: the decoded file has the image's size, channels and pixels with
// the image's bottom row as the file's last row; other formats and empty images are refused.

#include "Runtime/Graphics/ImagePNG.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Tests/PNGTestDecoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A pixel value unique to (x, y, channel).
uint8_t PatternValue(int x, int y, int channel)
{
    // The sum wraps at 256: (3, 5, 3) gives 21 + 155 + 201 + 1 = 378, stored as 122. Neighbouring
    // columns differ by 7, rows by 31 and channels by 67, so flipped rows or swapped channels show
    // up as mismatches.
    return uint8_t(x * 7 + y * 31 + channel * 67 + 1);
}

struct EncodeCase
{
    const char* label;
    int format;
    int channels;
    int width;
    int height;
    int rowPadding; // extra bytes at the end of every row
};

// Googletest finds this overload through the parameter's namespace and prints the label instead of
// the struct's raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.label;
}

class ImagePNGEncodeTest : public ::testing::TestWithParam<EncodeCase>
{
};
}

TEST_P(ImagePNGEncodeTest, DecodesToTheSamePixelsWithTheBottomRowLast)
{
    const EncodeCase& c = GetParam();
    const int rowBytes = c.width * c.channels + c.rowPadding;
    // Padding bytes keep the 0xEE fill, so an encoder that took them for pixels would produce
    // mismatches.
    std::vector<uint8_t> pixels(size_t(rowBytes) * c.height, 0xEE);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            for (int ch = 0; ch < c.channels; ++ch)
                pixels[size_t(y) * rowBytes + x * c.channels + ch] = PatternValue(x, y, ch);
    ImageRef image(c.width, c.height, rowBytes, c.format, pixels.data());

    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(image, png));
    DecodedPNG decoded = DecodePNG(png);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(c.width, decoded.width);
    EXPECT_EQ(c.height, decoded.height);
    EXPECT_EQ(c.channels, decoded.channels);

    int mismatches = 0;
    for (int y = 0; y < c.height; ++y)
    {
        // Image row 0 is the bottom one, so with height 3 it must come back as decoded row 2.
        const int rowFromTop = c.height - 1 - y;
        for (int x = 0; x < c.width; ++x)
        {
            const uint8_t* p = decoded.Pixel(x, rowFromTop);
            for (int ch = 0; ch < 4; ++ch)
            {
                // Four channels are compared even for RGB files, where the decoder has to supply
                // an alpha of 255.
                const uint8_t expected = ch < c.channels ? PatternValue(x, y, ch) : 255;
                // The counter rises only for differing values. The first five are reported in
                // detail, while the check after the loops covers the full count.
                if (p[ch] != expected && mismatches++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << int(p[ch])
                                  << " instead of " << int(expected);
            }
        }
    }
    EXPECT_EQ(0, mismatches);
}

// The padded case has rows of 3 * 3 + 3 = 12 bytes, which tells the row stride apart from the
// pixel width. Labels become test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Formats, ImagePNGEncodeTest,
                         ::testing::Values(EncodeCase{"rgb", kTexFormatRGB24, 3, 5, 3, 0},
                                           EncodeCase{"rgba", kTexFormatRGBA32, 4, 4, 6, 0},
                                           EncodeCase{"rgbPaddedRows", kTexFormatRGB24, 3, 3, 4, 3},
                                           EncodeCase{"onePixel", kTexFormatRGBA32, 4, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.label; });

// Each case encodes a single pixel whose expected colour was worked out by hand. Alpha8 becomes
// white with the stored alpha. ARGB32 bytes 10 20 30 40 are alpha first, so RGBA reads 20 30 40
// 10. The RGB565 bytes form 0x001F, full blue, and the file has no alpha channel. The ARGB4444
// bytes form 0x4321, where each nibble is doubled: red 3 becomes 0x33.
TEST(ImagePNGEncode, OtherFormatsGoThroughAnEightBitCopy)
{
    struct Case
    {
        int format;
        int bytesPerPixel;
        int channels;
        uint8_t expected[4];
    } cases[] = {{kTexFormatAlpha8, 1, 4, {255, 255, 255, 0x40}},
                 {kTexFormatARGB32, 4, 4, {0x20, 0x30, 0x40, 0x10}},
                 {kTexFormatRGB565, 2, 3, {0, 0, 255, 255}},
                 {kTexFormatARGB4444, 2, 4, {0x33, 0x22, 0x11, 0x44}}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(16, 0);
        if (c.format == kTexFormatAlpha8)
            pixels[0] = 0x40;
        else if (c.format == kTexFormatARGB32)
            pixels.assign({0x10, 0x20, 0x30, 0x40});
        else if (c.format == kTexFormatRGB565)
            pixels.assign({0x1F, 0x00});
        else
            pixels.assign({0x21, 0x43});
        ImageRef image(1, 1, c.bytesPerPixel, c.format, pixels.data());
        std::vector<uint8_t> png;
        ASSERT_TRUE(ConvertImageToPNGBuffer(image, png)) << c.format;
        DecodedPNG decoded = DecodePNG(png);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(c.channels, decoded.channels) << c.format;
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(c.expected[ch], decoded.Pixel(0, 0)[ch]) << c.format << " channel " << ch;
    }
}

TEST(ImagePNGEncode, RefusesFloatImagesAndImagesWithoutPixels)
{
    std::vector<uint8_t> pixels(64, 0);
    // Starts with content so that the check below proves a refused call empties the buffer.
    std::vector<uint8_t> png{1, 2, 3};
    ImageRef floats(2, 2, 32, kTexFormatARGBFloat, pixels.data());
    EXPECT_FALSE(ConvertImageToPNGBuffer(floats, png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageRef(), png));
    // Four RGB24 pixels need 12 bytes but the row has 8, so the encoder has to refuse before
    // libpng reads across rows.
    ImageRef shortRows(4, 2, 8, kTexFormatRGB24, pixels.data());
    EXPECT_FALSE(ConvertImageToPNGBuffer(shortRows, png));
}
