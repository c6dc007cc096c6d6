#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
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
    int fallback;  // 0 = RGBA32
};

const TextureFormatGL kNoFormat = {0, 0, 0, 0};

TextureFormatGL GetFormatRow(int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
        case kTexFormatARGB4444: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
        case kTexFormatRGB24: return {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 0};
        case kTexFormatRGBA32: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 0};
        case kTexFormatARGB32: return {0, 0, 0, kTexFormatRGBA32};
        case kTexFormatARGBFloat: return {0, 0, 0, kTexFormatRGBA32};
        case kTexFormatRGB565: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
        case kTexFormatRGB24Alt: return {0, 0, 0, kTexFormatRGB24};
        case kTexFormatAlpha16: return {0, 0, 0, kTexFormatAlpha8};
        case kTexFormatDXT1: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, 0};
        case kTexFormatDXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 0};
        case kTexFormatDXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 0};
        case kTexFormatPVRTC_RGB2: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0};
        case kTexFormatPVRTC_RGBA2: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0};
        case kTexFormatPVRTC_RGB4: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0};
        case kTexFormatPVRTC_RGBA4: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0};
        default: return kNoFormat;
    }
}

// ARGB nibbles to RGBA nibbles: each 16-bit pixel rotated left by four bits.
void RotateARGB4444(const uint8_t* src, uint8_t* dst, int pixels)
{
    for (int i = 0; i < pixels; ++i)
    {
        uint16_t value;
        std::memcpy(&value, src + i * 2, 2);
        value = uint16_t((value << 4) | (value >> 12));
        std::memcpy(dst + i * 2, &value, 2);
    }
}

void LogFormatNotSupported(int format)
{
    char message[64];
    std::snprintf(message, sizeof(message), "Format not supported: %d!", format);
    ErrorString(message);
}
}  // namespace

bool GetTextureFormatGL(int format, GLenum& outInternalFormat, GLenum& outFormat, GLenum& outType)
{
    const TextureFormatGL row = GetFormatRow(format);
    outInternalFormat = row.internalFormat;
    outFormat = row.format;
    outType = row.type;
    return row.internalFormat != 0;
}

int ChooseUploadFormat(int format, bool& outUploadCompressed, bool& outDecompress)
{
    outUploadCompressed = IsCompressedTextureFormat(format);
    outDecompress = false;
    const TextureFormatGL row = GetFormatRow(format);
    if (row.internalFormat && format >= 0 && format < kTextureFormatTableSize &&
        gGraphicsCaps.textureFormatSupported[format])
        return format;
    if (outUploadCompressed)
    {
        outUploadCompressed = false;
        outDecompress = true;
        if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == kTexFormatETC_RGB4)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    }
    return row.fallback ? row.fallback : kTexFormatRGBA32;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width,
                                    int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                    int usage)
{
    if (dimension != kTexDim2D)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Incorrect texture dimension! (dimension = %d)", int(dimension));
        ErrorString(message);
        return;
    }
    if (!IsValidTextureFormat(format))
    {
        LogFormatNotSupported(format);
        return;
    }
    bool uploadCompressed, decompress;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    GLenum internalFormat, glFormat, glType;
    const bool hasGLFormat = GetTextureFormatGL(uploadFormat, internalFormat, glFormat, glType);

    SetTexture(0, texture, kTexDim2D);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    mipCount = std::max(mipCount, 1);
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    const int maxSize = std::max(gGraphicsCaps.maxTextureSize, 1);
    const int highestLevel = int(std::log(double(maxSize)) / std::log(2.0));

    // Levels are renumbered from the first one uploaded (skipped and oversized ones leave no gap), so the
    // uploaded chain is complete and samples its colour.
    std::vector<uint8_t> scratch;
    const uint8_t* source = srcData;
    int levelWidth = width, levelHeight = height;
    int glLevel = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        const int sourceSize = CalculateImageSize(levelWidth, levelHeight, format);
        const bool upload = level >= skip && levelWidth <= maxSize && levelHeight <= maxSize;
        if (upload)
        {
            const uint8_t* data = source;
            if (!source)
            {
                // No pixels: GL only allocates the level.
            }
            else if (decompress)
            {
                const size_t bytes =
                    size_t(CalculateImageSize(std::max(levelWidth, 4), std::max(levelHeight, 4), uploadFormat));
                if (scratch.size() < bytes)
                    scratch.resize(bytes);
                uint32_t* pixels = reinterpret_cast<uint32_t*>(scratch.data());
                // Decoders write RGBA32 bytes directly; PVRTC has none and gets a blank image, never
                // leftover memory.
                const bool decoded =
                    DecompressETC(format, levelWidth, levelHeight, source, levelWidth, levelHeight, pixels) ||
                    DecompressDXT(format, levelWidth, levelHeight, source, levelWidth, levelHeight, pixels);
                if (!decoded)
                    std::fill(scratch.begin(), scratch.end(), 0);
                data = scratch.data();
            }
            else if (uploadFormat != format)
            {
                const size_t bytes = size_t(CalculateImageSize(levelWidth, levelHeight, uploadFormat));
                if (scratch.size() < bytes)
                    scratch.resize(bytes, 0);
                ImageRef src(levelWidth, levelHeight, GetRowBytesFromWidthAndFormat(levelWidth, format), format,
                             const_cast<uint8_t*>(source));
                ImageRef dst(levelWidth, levelHeight, GetRowBytesFromWidthAndFormat(levelWidth, uploadFormat),
                             uploadFormat, scratch.data());
                dst.BlitImage(src);
                data = scratch.data();
            }
            else if (format == kTexFormatARGB4444)
            {
                const size_t bytes = size_t(levelWidth) * levelHeight * 2;
                if (scratch.size() < bytes)
                    scratch.resize(bytes);
                RotateARGB4444(source, scratch.data(), levelWidth * levelHeight);
                data = scratch.data();
            }

            if (glLevel <= highestLevel)
            {
                if (!hasGLFormat)
                {
                    LogFormatNotSupported(uploadFormat);
                    break;
                }
                if (uploadCompressed)
                    m_GL.CompressedTexImage2D(GL_TEXTURE_2D, glLevel, internalFormat, levelWidth, levelHeight, 0,
                                              CalculateImageSize(levelWidth, levelHeight, uploadFormat), data);
                else
                    m_GL.TexImage2D(GL_TEXTURE_2D, glLevel, GLint(internalFormat), levelWidth, levelHeight, 0,
                                    glFormat, glType, data);
                ++glLevel;
            }
        }
        if (source)
            source += sourceSize;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }

    if (gGraphicsCaps.hasMipMaxLevel)
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, std::max(glLevel - 1, 0));
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y,
                                           int width, int height, int format)
{
    if (!srcData || width <= 0 || height <= 0)
        return;
    if (!IsValidTextureFormat(format))
    {
        LogFormatNotSupported(format);
        return;
    }
    bool uploadCompressed, decompress;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    GLenum internalFormat, glFormat, glType;
    if (!GetTextureFormatGL(uploadFormat, internalFormat, glFormat, glType) || uploadCompressed)
    {
        LogFormatNotSupported(uploadFormat);
        return;
    }
    SetTexture(0, texture, kTexDim2D);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    std::vector<uint8_t> converted;
    const uint8_t* data = srcData;
    if (decompress)
    {
        converted.assign(size_t(std::max(width, 4)) * std::max(height, 4) * 4, 0);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(converted.data());
        if (!DecompressETC(format, width, height, srcData, width, height, pixels))
            DecompressDXT(format, width, height, srcData, width, height, pixels);
        data = converted.data();
    }
    else if (uploadFormat != format)
    {
        converted.assign(size_t(CalculateImageSize(width, height, uploadFormat)), 0);
        ImageRef src(width, height, GetRowBytesFromWidthAndFormat(width, format), format, const_cast<uint8_t*>(srcData));
        ImageRef dst(width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), uploadFormat, converted.data());
        dst.BlitImage(src);
        data = converted.data();
    }
    else if (format == kTexFormatARGB4444)
    {
        converted.resize(size_t(width) * height * 2);
        RotateARGB4444(srcData, converted.data(), width * height);
        data = converted.data();
    }
    m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, glType, data);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* srcData, int faceDataSize, int size,
                                      int format, int mipCount)
{
    ErrorString("Cube textures are not supported by OpenGLES!");
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* srcData, int width, int height, int depth,
                                    int format, int mipCount, uint32_t uploadFlags)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

bool GfxDeviceGLES::ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX, int destY)
{
    int pixelSize;
    GLenum directFormat = 0, directType = GL_UNSIGNED_BYTE;
    switch (image.GetFormat())
    {
        case kTexFormatAlpha8: pixelSize = 1; directFormat = GL_ALPHA; break;
        case kTexFormatRGB24: pixelSize = 3; directFormat = GL_RGB; break;
        case kTexFormatRGBA32: pixelSize = 4; directFormat = GL_RGBA; break;
        case kTexFormatARGB32: pixelSize = 4; break;
        default: return false;
    }
    if (!image.GetImageData())
        return false;

    // Keep the rectangle inside the destination image.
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
        return true;

    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    int readFormat = kTexFormatRGBA32;
    GLenum glFormat = GL_RGBA;
    if (image.GetFormat() != kTexFormatRGBA32 && directFormat)
    {
        GLint implementationFormat = 0, implementationType = 0;
        m_GL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES, &implementationFormat);
        m_GL.GetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES, &implementationType);
        if (GLenum(implementationFormat) == directFormat && GLenum(implementationType) == directType)
        {
            readFormat = image.GetFormat();
            glFormat = directFormat;
        }
    }
    const int readPixelSize = readFormat == kTexFormatRGBA32 ? 4 : pixelSize;
    uint8_t* destination = image.GetImageData() + size_t(destY) * image.GetRowBytes() + size_t(destX) * pixelSize;
    if (readFormat == image.GetFormat() && image.GetRowBytes() == width * pixelSize)
    {
        m_GL.ReadPixels(left, bottom, width, height, glFormat, GL_UNSIGNED_BYTE, destination);
        return true;
    }
    std::vector<uint8_t> pixels(size_t(width) * height * readPixelSize);
    m_GL.ReadPixels(left, bottom, width, height, glFormat, GL_UNSIGNED_BYTE, pixels.data());
    ImageRef src(width, height, width * readPixelSize, readFormat, pixels.data());
    ImageRef dst(width, height, image.GetRowBytes(), image.GetFormat(), destination);
    dst.BlitImage(src);
    return true;
}
