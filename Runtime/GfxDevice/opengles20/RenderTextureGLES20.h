#pragma once
// Render surfaces of the OpenGL ES 2.0 device: colour and depth surfaces (2D and cube colour surfaces),
// binding them through the device's framebuffer object, grabbing the screen into them.

#include "Runtime/GfxDevice/GLRenderSurfaces.h"

class GfxDeviceGLES20;

struct RenderSurfaceGLES20 : RenderSurfaceGL
{
    bool packedDepthStencil;  // depth and stencil in one 24/8 buffer
};

// Forgets the active surfaces and the back buffer's framebuffer name (a new context).
void ResetRenderSurfaceStateGLES20();

RenderSurfaceHandle CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, TextureID textureID, int width,
                                                   int height, RenderTextureFormat format, bool isPOT, bool isCube,
                                                   bool mipMap, int& outSizeBytes);
RenderSurfaceHandle CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, TextureID textureID, int width,
                                                   int height, DepthBufferFormat depthFormat, bool isPOT,
                                                   bool shadowMap, int& outSizeBytes);
void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle& surface);
// True when the targets changed. An incomplete framebuffer is reported and the back buffer is used instead.
bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle colorSurface,
                            RenderSurfaceHandle depthSurface, int face);
RenderSurfaceHandle GetActiveRenderColorSurfaceGLES20();
RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES20();
// False while a depth-format colour surface is active.
bool IsColorWriteAllowedGLES20();
void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle colorSurface,
                                 RenderSurfaceHandle depthSurface, int x, int y, int width, int height);
RenderTextureFormat GetDefaultRTFormatGLES20();
