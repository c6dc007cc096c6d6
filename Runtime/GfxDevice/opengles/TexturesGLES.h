#pragma once
// Texture format decisions of the OpenGL ES 1.1 device: which format a texture is uploaded in and the GL
// triplet of each engine texture format.

#include "Runtime/GfxDevice/GLFunctions.h"

// The format a texture is uploaded in: the format itself when GL takes it, else its fallback (RGBA32 by
// default); compressed formats GL cannot take are decompressed.
int ChooseUploadFormat(int format, bool& outUploadCompressed, bool& outDecompress);
// False for formats without a GL form on this device.
bool GetTextureFormatGL(int format, GLenum& outInternalFormat, GLenum& outFormat, GLenum& outType);
