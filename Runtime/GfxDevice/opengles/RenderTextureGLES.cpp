/*
 * Creates, binds and frees the colour and depth surfaces the device can draw into instead of the
 * screen. The create calls allocate GL storage and return a heap record; SetRenderTargets attaches
 * a pair of records to one shared framebuffer object or goes back to the default framebuffer. The
 * active pair is held in m_ActiveColorSurface and m_ActiveDepthSurface, which other methods here
 * consult, so a surface has to leave those fields before its record is deleted.
 */
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"

#include <algorithm>
#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

void GfxDeviceGLES::EnsureFramebuffer()
{
    // The name is generated on first use and then kept, since one framebuffer object serves the
    // render textures and only its attachments change.
    if (!m_State.framebuffer && gGraphicsCaps.hasRenderToTexture)
        m_GL.GenFramebuffersOES(1, &m_State.framebuffer);
}

bool GfxDeviceGLES::IsColorWriteAllowed() const
{
    // No active colour surface, as when drawing to the screen, counts as writable; only a colour
    // surface in a depth format turns colour writes off.
    return !m_ActiveColorSurface || !IsDepthRenderTextureFormat(m_ActiveColorSurface->format);
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(TextureID textureID, int width, int height,
                                                            RenderTextureFormat format, bool isPOT, bool isCube,
                                                            bool mipMap, int& outSizeBytes)
{
    outSizeBytes = 0;
    ForgetWhiteTexture(textureID);
    // The range test must come before the lookup, because format indexes the capability array. The
    // size is already 0 here, so a refusal reports no memory.
    if (isCube || format < 0 || format >= kRTFormatCount || !gGraphicsCaps.renderTextureFormatSupported[format])
        return nullptr;
    if (!CanCreateRenderSurfaceGL(width, height, isPOT))
        return nullptr;
    EnsureFramebuffer();

    RenderSurfaceGLES* surface = new RenderSurfaceGLES();
    InitRenderSurfaceGL(*surface, textureID, width, height, isPOT, true, format, false,
                        mipMap && gGraphicsCaps.hasRenderTextureMipGeneration);

    // A depth format gets a record but no GL colour storage, so the size stays 0 and
    // SetRenderTargets attaches no texture for it.
    if (IsDepthRenderTextureFormat(format))
        return surface;

    GLenum glFormat, glType;
    const int bytesPerPixel = GetRenderTextureColorFormatGL(format, glFormat, glType);
    SetTexture(0, textureID, kTexDim2D);
    SetRenderTextureSampling2D(m_GL, GL_NEAREST);
    ClearGLErrors(m_GL);
    m_GL.TexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, glFormat, glType, nullptr);
    int size = width * height * bytesPerPixel;
    if (surface->mipMap)
    {
        m_GL.GenerateMipmapOES(GL_TEXTURE_2D);
        // The levels below the base add a quarter, a sixteenth and so on, close to a third in
        // total: 256 x 256 at 4 bytes is 262144, plus 87381 gives 349525.
        size += size / 3;
    }
    if (!DidGLTakeRenderSurfaceStorage(m_GL, "colour"))
    {
        delete surface;
        return nullptr;
    }
    outSizeBytes = size;
    m_Stats.ChangeRenderTextureBytes(size);
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(TextureID textureID, int width, int height,
                                                            DepthBufferFormat depthFormat, bool isPOT,
                                                            bool shadowMap, int& outSizeBytes)
{
    outSizeBytes = 0;
    // OpenGL ES 1.1 cannot store depth in a texture; such a surface would report storage GL refused.
    if (textureID != 0)
        return nullptr;
    if (!CanCreateRenderSurfaceGL(width, height, isPOT))
        return nullptr;
    EnsureFramebuffer();

    RenderSurfaceGLES* surface = new RenderSurfaceGLES();
    InitRenderSurfaceGL(*surface, 0, width, height, isPOT, false, depthFormat, false, false);
    if (depthFormat == kDepthFormatNone)
        return surface;

    const bool depth16 = depthFormat == kDepthFormat16;
    ClearGLErrors(m_GL);
    m_GL.GenRenderbuffersOES(1, &surface->renderbuffer);
    m_GL.BindRenderbufferOES(GL_RENDERBUFFER_OES, surface->renderbuffer);
    m_GL.RenderbufferStorageOES(GL_RENDERBUFFER_OES, depth16 ? GL_DEPTH_COMPONENT16_OES : GL_DEPTH_COMPONENT24_OES,
                                width, height);
    if (!DidGLTakeRenderSurfaceStorage(m_GL, "depth"))
    {
        m_GL.DeleteRenderbuffersOES(1, &surface->renderbuffer);
        delete surface;
        return nullptr;
    }
    // Depth other than 16 bits is counted as 4 bytes per pixel, so 512 x 512 adds 524288 bytes for
    // 16-bit and 1048576 for 24-bit depth.
    const int size = width * height * (depth16 ? 2 : 4);
    outSizeBytes = size;
    m_Stats.ChangeRenderTextureBytes(size);
    return surface;
}

// sizeBytes has to be the size reported at creation, since it is subtracted from the running total
// unchecked. A null handle is ignored, and the caller's handle is cleared at the end.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle& handle, int sizeBytes)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle);
    if (!surface)
        return;
    if (surface->textureID)
        DeleteTexture(surface->textureID);
    if (surface == m_ActiveColorSurface || surface == m_ActiveDepthSurface)
    {
        WarningString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // SetRenderTargets still reads the old colour record, and afterwards the active fields no
        // longer point at it, so this has to run before the delete below.
        SetRenderTargets(nullptr, nullptr, 0);
    }
    if (surface->renderbuffer)
        m_GL.DeleteRenderbuffersOES(1, &surface->renderbuffer);
    delete surface;
    handle = nullptr;
    m_Stats.ChangeRenderTextureBytes(-sizeBytes);
    InvalidateState();
}

bool GfxDeviceGLES::SetRenderTargets(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle,
                                     int faceOrLevel)
{
    RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(colorHandle);
    RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(depthHandle);
    if (color == m_ActiveColorSurface && depth == m_ActiveDepthSurface && faceOrLevel == m_ActiveFace)
        return false;

    // -1 means not queried yet. The binding has to be read before the first bind of the device's
    // own framebuffer, because the platform's screen framebuffer need not be 0 (on iOS it is an
    // ordinary framebuffer object).
    if (m_DefaultFramebuffer == -1)
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_DefaultFramebuffer);
    m_Stats.AddChange(kStatRenderTargetChanges);
    ForgetClearedDepth();
    RenderSurfaceGLES* previousColor = m_ActiveColorSurface;

    bool toBackBuffer = !color && !depth;
    if (!toBackBuffer)
    {
        EnsureFramebuffer();
        m_GL.BindFramebufferOES(GL_FRAMEBUFFER_OES, m_State.framebuffer);
        // A surface without storage detaches what an earlier render texture left attached.
        if (color && color->textureID && !IsDepthRenderTextureFormat(color->format))
            m_GL.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                         GLuint(color->textureID), 0);
        else
            m_GL.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                            color ? color->renderbuffer : 0);
        if (depth && depth->textureID)
            m_GL.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_TEXTURE_2D,
                                         GLuint(depth->textureID), 0);
        else
            m_GL.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                            depth ? depth->renderbuffer : 0);

        const GLenum status = m_GL.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
        if (status != GL_FRAMEBUFFER_COMPLETE_OES)
        {
            char message[160];
            std::snprintf(message, sizeof(message),
                          "RenderTexture: the framebuffer is incomplete (status 0x%04X); drawing to the screen instead.",
                          unsigned(status));
            ErrorString(message);
            toBackBuffer = true;
            // Clearing the request makes the rest of the method treat this as a switch to the
            // screen. If the screen was already active, the result is then false despite the
            // request.
            color = nullptr;
            depth = nullptr;
            faceOrLevel = 0;
        }
    }
    if (toBackBuffer)
    {
        GLint bound = 0;
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
        // Detaching applies to whichever framebuffer is bound, so it is done only while the
        // default one is not; otherwise the screen would lose its own buffers. It also makes the
        // shared framebuffer let go of the old surfaces.
        if (bound != m_DefaultFramebuffer)
        {
            m_GL.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, 0);
            m_GL.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
        }
        m_GL.BindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(m_DefaultFramebuffer));
    }

    // Drawing fills only the base level, so the smaller ones are rebuilt once the surface stops
    // being the colour target. A switch that only replaces the depth surface skips this.
    if (previousColor && previousColor != color && previousColor->isPOT && previousColor->mipMap)
    {
        SetTexture(0, previousColor->textureID, kTexDim2D);
        m_GL.GenerateMipmapOES(GL_TEXTURE_2D);
    }

    // Compared again because the fallback above may have replaced the request, and before the
    // fields are overwritten.
    const bool changed = color != m_ActiveColorSurface || depth != m_ActiveDepthSurface || faceOrLevel != m_ActiveFace;
    m_ActiveColorSurface = color;
    m_ActiveDepthSurface = depth;
    m_ActiveFace = faceOrLevel;
    // Colour writes depend on the target, so the blend state is applied again.
    m_State.blendState = nullptr;
    return changed;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface()
{
    return m_ActiveColorSurface;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface()
{
    return m_ActiveDepthSurface;
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle, int x,
                                          int y, int width, int height)
{
    RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(colorHandle);
    RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(depthHandle);
    if (!color)
        return;
    EnsureFramebuffer();
    const GLuint colorTexture = IsDepthRenderTextureFormat(color->format) ? 0 : GLuint(color->textureID);
    if (VemtaResolveMSAA(m_State.framebuffer, colorTexture, color->renderbuffer,
                         depth ? GLuint(depth->textureID) : 0, depth ? depth->renderbuffer : 0))
        return;
    if (!colorTexture)
        return;
    SetTexture(0, TextureID(colorTexture), kTexDim2D);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The copy must stay inside the texture.
    width = std::min(width, color->width);
    // x and y choose the corner read from the framebuffer while the texture is written from its
    // origin, so only the size is clamped: 640 x 480 into a 512 x 512 texture copies 512 x 480.
    height = std::min(height, color->height);
    if (width > 0 && height > 0)
        m_GL.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    if (m_ActiveColorSurface)
        return RenderTextureFormat(m_ActiveColorSurface->format);
    GLint renderbuffer = 0;
    // Without an active colour surface the format is derived from the renderbuffer bound right
    // now, with ARGB32 as the answer when none is bound.
    m_GL.GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &renderbuffer);
    if (!renderbuffer)
        return kRTFormatARGB32;
    GLint internalFormat = 0;
    m_GL.GetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_INTERNAL_FORMAT_OES, &internalFormat);
    return GetRenderTextureFormatOfRenderbuffer(internalFormat);
}
