#pragma once
// Texture pixel formats (numbers stored in assets) and their size rules.

enum TextureFormat
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatRGB24Alt = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatCount = 35
};

int GetBytesFromTextureFormat(int format);
int GetRowBytesFromWidthAndFormat(int width, int format);
bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
// Render-texture formats 1 (depth) and 3 (shadow map).
bool IsDepthRenderTextureFormat(int renderTextureFormat);
// Bytes of one level (compressed formats by their block or minimum-size rules).
int CalculateImageSize(int width, int height, int format, int depth = 1);
// HighestBit(max(width, height, depth)) + 1.
int CalculateMipMapCount(int width, int height, int depth = 1);
// Bytes of the levels before the given one.
int CalculateMipMapOffset(int width, int height, int format, int level);
// Bytes of the whole mip chain.
int CalculateImageMipMapSize(int width, int height, int format);

// Index of the highest set bit (0 for 0 and 1).
int HighestBit(unsigned value);
bool IsPowerOfTwo(unsigned value);
// The smallest power of two at or above value (1 for 0); saturates at 2^30.
int NextPowerOfTwo(int value);
