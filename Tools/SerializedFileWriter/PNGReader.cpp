/*
 * Decodes a PNG held in memory through libpng's simplified API, which converts whatever pixel
 * layout the file has to 8-bit RGBA.
 */
#include "Tools/SerializedFileWriter/PNGReader.h"

#include <png.h>

#include <cstring>

bool DecodePNG(const std::uint8_t* data, std::size_t size, RGBAImageData& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
    {
        error = std::string("not a PNG image: ") + png.message;
        return false;
    }
    // Set between the two reads, because both the buffer size below and the conversion in the
    // finishing read follow from it.
    png.format = PNG_FORMAT_RGBA;
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
    {
        error = std::string("the PNG image cannot be decoded: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}
