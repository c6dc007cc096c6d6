#pragma once
// Capability probing shared by the OpenGL ES devices (the context must be current): the extension list on
// the console, anisotropic filtering and the texture formats the context names.

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"

// Prints the context's extension string (or the failure to get it) and a line break.
void PrintGLExtensions(GLFunctions& gl);
// hasAnisoFilter and maxAnisoLevel (1 without the extension, else the context's limit, at least 1).
void ProbeAnisotropyGL(GLFunctions& gl, GfxCapabilities& caps);
// textureFormatSupported for the formats whose support depends on extensions: the compressed families
// (DXT, PVRTC, ETC) as the context names them, and never the formats 5, 8 and 9.
void ProbeTextureFormatExtensionsGL(GLFunctions& gl, GfxCapabilities& caps);
