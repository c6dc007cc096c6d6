/*
 * Brings pixels of the current GL target into memory and places them in part of an image. Clipping
 * has to come first, since the address calculation takes destX and destY as non-negative and
 * inside the image. The pixel size lookup serves both the address and the row copy.
 */
#include "Runtime/GfxDevice/GLReadback.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

int GetReadbackPixelSize(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return 1;
        case kTexFormatRGB24: return 3;
        case kTexFormatRGBA32:
        case kTexFormatARGB32: return 4;
        default: return 0;
    }
}

bool ClipReadbackRect(const ImageRef& image, int& left, int& bottom, int& width, int& height, int& destX,
                      int& destY)
{
    // With left 10, width 20 and destX -5, left becomes 15, width 15 and destX 0.
    if (destX < 0)
    {
        left -= destX;
        width += destX;
        destX = 0;
    }
    if (destY < 0)
    {
        bottom -= destY;
        height += destY;
        destY = 0;
    }
    // A destination past the edge gives zero or less here, which the return reports as false.
    width = std::min(width, image.GetWidth() - destX);
    height = std::min(height, image.GetHeight() - destY);
    return width > 0 && height > 0;
}

uint8_t* GetReadbackDestination(const ImageRef& image, int destX, int destY)
{
    return image.GetImageData() + size_t(destY) * image.GetRowBytes() +
           size_t(destX) * GetReadbackPixelSize(image.GetFormat());
}

void CopyReadPixelsIntoImage(const uint8_t* pixels, int readFormat, int width, int height, ImageRef& image,
                             uint8_t* destination)
{
    const int readPixelSize = GetReadbackPixelSize(readFormat);
    if (readFormat == image.GetFormat())
    {
        // The image's rows may be longer than the rectangle.
        for (int row = 0; row < height; ++row)
            std::memcpy(destination + size_t(row) * image.GetRowBytes(), pixels + size_t(row) * width * readPixelSize,
                        size_t(width) * readPixelSize);
        return;
    }
    ImageRef src(width, height, width * readPixelSize, readFormat, const_cast<uint8_t*>(pixels));
    // Uses the whole image's row stride, so converted rows land below each other inside the larger
    // image.
    ImageRef dst(width, height, image.GetRowBytes(), image.GetFormat(), destination);
    dst.BlitImage(src);
}

void ReadPixelsRGBA32(GLFunctions& gl, int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // A pack alignment of 8 would pad RGBA rows of odd width; 1 keeps them tightly packed.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
}
