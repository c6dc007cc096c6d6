#include "Runtime/GfxDevice/GLRenderSurfaces.h"

#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Graphics/TextureFormat.h"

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

bool IsDepthColorSurface(const RenderSurfaceGL* surface)
{
    return surface && surface->isColor && IsDepthRenderTextureFormat(surface->format);
}

bool CanCreateRenderSurfaceGL(bool isPOT)
{
    return gGraphicsCaps.hasRenderToTexture && (isPOT || gGraphicsCaps.hasNPOTRenderTexture);
}

int GetRenderTextureColorFormatGL(int format, GLenum& outFormat, GLenum& outType)
{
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
