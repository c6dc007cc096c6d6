#pragma once
// The render surface record of the OpenGL ES 1.1 device: a colour or depth surface behind a RenderSurfaceHandle.

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint textureID;  // 0 when the surface has no texture
    int width;
    int height;
    bool isPOT;
    bool isColor;
    GLuint renderbuffer;  // 0 when none
    int format;           // render-texture format (colour) or depth-buffer format (depth)
    bool isCube;
    bool mipMap;
};
