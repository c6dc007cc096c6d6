/*
 * Answers size questions about pixel formats with pure arithmetic on width, height and format
 * number. CalculateImageSize gives the bytes of one level; the mip functions add up those levels,
 * halving each side down to one, to get offsets and whole-chain sizes.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

int GetBytesFromTextureFormat(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return 1;
        case kTexFormatARGB4444: return 2;
        case kTexFormatRGB24: return 3;
        case kTexFormatRGBA32: return 4;
        case kTexFormatARGB32: return 4;
        case kTexFormatARGBFloat: return 16;
        case kTexFormatRGB565: return 2;
        case kTexFormatRGB24Alt: return 3;
        case kTexFormatAlpha16: return 2;
        // Compressed formats land here, having no whole number of bytes per pixel.
        default: return 0;
    }
}

int GetRowBytesFromWidthAndFormat(int width, int format)
{
    return width * GetBytesFromTextureFormat(format);
}

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 12) || (format >= 30 && format <= 34);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 34);
}

bool IsDepthRenderTextureFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

int CalculateImageSize(int width, int height, int format, int depth)
{
    // Sides round up to whole 4 x 4 blocks: 5 x 5 takes 4 blocks, so 32 bytes in DXT1.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
        case kTexFormatDXT1: return blocks * 8 * depth;
        case kTexFormatDXT3:
        case kTexFormatDXT5: return blocks * 16 * depth;
        case kTexFormatPVRTC_RGB4:
        // Small levels are stored as 8 x 8: a 4 x 4 one still takes 32 bytes.
        case kTexFormatPVRTC_RGBA4: return (std::max(width, 8) * std::max(height, 8) * 4 + 7) / 8;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2: return (std::max(width, 16) * std::max(height, 8) * 2 + 7) / 8;
        case kTexFormatETC_RGB4: return (std::max(width, 4) * std::max(height, 4) * 4 + 7) / 8;
        default: return width * GetBytesFromTextureFormat(format) * height;
    }
}

int HighestBit(unsigned value)
{
    int bit = 0;
    while (value > 1)
    {
        value >>= 1;
        ++bit;
    }
    return bit;
}

bool IsPowerOfTwo(unsigned value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    int power = 1;
    // The second test stops the shift before it overflows a signed int.
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

int CalculateMipMapCount(int width, int height, int depth)
{
    // The longest side decides: 300 x 200 gives 8 + 1 = 9 levels.
    return HighestBit(unsigned(std::max(width, std::max(height, std::max(depth, 0))))) + 1;
}

int CalculateMipMapOffset(int width, int height, int format, int level)
{
    int offset = 0;
    for (int i = 0; i < level; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined.
        const int shift = std::min(i, 31);
        // For 8 x 2 at one byte per pixel, level 2 starts at 16 + 4 = 20.
        offset += CalculateImageSize(std::max(1, width >> shift), std::max(1, height >> shift), format, 1);
    }
    return offset;
}

int CalculateImageMipMapSize(int width, int height, int format)
{
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount(width, height, 1));
}
