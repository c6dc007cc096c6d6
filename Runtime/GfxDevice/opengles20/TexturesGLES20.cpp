#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct TextureFormatGL
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int fallback;  // 0: RGBA32
};

TextureFormatGL GetFormatRow(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case kTexFormatARGB4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case kTexFormatRGB24:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0};
    case kTexFormatRGBA32:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case kTexFormatARGB32:
    case kTexFormatARGBFloat:
        return {0, 0, 0, kTexFormatRGBA32};
    case kTexFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case kTexFormatRGB24Alt:
        return {0, 0, 0, kTexFormatRGB24};
    case kTexFormatAlpha16:
        return {0, 0, 0, kTexFormatAlpha8};
    case kTexFormatDXT1:
        return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0};
    case kTexFormatDXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0};
    case kTexFormatDXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0};
    case kTexFormatPVRTC_RGB2:
        return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case kTexFormatPVRTC_RGBA2:
        return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0};
    case kTexFormatPVRTC_RGB4:
        return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0};
    case kTexFormatPVRTC_RGBA4:
        return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0};
    default:
        return {0, 0, 0, 0};
    }
}

bool IsPVRTC(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsDXT(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// ARGB nibbles to RGBA nibbles.
void RotateARGB4444(const uint8_t* src, uint8_t* dst, int pixelCount)
{
    for (int i = 0; i < pixelCount; ++i)
    {
        uint16_t pixel;
        std::memcpy(&pixel, src + i * 2, 2);
        pixel = uint16_t((pixel << 4) | (pixel >> 12));
        std::memcpy(dst + i * 2, &pixel, 2);
    }
}

// One level prepared for GL: the bytes to hand over and how.
struct PreparedLevel
{
    const uint8_t* data;
    int size;
};

// Decompresses, converts or rotates one level into scratch as the upload format needs; data otherwise.
PreparedLevel PrepareLevel(const uint8_t* data, int width, int height, int format, int uploadFormat,
                           bool decompress, std::vector<uint8_t>& scratch)
{
    PreparedLevel level{data, 0};
    if (decompress)
    {
        // ETC and DXT are decoded; formats without a decoder upload a cleared image, never stale memory.
        const size_t bytes = size_t(std::max(width, 4)) * std::max(height, 4) * 4;
        scratch.assign(bytes, 0);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(scratch.data());
        if (format == kTexFormatETC_RGB4)
            DecompressETC(format, width, height, data, width, height, pixels);
        else if (IsDXT(format))
            DecompressDXT(format, width, height, data, width, height, pixels);
        level.data = scratch.data();
        level.size = CalculateImageSize(width, height, uploadFormat);
    }
    else if (uploadFormat != format)
    {
        const int dstRowBytes = GetRowBytesFromWidthAndFormat(width, uploadFormat);
        scratch.assign(size_t(dstRowBytes) * height, 0);
        ImageRef src(width, height, GetRowBytesFromWidthAndFormat(width, format), format, const_cast<uint8_t*>(data));
        ImageRef dst(width, height, dstRowBytes, uploadFormat, scratch.data());
        dst.BlitImage(src);
        level.data = scratch.data();
        level.size = int(scratch.size());
    }
    else if (format == kTexFormatARGB4444)
    {
        scratch.resize(size_t(width) * height * 2);
        RotateARGB4444(data, scratch.data(), width * height);
        level.data = scratch.data();
        level.size = int(scratch.size());
    }
    return level;
}

// Uploads one prepared level; false when the upload format has no GL format.
bool UploadLevel(GLFunctions& gl, GLenum target, int glLevel, int width, int height, int uploadFormat,
                 bool uploadCompressed, const uint8_t* data)
{
    const TextureFormatGL row = GetFormatRow(uploadFormat);
    if (uploadCompressed)
    {
        if (!row.internalFormat)
            return false;
        gl.CompressedTexImage2D(target, glLevel, row.internalFormat, width, height, 0,
                                GetCompressedImageSizeGLES20(uploadFormat, width, height), data);
        return true;
    }
    if (!row.format)
        return false;
    gl.TexImage2D(target, glLevel, GLint(row.internalFormat), width, height, 0, row.format, row.type, data);
    return true;
}

void ReportMissingFormat(int uploadFormat)
{
    char message[64];
    std::snprintf(message, sizeof(message), "Format not supported: %u!", unsigned(uploadFormat));
    ErrorString(message);
}
}  // namespace

int ChooseUploadFormatGLES20(int format, bool& outUploadCompressed, bool& outDecompress)
{
    outUploadCompressed = IsCompressedTextureFormat(format);
    outDecompress = false;
    const TextureFormatGL row = GetFormatRow(format);
    const bool supported = format >= 0 && format < kTextureFormatTableSize && gGraphicsCaps.textureFormatSupported[format];
    if (row.internalFormat && supported)
        return format;
    if (outUploadCompressed)
    {
        outUploadCompressed = false;
        outDecompress = true;
        if (IsPVRTC(format))
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (IsDXT(format))
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == kTexFormatETC_RGB4)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    }
    return row.fallback ? row.fallback : kTexFormatRGBA32;
}

bool GetTextureFormatGLES20(int format, GLenum& outInternalFormat, GLenum& outFormat, GLenum& outType)
{
    const TextureFormatGL row = GetFormatRow(format);
    outInternalFormat = row.internalFormat;
    outFormat = row.format;
    outType = row.type;
    return row.internalFormat != 0;
}

int GetCompressedImageSizeGLES20(int format, int width, int height)
{
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
        return blocks * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
        return blocks * 16;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max(width, 16) * std::max(height, 8) * 2 + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max(width, 8) * std::max(height, 8) * 4 + 7) / 8;
    default:
        return CalculateImageSize(width, height, format);
    }
}

void UploadTexture2DGLES20(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension,
                           const uint8_t* srcData, int width, int height, int format, int mipCount, int skipMipLevels)
{
    if (dimension != kTexDim2D)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Incorrect texture dimension! (dimension = %d)", int(dimension));
        ErrorString(message);
        return;
    }
    if (!srcData || width <= 0 || height <= 0 || mipCount <= 0)
        return;

    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES20(format, uploadCompressed, decompress);
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    std::vector<uint8_t> scratch;
    const uint8_t* source = srcData;
    int levelWidth = width, levelHeight = height;
    // Uploaded levels are numbered from 0 without gaps: a level left out (skipped, or larger than the context
    // takes) must not leave a hole, or the texture is incomplete and samples black.
    int glLevel = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const bool tooLarge = levelWidth > gGraphicsCaps.maxTextureSize || levelHeight > gGraphicsCaps.maxTextureSize;
        if (level >= skip && !tooLarge)
        {
            const PreparedLevel prepared =
                PrepareLevel(source, levelWidth, levelHeight, format, uploadFormat, decompress, scratch);
            if (!UploadLevel(gl, GL_TEXTURE_2D, glLevel, levelWidth, levelHeight, uploadFormat, uploadCompressed,
                             prepared.data))
            {
                ReportMissingFormat(uploadFormat);
                return;
            }
            ++glLevel;
        }
        source += CalculateImageSize(levelWidth, levelHeight, format);
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    if (gGraphicsCaps.hasMipMaxLevel && glLevel > 0)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, glLevel - 1);
}

void UploadTextureSubData2DGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int mipLevel,
                                  int x, int y, int width, int height, int format)
{
    if (!srcData || width <= 0 || height <= 0)
        return;
    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES20(format, uploadCompressed, decompress);
    if (uploadCompressed || decompress)
        return;  // compressed data has no sub-rectangles here
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    const PreparedLevel prepared = PrepareLevel(srcData, width, height, format, uploadFormat, false, scratch);
    const TextureFormatGL row = GetFormatRow(uploadFormat);
    if (!row.format)
    {
        ReportMissingFormat(uploadFormat);
        return;
    }
    gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, prepared.data);
}

void UploadTextureCubeGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int faceDataSize,
                             int size, int format, int mipCount)
{
    if (!srcData || size <= 0 || mipCount <= 0)
        return;
    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES20(format, uploadCompressed, decompress);
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDimCUBE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* source = srcData + size_t(face) * faceDataSize;
        int levelSize = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const PreparedLevel prepared =
                PrepareLevel(source, levelSize, levelSize, format, uploadFormat, decompress, scratch);
            if (!UploadLevel(gl, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, levelSize, levelSize, uploadFormat,
                             uploadCompressed, prepared.data))
            {
                ReportMissingFormat(uploadFormat);
                return;
            }
            source += CalculateImageSize(levelSize, levelSize, format);
            levelSize = std::max(levelSize / 2, 1);
        }
    }
}

bool ReadbackImageGLES20(GfxDeviceGLES20& device, ImageRef& image, int left, int bottom, int width, int height,
                         int destX, int destY)
{
    const int format = image.GetFormat();
    int pixelSize;
    switch (format)
    {
    case kTexFormatAlpha8:
        pixelSize = 1;
        break;
    case kTexFormatRGB24:
        pixelSize = 3;
        break;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        pixelSize = 4;
        break;
    default:
        return false;
    }
    if (!image.GetImageData())
        return false;

    // Keep the rectangle inside the image.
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
    width = std::min(width, image.GetWidth() - destX);
    height = std::min(height, image.GetHeight() - destY);
    if (width <= 0 || height <= 0)
        return false;

    // Read RGBA rows and copy them into the image row by row (its rows may be longer than the rectangle).
    GLFunctions& gl = device.GL();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    uint8_t* dest = image.GetImageData() + size_t(destY) * image.GetRowBytes() + size_t(destX) * pixelSize;
    if (format == kTexFormatRGBA32)
    {
        for (int row = 0; row < height; ++row)
            std::memcpy(dest + size_t(row) * image.GetRowBytes(), pixels.data() + size_t(row) * width * 4,
                        size_t(width) * 4);
        return true;
    }
    ImageRef src(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    ImageRef dst(width, height, image.GetRowBytes(), format, dest);
    dst.BlitImage(src);
    return true;
}
