/*
 * Decodes a PNG in two steps: an entry point zeroes a png_image, sets its version and reads the
 * header, then a shared finisher converts the pixels to RGBA and frees the image. If the header
 * cannot be read, the caller gets a default result with ok false.
 */
#pragma once
// Test support: reads PNG bytes or files back through libpng, top row first, as RGBA pixels.

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DecodedPNG
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int channels = 0;               // of the file: 3 RGB, 4 RGBA
    std::vector<uint8_t> rgba;      // width * height * 4, the top row first

    const uint8_t* Pixel(int x, int rowFromTop) const { return &rgba[(size_t(rowFromTop) * width + x) * 4]; }
};

inline DecodedPNG FinishPNGDecode(png_image& image)
{
    DecodedPNG result;
    result.width = int(image.width);
    result.height = int(image.height);
    // Taken before the format is overwritten below, or an RGB file would report 4 channels.
    result.channels = int(PNG_IMAGE_PIXEL_CHANNELS(image.format));
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(size_t(result.width) * result.height * 4);
    // A row stride of 0 means tightly packed rows, which the index sum in Pixel relies on.
    result.ok = png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return result;
}

inline DecodedPNG DecodePNG(const std::vector<uint8_t>& bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return DecodedPNG();
    return FinishPNGDecode(image);
}

inline DecodedPNG DecodePNGFile(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return DecodedPNG();
    return FinishPNGDecode(image);
}
