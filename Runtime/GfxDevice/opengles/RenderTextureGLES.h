#pragma once
// The render surface record of the OpenGL ES 1.1 device: a colour or depth surface behind a RenderSurfaceHandle.

#include "Runtime/GfxDevice/GLRenderSurfaces.h"

struct RenderSurfaceGLES : RenderSurfaceGL
{
};
