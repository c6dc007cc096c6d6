/*
 * Moves pixels between client memory and OpenGL ES textures or the frame. The three upload paths
 * first ask ChooseUploadFormat what the context will be given, then bind the texture on unit 0 and
 * set tight row packing. Each level passes through PrepareUploadLevel before GL receives it, so
 * sizes that step through the source follow the source format while the GL calls follow the upload
 * format. Whole levels of 2D and cube textures share UploadLevel; sub-rectangles call GL directly.
 * Readback goes the other way, through a temporary RGBA buffer that is then converted into the
 * image.
 */
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GLReadback.h"
#include "Runtime/GfxDevice/GLTextures.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Uploads one prepared level; false when the upload format has no GL format.
bool UploadLevel(GLFunctions& gl, GLenum target, int glLevel, int width, int height, int uploadFormat,
                 bool uploadCompressed, const uint8_t* data)
{
    // A zero field in the row means GL has no such format. The compressed branch tests
    // internalFormat, because glCompressedTexImage2D takes no format or type; the other branch
    // tests format.
    const TextureFormatGL row = GetTextureFormatRowGL(uploadFormat);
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

// The longest text is 22 characters, 10 digits and the exclamation mark, so 64 bytes hold it with
// its terminator.
void ReportMissingFormat(int uploadFormat)
{
    char message[64];
    std::snprintf(message, sizeof(message), "Format not supported: %u!", unsigned(uploadFormat));
    ErrorString(message);
}
}  // namespace

int GetCompressedImageSizeGLES20(int format, int width, int height)
{
    // Rounds partial 4x4 blocks up: a 5x5 level takes 2 * 2 = 4 blocks, 32 bytes at 8 per block,
    // and a 1x1 mip still takes a whole block.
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
        // PVRTC levels have a minimum stored size, 16x8 pixels at 2 bits and 8x8 at 4 bits. A 4x4
        // level therefore takes 32 bytes in either: (16 * 8 * 2 + 7) / 8 or (8 * 8 * 4 + 7) / 8.
        return (std::max(width, 16) * std::max(height, 8) * 2 + 7) / 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max(width, 8) * std::max(height, 8) * 4 + 7) / 8;
    default:
        return CalculateImageSize(width, height, format);
    }
}

bool UploadTexture2DGLES20(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension,
                           const uint8_t* srcData, int width, int height, int format, int mipCount, int skipMipLevels)
{
    if (!CheckTextureUpload2D(dimension, width, height, format, VEMTA_FILE_IDENTIFIER, __LINE__))
        return false;
    if (!srcData || mipCount <= 0)
        return false;

    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDim2D);
    // Without this, GL's default alignment of 4 would read a 9-byte row of three RGB pixels as 12
    // bytes and skew the rows after it.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Clamped so that the smallest level is never skipped: with 3 mips and 5 to skip, skip becomes
    // 2 and the last level is still a candidate. Negative values count as 0.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    std::vector<uint8_t> scratch;
    const uint8_t* source = srcData;
    int levelWidth = width, levelHeight = height;
    // Uploaded levels are numbered from 0 without gaps: a level left out (skipped, or larger than the context
    // takes) must not leave a hole, or the texture is incomplete and samples black.
    int glLevel = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // With a limit of 2048 and nothing skipped, a 4096x4096 source leaves out its first level,
        // and the 2048x2048 one becomes GL level 0.
        const bool tooLarge = levelWidth > gGraphicsCaps.maxTextureSize || levelHeight > gGraphicsCaps.maxTextureSize;
        if (level >= skip && !tooLarge)
        {
            const uint8_t* prepared =
                PrepareUploadLevel(source, levelWidth, levelHeight, format, uploadFormat, decompress, scratch);
            if (!UploadLevel(gl, GL_TEXTURE_2D, glLevel, levelWidth, levelHeight, uploadFormat, uploadCompressed,
                             prepared))
            {
                ReportMissingFormat(uploadFormat);
                return false;
            }
            ++glLevel;
        }
        // Advances for left-out levels too, since their data is still in the source. The step uses
        // the source format, not uploadFormat, because a converted level may differ in size.
        source += CalculateImageSize(levelWidth, levelHeight, format);
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    // Mipmapped sampling otherwise expects a chain down to 1x1. An 8x8 texture given 2 levels gets
    // a maximum level of 1 and is complete without the 2x2 and 1x1 levels.
    if (gGraphicsCaps.hasMipMaxLevel && glLevel > 0)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, glLevel - 1);
    return true;
}

// Replaces part of a level that must already have storage. mipLevel goes to GL unchanged, so it
// counts levels as GL holds them: after an upload that skipped one, GL level 0 holds source level
// 1.
void UploadTextureSubData2DGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int mipLevel,
                                  int x, int y, int width, int height, int format)
{
    if (!srcData || width <= 0 || height <= 0)
        return;
    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    if (uploadCompressed || decompress)
        return;  // compressed data has no sub-rectangles here
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    // The decompress argument can be false because formats needing it have already returned above.
    const uint8_t* prepared = PrepareUploadLevel(srcData, width, height, format, uploadFormat, false, scratch);
    const TextureFormatGL row = GetTextureFormatRowGL(uploadFormat);
    if (!row.format)
    {
        ReportMissingFormat(uploadFormat);
        return;
    }
    gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, prepared);
}

void UploadTextureCubeGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int faceDataSize,
                             int size, int format, int mipCount)
{
    if (!srcData || size <= 0 || mipCount <= 0)
        return;
    bool uploadCompressed = false, decompress = false;
    const int uploadFormat = ChooseUploadFormat(format, uploadCompressed, decompress);
    GLFunctions& gl = device.GL();
    device.SetTexture(0, texture, kTexDimCUBE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> scratch;
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts at its own multiple of faceDataSize, wherever the previous face's mips
        // ended. The cast widens the product before it can overflow an int.
        const uint8_t* source = srcData + size_t(face) * faceDataSize;
        int levelSize = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const uint8_t* prepared =
                PrepareUploadLevel(source, levelSize, levelSize, format, uploadFormat, decompress, scratch);
            // The six cube face targets are consecutive GL enum values, so face 0 is +X, 1 is -X,
            // and so on to 5 for -Z.
            if (!UploadLevel(gl, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, levelSize, levelSize, uploadFormat,
                             uploadCompressed, prepared))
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
    // A pixel size of zero marks an image format that readback cannot write, so it is refused
    // before GL is touched.
    if (!GetReadbackPixelSize(image.GetFormat()) || !image.GetImageData())
        return false;
    if (!ClipReadbackRect(image, left, bottom, width, height, destX, destY))
        return false;

    // Read RGBA rows and copy them into the image.
    GLFunctions& gl = device.GL();
    // Keeps rows at exactly width * 4 bytes, as the buffer below is sized. Under an alignment of
    // 8, a 3-pixel row would take 16 bytes instead of 12 and GL would write past the end.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    gl.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    CopyReadPixelsIntoImage(pixels.data(), kTexFormatRGBA32, width, height, image,
                            GetReadbackDestination(image, destX, destY));
    return true;
}
