#pragma once
// Texture upload and frame readback of the OpenGL ES 2.0 device: 2D textures with their mip chains, cube
// maps, sub-rectangles, with conversion or software decompression of formats the context cannot take
// (the format table and upload-format choice are in GLTextures.h).

#include <cstdint>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES20;
class ImageRef;

// Bytes of one compressed level as glCompressedTexImage2D takes it (DXT3 has the DXT5 block size).
int GetCompressedImageSizeGLES20(int format, int width, int height);

// Returns whether every level given was uploaded.
bool UploadTexture2DGLES20(GfxDeviceGLES20& device, TextureID texture, TextureDimension dimension,
                           const uint8_t* srcData, int width, int height, int format, int mipCount, int skipMipLevels);
void UploadTextureSubData2DGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int mipLevel,
                                  int x, int y, int width, int height, int format);
void UploadTextureCubeGLES20(GfxDeviceGLES20& device, TextureID texture, const uint8_t* srcData, int faceDataSize,
                             int size, int format, int mipCount);
// Reads the current target into a rectangle of the image, clipped to the image.
bool ReadbackImageGLES20(GfxDeviceGLES20& device, ImageRef& image, int left, int bottom, int width, int height,
                         int destX, int destY);
