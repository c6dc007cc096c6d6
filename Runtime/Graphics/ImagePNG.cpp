#include "Runtime/Graphics/ImagePNG.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <png.h>

#include <cstring>

namespace
{
bool EncodeRGBOrRGBA(const ImageRef& image, std::vector<uint8_t>& buffer)
{
    const int format = image.GetFormat();
    const int channels = format == kTexFormatRGB24 ? 3 : 4;
    if (image.GetRowBytes() < image.GetWidth() * channels)
        return false;

    png_image png;
    auto describe = [&png, &image, format]() {
        std::memset(&png, 0, sizeof(png));
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.GetWidth());
        png.height = static_cast<png_uint_32>(image.GetHeight());
        png.format = format == kTexFormatRGB24 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    };

    // A negative stride makes libpng start at the last row in memory: the top row comes first.
    // (The stride counts components, which are bytes here.)
    const png_int_32 rowStride = -static_cast<png_int_32>(image.GetRowBytes());
    png_alloc_size_t size = 0;
    describe();
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.GetImageData(), rowStride, nullptr) || size == 0)
    {
        png_image_free(&png);
        return false;
    }
    buffer.resize(size);
    describe();
    if (!png_image_write_to_memory(&png, buffer.data(), &size, 0, image.GetImageData(), rowStride, nullptr))
    {
        png_image_free(&png);
        buffer.clear();
        return false;
    }
    buffer.resize(size);
    return true;
}
}  // namespace

bool ConvertImageToPNGBuffer(const ImageRef& image, std::vector<uint8_t>& buffer)
{
    buffer.clear();
    const int format = image.GetFormat();
    if (image.GetImageData() == nullptr || format == kTexFormatARGBFloat)
        return false;
    if (format == kTexFormatRGB24 || format == kTexFormatRGBA32)
        return EncodeRGBOrRGBA(image, buffer);
    // Other formats go through an 8-bit copy: RGB for formats without alpha, RGBA for the rest.
    const int target = (format == kTexFormatRGB565 || format == kTexFormatRGB24Alt) ? kTexFormatRGB24 : kTexFormatRGBA32;
    Image converted(image.GetWidth(), image.GetHeight(), target);
    converted.BlitImage(image);
    return EncodeRGBOrRGBA(converted, buffer);
}
