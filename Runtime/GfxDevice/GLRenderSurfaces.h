#pragma once
// Render-surface pieces shared by the OpenGL ES devices: the surface record, the GL form of colour
// render-texture formats, the sampling set-up of a render texture and the back buffer's format.
// Binding surfaces stays with each device (different framebuffer entry points and attachments).

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A colour or depth surface behind a RenderSurfaceHandle.
struct RenderSurfaceGL : RenderSurfaceBase
{
    TextureID textureID;  // 0 when the surface has no texture
    int width;
    int height;
    bool isPOT;
    bool isColor;
    GLuint renderbuffer;  // 0 when none
    int format;           // render-texture format (colour) or depth-buffer format (depth)
    bool isCube;
    bool mipMap;
};

// Fills the record for a new surface without storage yet (no renderbuffer).
void InitRenderSurfaceGL(RenderSurfaceGL& surface, TextureID textureID, int width, int height, bool isPOT,
                         bool isColor, int format, bool isCube, bool mipMap);
// A colour surface whose render-texture format is a depth format (it takes no colour writes).
bool IsDepthColorSurface(const RenderSurfaceGL* surface);
// Whether a surface of this size may be made: the capabilities allow its kind of size (refused silently
// otherwise), and both sides lie within 1..maxRenderTextureSize (refused with an error otherwise).
bool CanCreateRenderSurfaceGL(int width, int height, bool isPOT);
// Storage is defined between these two: the first drops errors of earlier calls, the second answers
// whether GL took the storage and logs the refusal (naming the surface kind) when it did not.
void ClearGLErrors(GLFunctions& gl);
bool DidGLTakeRenderSurfaceStorage(GLFunctions& gl, const char* surfaceKind);
// GL format and type of level 0 of a colour render texture; returns the bytes per pixel.
int GetRenderTextureColorFormatGL(int format, GLenum& outFormat, GLenum& outType);
// Filtering and clamp-to-edge wrapping of the bound 2D render texture.
void SetRenderTextureSampling2D(GLFunctions& gl, GLenum filter);
// The render-texture format of a renderbuffer internal format (ARGB32 for any other).
RenderTextureFormat GetRenderTextureFormatOfRenderbuffer(GLint internalFormat);
