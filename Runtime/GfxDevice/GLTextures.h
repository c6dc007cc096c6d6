#pragma once
// Texture logic shared by the OpenGL ES devices: the GL triplet of each engine texture format, which
// format a texture is uploaded in, the ARGB4444 nibble rotation GL needs, and sampling parameters.

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One row of the format table. No GL internal format: the format cannot be uploaded as it is and goes up
// as its fallback (RGBA32 when the fallback is 0).
struct TextureFormatGL
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    int fallback;
};

TextureFormatGL GetTextureFormatRowGL(int format);
// What both devices check before a 2D upload: the dimension, a known format and a positive size (the
// scratch buffers are sized from it). Each refusal is logged as an error of the device's source file.
bool CheckTextureUpload2D(TextureDimension dimension, int width, int height, int format, const char* sourceFile,
                          int line);
// The table row's triplet; false for formats without a GL form.
bool GetTextureFormatGL(int format, GLenum& outInternalFormat, GLenum& outFormat, GLenum& outType);
// The format a texture is uploaded in: the format itself when GL takes it, else its fallback; compressed
// formats GL cannot take are decompressed (with a console warning naming the compressed family).
int ChooseUploadFormat(int format, bool& outUploadCompressed, bool& outDecompress);
// ARGB nibbles to RGBA nibbles: each 16-bit pixel rotated left by four bits.
void RotateARGB4444(const uint8_t* src, uint8_t* dst, int pixelCount);
// The bytes of one level (or sub-rectangle) of a texture as GL takes them in the upload format: decompressed
// (ETC and DXT decoded; other formats a cleared image, never leftover memory), converted with the image
// blitter, or ARGB4444 rotated, into scratch; otherwise data itself (also when data is null).
const uint8_t* PrepareUploadLevel(const uint8_t* data, int width, int height, int format, int uploadFormat,
                                  bool decompress, std::vector<uint8_t>& scratch);
// Wrap, magnification and minification filters and anisotropy (when the caps have it) of the texture
// bound at target. False when the wrap mode has no GL form; clamp-to-edge is set then.
bool SetTextureSamplingGL(GLFunctions& gl, GLenum target, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, bool hasMipMap);
