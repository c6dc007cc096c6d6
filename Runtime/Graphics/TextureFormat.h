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
int CalculateImageSize(int width, int height, int format, int depth = 1);
int CalculateMipMapCount(int width, int height, int depth = 1);
