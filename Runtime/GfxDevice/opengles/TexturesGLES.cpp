/*
 * Moves pixels between engine image memory and OpenGL ES 1.1 textures or the current framebuffer.
 * Whole mip chains and sub-rectangles go through the same choice of upload format and the same
 * level conversion, then to GL on texture unit 0; cube and 3D uploads only log an error. Both 2D
 * uploads call ForgetWhiteTexture first, as the old contents no longer count. Readback runs the
 * other way, directly into the image when the layouts match and through a temporary buffer when
 * they do not.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GLReadback.h"
#include "Runtime/GfxDevice/GLTextures.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void LogFormatNotSupported(int format)
{
    char message[64];
    std::snprintf(message, sizeof(message), "Format not supported: %d!", format);
    ErrorString(message);
}
}  // namespace

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int width,
                                    int height, int format, int mipCount, uint32_t uploadFlags, int skipMipLevels,
                                    int usage)
{
    ForgetWhiteTexture(texture);
    if (!CheckTextureUpload2D(dimension, width, height, format, VEMTA_FILE_IDENTIFIER, __LINE__))
        return;
    bool uploadCompressed, decompress;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    GLenum internalFormat, glFormat, glType;
    const bool hasGLFormat = GetTextureFormatGL(uploadFormat, internalFormat, glFormat, glType);

    SetTexture(0, texture, kTexDim2D);
    // Rows are tightly packed: a 3-pixel RGB24 row is 9 bytes, while GL's default alignment of 4
    // would step 12.
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    mipCount = std::max(mipCount, 1);
    // At least the last level is kept: with 3 levels and 5 to skip, skip becomes 2 and the
    // smallest level is uploaded.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    const int maxSize = std::max(gGraphicsCaps.maxTextureSize, 1);
    const int highestLevel = int(std::log(double(maxSize)) / std::log(2.0));

    // Levels are renumbered from the first one uploaded (skipped and oversized ones leave no gap), so the
    // uploaded chain is complete and samples its colour.
    std::vector<uint8_t> scratch;
    const uint8_t* source = srcData;
    int levelWidth = width, levelHeight = height;
    int glLevel = 0;
    bool complete = true;
    for (int level = 0; level < mipCount; ++level)
    {
        const int sourceSize = CalculateImageSize(levelWidth, levelHeight, format);
        // With a limit of 2048, a 4096-wide chain fails this test at level 0, and its 2048-wide
        // level 1 goes to GL as level 0.
        const bool upload = level >= skip && levelWidth <= maxSize && levelHeight <= maxSize;
        if (upload)
        {
            // Without pixels GL only allocates the level.
            const uint8_t* data =
                PrepareUploadLevel(source, levelWidth, levelHeight, format, uploadFormat, decompress, scratch);

            if (glLevel <= highestLevel)
            {
                if (!hasGLFormat)
                {
                    LogFormatNotSupported(uploadFormat);
                    // A format without a GL form fails on the first level to upload, so one
                    // message is logged and the m_WhiteTextures step below is skipped.
                    complete = false;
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
        // Advances over skipped levels too, by the size in the source format, because the data
        // holds the full chain. A null source stays null, so that each level is only allocated.
        if (source)
            source += sourceSize;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }

    // Tells GL where the renumbered chain ends, so that a shortened one still counts as complete;
    // 10 uploaded levels give 9.
    if (gGraphicsCaps.hasMipMaxLevel)
        m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, std::max(glLevel - 1, 0));
    if (complete && m_WhiteTextures.Uploaded(texture, srcData, width, height, format, mipCount))
        ResetCombinerCache(nullptr);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int mipLevel, int x, int y,
                                           int width, int height, int format)
{
    ForgetWhiteTexture(texture);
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
    // TexSubImage2D takes only uncompressed pixels, so a format that stays compressed on upload is
    // refused, while one that is decompressed first passes.
    if (!GetTextureFormatGL(uploadFormat, internalFormat, glFormat, glType) || uploadCompressed)
    {
        LogFormatNotSupported(uploadFormat);
        return;
    }
    SetTexture(0, texture, kTexDim2D);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    std::vector<uint8_t> converted;
    const uint8_t* data = PrepareUploadLevel(srcData, width, height, format, uploadFormat, decompress, converted);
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

// Returns false only when the image's format or memory cannot be used; a rectangle clipped to
// nothing counts as success with no pixels written.
bool GfxDeviceGLES::ReadbackImage(ImageRef& image, int left, int bottom, int width, int height, int destX, int destY)
{
    const int pixelSize = GetReadbackPixelSize(image.GetFormat());
    GLenum directFormat = 0;
    const GLenum directType = GL_UNSIGNED_BYTE;
    switch (image.GetFormat())
    {
        case kTexFormatAlpha8: directFormat = GL_ALPHA; break;
        case kTexFormatRGB24: directFormat = GL_RGB; break;
        case kTexFormatRGBA32: directFormat = GL_RGBA; break;
        default: break;
    }
    if (!pixelSize || !image.GetImageData())
        return false;
    if (!ClipReadbackRect(image, left, bottom, width, height, destX, destY))
        return true;

    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    int readFormat = kTexFormatRGBA32;
    GLenum glFormat = GL_RGBA;
    // OpenGL ES guarantees RGBA with unsigned bytes for reading, plus one pair chosen by the
    // implementation. An alpha or RGB image is read in its own format only if that pair matches;
    // otherwise RGBA is read and converted.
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
    uint8_t* destination = GetReadbackDestination(image, destX, destY);
    // ReadPixels writes packed rows, so a direct read needs image rows exactly as long as the
    // rectangle's. An RGBA32 image with 1024-byte rows qualifies at width 256, but at width 100 a
    // packed row is 400 bytes and the pixels go through the buffer.
    if (readFormat == image.GetFormat() && image.GetRowBytes() == width * pixelSize)
    {
        m_GL.ReadPixels(left, bottom, width, height, glFormat, GL_UNSIGNED_BYTE, destination);
        return true;
    }
    std::vector<uint8_t> pixels(size_t(width) * height * GetReadbackPixelSize(readFormat));
    m_GL.ReadPixels(left, bottom, width, height, glFormat, GL_UNSIGNED_BYTE, pixels.data());
    CopyReadPixelsIntoImage(pixels.data(), readFormat, width, height, image, destination);
    return true;
}
