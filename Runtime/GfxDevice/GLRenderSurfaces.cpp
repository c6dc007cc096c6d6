/*
 * Holds the checks and format tables used around creating render surfaces, plus the filling of
 * their record. Size and capabilities are tested before any storage exists; the GL error flags are
 * then cleared, storage is defined, and the flags are read again to learn whether it succeeded.
 * Apart from the global capabilities, the functions keep no state and work on the record or GL
 * bindings given.
 */
#include "Runtime/GfxDevice/GLRenderSurfaces.h"

#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

void InitRenderSurfaceGL(RenderSurfaceGL& surface, TextureID textureID, int width, int height, bool isPOT,
                         bool isColor, int format, bool isCube, bool mipMap)
{
    surface.textureID = textureID;
    surface.width = width;
    surface.height = height;
    surface.isPOT = isPOT;
    surface.isColor = isColor;
    surface.renderbuffer = 0;
    surface.format = format;
    surface.isCube = isCube;
    surface.mipMap = mipMap;
}

// A null surface gives false.
bool IsDepthColorSurface(const RenderSurfaceGL* surface)
{
    return surface && surface->isColor && IsDepthRenderTextureFormat(surface->format);
}

bool CanCreateRenderSurfaceGL(int width, int height, bool isPOT)
{
    if (!gGraphicsCaps.hasRenderToTexture || !(isPOT || gGraphicsCaps.hasNPOTRenderTexture))
        return false;
    const int maxSize = gGraphicsCaps.maxRenderTextureSize;
    if (width > 0 && height > 0 && width <= maxSize && height <= maxSize)
        return true;
    ErrorString(FormatString("RenderTexture: a surface of %d x %d cannot be made (sizes from 1 to %d)", width, height,
                             maxSize));
    return false;
}

void ClearGLErrors(GLFunctions& gl)
{
    // Each GetError call returns and clears one flag, and several may be pending. The limit of 16
    // ends the loop even if GL keeps reporting errors, as it may without a usable context.
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
}

bool DidGLTakeRenderSurfaceStorage(GLFunctions& gl, const char* surfaceKind)
{
    const GLenum error = gl.GetError();
    if (error == GL_NO_ERROR)
        return true;
    // Drops further pending flags, so they are not blamed on the next surface; only the first
    // error is logged.
    ClearGLErrors(gl);
    ErrorString(FormatString("RenderTexture: the %s surface was refused (GL error 0x%04X)", surfaceKind, unsigned(error)));
    return false;
}

int GetRenderTextureColorFormatGL(int format, GLenum& outFormat, GLenum& outType)
{
    // ARGB4444 and ARGB1555 keep this GL_RGBA and change just the type, while RGB565 replaces
    // both.
    outFormat = GL_RGBA;
    outType = GL_UNSIGNED_BYTE;
    switch (format)
    {
        case kRTFormatRGB565: outFormat = GL_RGB; outType = GL_UNSIGNED_SHORT_5_6_5; return 2;
        case kRTFormatARGB4444: outType = GL_UNSIGNED_SHORT_4_4_4_4; return 2;
        case kRTFormatARGB1555: outType = GL_UNSIGNED_SHORT_5_5_5_1; return 2;
        default: return 4;
    }
}

void SetRenderTextureSampling2D(GLFunctions& gl, GLenum filter)
{
    // The same filter serves both directions, and magnification accepts only GL_NEAREST or
    // GL_LINEAR, so minification never samples mip levels.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

RenderTextureFormat GetRenderTextureFormatOfRenderbuffer(GLint internalFormat)
{
    // The OES names of ES 1.1 have the same values as the core ones.
    switch (internalFormat)
    {
        case GL_RGBA4: return kRTFormatARGB4444;
        case GL_RGB5_A1: return kRTFormatARGB1555;
        case GL_RGB565: return kRTFormatRGB565;
        default: return kRTFormatARGB32;
    }
}
