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
        const int rowFromTop = c.height - 1 - y;
        for (int x = 0; x < c.width; ++x)
        {
            const uint8_t* p = decoded.Pixel(x, rowFromTop);
            for (int ch = 0; ch < 4; ++ch)
            {
                const uint8_t expected = ch < c.channels ? PatternValue(x, y, ch) : 255;
                if (p[ch] != expected && mismatches++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << int(p[ch])
                                  << " instead of " << int(expected);
            }
        }
    }
    EXPECT_EQ(0, mismatches);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImagePNGEncodeTest,
                         ::testing::Values(EncodeCase{"rgb", kTexFormatRGB24, 3, 5, 3, 0},
                                           EncodeCase{"rgba", kTexFormatRGBA32, 4, 4, 6, 0},
                                           EncodeCase{"rgbPaddedRows", kTexFormatRGB24, 3, 3, 4, 3},
                                           EncodeCase{"onePixel", kTexFormatRGBA32, 4, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.label; });

TEST(ImagePNGEncode, RefusesOtherFormatsAndImagesWithoutPixels)
{
    std::vector<uint8_t> pixels(64, 0);
    std::vector<uint8_t> png{1, 2, 3};

    ImageRef alpha(4, 4, 4, kTexFormatAlpha8, pixels.data());
    EXPECT_FALSE(ConvertImageToPNGBuffer(alpha, png));
    EXPECT_TRUE(png.empty());

    png.assign(3, 1);
    ImageRef argb(2, 2, 8, kTexFormatARGB32, pixels.data());
    EXPECT_FALSE(ConvertImageToPNGBuffer(argb, png));
    EXPECT_TRUE(png.empty());

    EXPECT_FALSE(ConvertImageToPNGBuffer(ImageRef(), png));
    ImageRef shortRows(4, 2, 8, kTexFormatRGB24, pixels.data());
    EXPECT_FALSE(ConvertImageToPNGBuffer(shortRows, png));
}
