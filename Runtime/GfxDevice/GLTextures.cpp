/*
 * Turns an engine texture format into what OpenGL ES takes, and prepares pixel data and sampling
 * state to match. The format table is the base: ChooseUploadFormat joins its row with the caps to
 * pick an upload format, and PrepareUploadLevel then needs that answer, the decompress flag and
 * the original format to produce the bytes. Changed bytes live in the caller's scratch vector, so
 * the returned pointer lasts only until that vector is next changed. Nothing is remembered between
 * calls; the answers follow whatever gGraphicsCaps holds at the time.
 */
#include "Runtime/GfxDevice/GLTextures.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// The tests form one chain, so only the first failure is logged: a texture that is not 2D and also
// 0 x 0 is refused for its dimension.
bool CheckTextureUpload2D(TextureDimension dimension, int width, int height, int format, const char* sourceFile,
                          int line)
{
    std::string refusal;
    if (dimension != kTexDim2D)
        refusal = FormatString("Incorrect texture dimension! (dimension = %d)", int(dimension));
    else if (!IsValidTextureFormat(format))
        refusal = FormatString("Format not supported: %d!", format);
    else if (width <= 0 || height <= 0)
        refusal = FormatString("Texture upload refused: %d x %d is not a texture size", width, height);
    if (refusal.empty())
        return true;
    DebugStringToFile(refusal, 0, sourceFile, line, kLogModeError);
    return false;
}

TextureFormatGL GetTextureFormatRowGL(int format)
{
    // Uncompressed rows fill the whole triplet. Compressed rows give just the internal format,
    // because glCompressedTexImage2D takes no format or type. Rows that start with 0 name a
    // fallback instead.
    switch (format)
    {
        case kTexFormatAlpha8: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
        // GL reads red from the top four bits of this type, so the data must go through
        // RotateARGB4444 first.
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
        // Formats without a row, kTexFormatETC_RGB4 among them, get zeros, so ChooseUploadFormat
        // answers RGBA32 for them whatever the caps say.
        default: return {0, 0, 0, 0};
    }
}

bool GetTextureFormatGL(int format, GLenum& outInternalFormat, GLenum& outFormat, GLenum& outType)
{
    const TextureFormatGL row = GetTextureFormatRowGL(format);
    outInternalFormat = row.internalFormat;
    outFormat = row.format;
    outType = row.type;
    return row.internalFormat != 0;
}

int ChooseUploadFormat(int format, bool& outUploadCompressed, bool& outDecompress)
{
    outUploadCompressed = IsCompressedTextureFormat(format);
    outDecompress = false;
    const TextureFormatGL row = GetTextureFormatRowGL(format);
    // The range tests come first so that a format such as -1 or 35 does not index outside the caps
    // array.
    const bool supported =
        format >= 0 && format < kTextureFormatTableSize && gGraphicsCaps.textureFormatSupported[format];
    if (row.internalFormat && supported)
        return format;
    if (outUploadCompressed)
    {
        // Decoded pixels are no longer compressed, so the caller must take the ordinary upload
        // path.
        outUploadCompressed = false;
        outDecompress = true;
        if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == kTexFormatETC_RGB4)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    }
    // Alpha16 becomes Alpha8 through its fallback. An unsupported RGB565 or DXT1 has fallback 0
    // and becomes RGBA32, which for DXT1 matches the four-byte pixels PrepareUploadLevel decodes
    // into.
    return row.fallback ? row.fallback : kTexFormatRGBA32;
}

void RotateARGB4444(const uint8_t* src, uint8_t* dst, int pixelCount)
{
    for (int i = 0; i < pixelCount; ++i)
    {
        uint16_t pixel;
        std::memcpy(&pixel, src + i * 2, 2);
        // The top nibble wraps round to the bottom: 0xF123 shifts to 0xF1230, gains 0xF, and the
        // cast keeps 0x123F.
        pixel = uint16_t((pixel << 4) | (pixel >> 12));
        std::memcpy(dst + i * 2, &pixel, 2);
    }
}

const uint8_t* PrepareUploadLevel(const uint8_t* data, int width, int height, int format, int uploadFormat,
                                  bool decompress, std::vector<uint8_t>& scratch)
{
    if (!data)
        return nullptr;
    if (decompress)
    {
        // ETC and DXT store blocks of 4 x 4 pixels, so a 2 x 1 level still gets room for a whole
        // block, 4 * 4 * 4 = 64 bytes.
        scratch.assign(size_t(std::max(width, 4)) * std::max(height, 4) * 4, 0);
        uint32_t* pixels = reinterpret_cast<uint32_t*>(scratch.data());
        // A false answer from the ETC decoder passes the same data on to the DXT decoder.
        if (!DecompressETC(format, width, height, data, width, height, pixels))
            DecompressDXT(format, width, height, data, width, height, pixels);
        return scratch.data();
    }
    if (uploadFormat != format)
    {
        const int dstRowBytes = GetRowBytesFromWidthAndFormat(width, uploadFormat);
        scratch.assign(size_t(dstRowBytes) * height, 0);
        // The source row size comes from width and format alone, so the rows in data must follow
        // each other with no extra padding. The const_cast is needed because ImageRef takes a
        // mutable pointer.
        ImageRef src(width, height, GetRowBytesFromWidthAndFormat(width, format), format, const_cast<uint8_t*>(data));
        ImageRef dst(width, height, dstRowBytes, uploadFormat, scratch.data());
        dst.BlitImage(src);
        return scratch.data();
    }
    // Reached when the format goes up under its own name, so this is the one such format whose
    // bits still need reordering.
    if (format == kTexFormatARGB4444)
    {
        scratch.resize(size_t(width) * height * 2);
        RotateARGB4444(data, scratch.data(), width * height);
        return scratch.data();
    }
    return data;
}

bool SetTextureSamplingGL(GLFunctions& gl, GLenum target, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap)
{
    if (gGraphicsCaps.hasAnisoFilter)
        gl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                         float(std::max(1, std::min(anisoLevel, gGraphicsCaps.maxAnisoLevel))));

    GLenum wrapGL = GL_CLAMP_TO_EDGE;
    if (wrap == kTexWrapRepeat)
        wrapGL = GL_REPEAT;
    gl.TexParameteri(target, GL_TEXTURE_WRAP_S, wrapGL);
    gl.TexParameteri(target, GL_TEXTURE_WRAP_T, wrapGL);

    gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR);
    GLenum minFilter;
    // Mipmap filters are used only with a mip chain, since GL treats a texture lacking its levels
    // as incomplete under them. Bilinear picks the nearest level; trilinear blends two.
    if (hasMipMap)
        minFilter = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
                    : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                   : GL_LINEAR_MIPMAP_LINEAR;
    else
        minFilter = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    return wrap == kTexWrapRepeat || wrap == kTexWrapClamp;
}
