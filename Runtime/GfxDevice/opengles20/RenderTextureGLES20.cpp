/*
 * Creates, binds and destroys the surfaces that render textures draw into, using a framebuffer
 * object passed in by the caller. SetRenderTargetsGLES20 attaches a colour and depth pair to that
 * object, or goes back to the default framebuffer, and records the outcome in static variables.
 * The other functions lean on that record: to skip unchanged targets, to rebuild mipmaps of the
 * target being left, to answer whether colour may be written and to leave a surface before it is
 * freed. The record must be reset for a new context, since it holds names and pointers that belong
 * to the old one.
 */
#include "Runtime/GfxDevice/opengles20/RenderTextureGLES20.h"

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// SetRenderTargetsGLES20 stores either two surfaces or none here; two nulls mean the default
// framebuffer is the target.
RenderSurfaceGLES20* s_ActiveColorSurface = nullptr;
RenderSurfaceGLES20* s_ActiveDepthSurface = nullptr;
int s_ActiveFace = 0;
// -1 until the first target switch asks GL. A platform such as iOS draws the screen through a
// framebuffer object of its own, so the name cannot be assumed to be 0.
GLint s_DefaultFramebuffer = -1;

void AttachColor(GLFunctions& gl, const RenderSurfaceGLES20* color, int face)
{
    if (!color || IsDepthColorSurface(color) || color->textureID == 0)
    {
        // An attachment point holds one image, so the last call decides: the texture is cleared
        // first, then the renderbuffer, or 0 for none, takes the place.
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   color ? color->renderbuffer : 0);
        return;
    }
    // Cube faces are consecutive targets, so face 2 gives POSITIVE_Y; a face outside 0 to 5 falls
    // back to face 0.
    const GLenum target = color->isCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + (face >= 0 && face < 6 ? face : 0))
                                        : GL_TEXTURE_2D;
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, GLuint(color->textureID), 0);
}

void AttachDepth(GLFunctions& gl, const RenderSurfaceGLES20* depth)
{
    // Stencil shares the depth image only for a packed surface. Otherwise 0 is attached
    // explicitly, so that no stencil of the previous surface stays behind.
    const bool packed = depth && depth->packedDepthStencil;
    if (depth && depth->textureID)
    {
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, GLuint(depth->textureID), 0);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                packed ? GLuint(depth->textureID) : 0, 0);
        return;
    }
    const GLuint renderbuffer = depth ? depth->renderbuffer : 0;
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, packed ? renderbuffer : 0);
}

// Empties the render texture framebuffer before leaving it. GL detaches a deleted image only from
// the framebuffer bound at that moment, so an attachment left here could outlive its surface.
void BindBackBuffer(GLFunctions& gl, GLuint framebuffer)
{
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // Detaching acts on whatever is bound, so the binding is checked first; on the default
    // framebuffer it would strip the screen's own attachments.
    if (bound != s_DefaultFramebuffer && framebuffer && GLuint(bound) == framebuffer)
    {
        AttachColor(gl, nullptr, 0);
        AttachDepth(gl, nullptr);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(s_DefaultFramebuffer));
}
}  // namespace

void ResetRenderSurfaceStateGLES20()
{
    s_ActiveColorSurface = nullptr;
    s_ActiveDepthSurface = nullptr;
    s_ActiveFace = 0;
    s_DefaultFramebuffer = -1;
}

RenderSurfaceHandle CreateRenderColorSurfaceGLES20(GfxDeviceGLES20& device, TextureID textureID, int width,
                                                   int height, RenderTextureFormat format, bool isPOT, bool isCube,
                                                   bool mipMap, int& outSizeBytes)
{
    outSizeBytes = 0;
    // The range test on the format has to come before the table lookup it guards.
    if (!CanCreateRenderSurfaceGL(width, height, isPOT) || format < 0 || format >= kRTFormatCount ||
        !gGraphicsCaps.renderTextureFormatSupported[format])
        return nullptr;

    GLFunctions& gl = device.GL();
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    InitRenderSurfaceGL(*surface, textureID, width, height, isPOT, true, format, isCube,
                        mipMap && gGraphicsCaps.hasRenderTextureMipGeneration);
    surface->packedDepthStencil = false;

    // GL errors stay set until read, so old ones are cleared to let the check after the allocation
    // judge these calls alone.
    ClearGLErrors(gl);
    int size = 0;
    if (IsDepthRenderTextureFormat(format))
    {
        // A depth render texture still needs a colour buffer to render with.
        gl.GenRenderbuffers(1, &surface->renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
        size = width * height * 4;
    }
    else
    {
        GLenum glFormat, glType;
        const int bytesPerPixel = GetRenderTextureColorFormatGL(format, glFormat, glType);
        if (isCube)
        {
            // TexImage2D works on the bound texture, so binding comes first; null data allocates
            // storage without filling it. A cube texture is complete only when all six faces have
            // the same size and format.
            device.SetTexture(0, textureID, kTexDimCUBE);
            for (int face = 0; face < 6; ++face)
                gl.TexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, glFormat, width, height, 0, glFormat, glType,
                              nullptr);
            size = width * height * bytesPerPixel * 6;
        }
        else
        {
            device.SetTexture(0, textureID, kTexDim2D);
            SetRenderTextureSampling2D(gl, GL_NEAREST);
            gl.TexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, glFormat, glType, nullptr);
            size = width * height * bytesPerPixel;
            if (surface->mipMap)
            {
                PrintConsole("WARNING: Render target created with mip-map chain - potential performance penalty!\n");
                gl.GenerateMipmap(GL_TEXTURE_2D);
                // The smaller levels add a quarter, a sixteenth and so on, close to a third in
                // all: 64 x 64 at 4 bytes counts as 16384 + 5461 = 21845.
                size += size / 3;
            }
        }
    }
    if (!DidGLTakeRenderSurfaceStorage(gl, "colour"))
    {
        // Only the renderbuffer is released, because it was made here; the texture name came from
        // the caller and is left to it.
        if (surface->renderbuffer)
            gl.DeleteRenderbuffers(1, &surface->renderbuffer);
        delete surface;
        return nullptr;
    }
    outSizeBytes = size;
    return surface;
}

RenderSurfaceHandle CreateRenderDepthSurfaceGLES20(GfxDeviceGLES20& device, TextureID textureID, int width,
                                                   int height, DepthBufferFormat depthFormat, bool isPOT,
                                                   bool shadowMap, int& outSizeBytes)
{
    outSizeBytes = 0;
    if (!CanCreateRenderSurfaceGL(width, height, isPOT))
        return nullptr;

    GLFunctions& gl = device.GL();
    RenderSurfaceGLES20* surface = new RenderSurfaceGLES20();
    InitRenderSurfaceGL(*surface, textureID, width, height, isPOT, false, depthFormat, false, false);
    surface->packedDepthStencil = false;
    if (depthFormat == kDepthFormatNone && textureID == 0)
        return surface;  // a surface without storage: render textures without depth

    GLenum renderbufferFormat = GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum textureType = GL_UNSIGNED_INT;
    int bytesPerPixel = 2;
    // Packed 24/8 is preferred because it also brings stencil. When the device has neither 24-bit
    // form, a 24-bit request gets the 16-bit default without an error.
    if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasPackedDepthStencil)
    {
        renderbufferFormat = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        textureType = GL_UNSIGNED_INT_24_8_OES;
        surface->packedDepthStencil = true;
        bytesPerPixel = 4;
    }
    else if (depthFormat == kDepthFormat24 && gGraphicsCaps.hasDepth24)
    {
        // A 24-bit depth texture takes 32-bit values (bytes are not a depth type).
        renderbufferFormat = GL_DEPTH_COMPONENT24_OES;
        bytesPerPixel = 4;
    }

    ClearGLErrors(gl);
    if (textureID)
    {
        device.SetTexture(0, textureID, kTexDim2D);
        SetRenderTextureSampling2D(gl, GL_LINEAR);
        gl.TexImage2D(GL_TEXTURE_2D, 0, textureFormat, width, height, 0, textureFormat, textureType, nullptr);
        bytesPerPixel = 2;
    }
    else
    {
        gl.GenRenderbuffers(1, &surface->renderbuffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, renderbufferFormat, width, height);
    }
    if (!DidGLTakeRenderSurfaceStorage(gl, "depth"))
    {
        if (surface->renderbuffer)
            gl.DeleteRenderbuffers(1, &surface->renderbuffer);
        delete surface;
        return nullptr;
    }
    outSizeBytes = width * height * bytesPerPixel;
    return surface;
}

void DestroyRenderSurfaceGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES20* surface = static_cast<RenderSurfaceGLES20*>(handle);
    if (!surface)
        return;
    GLFunctions& gl = device.GL();
    if (surface->textureID)
        device.DeleteTexture(surface->textureID);
    // The static variables would otherwise keep pointing at freed memory. The switch must run
    // before the delete, since it still reads the surface it leaves.
    if (surface == s_ActiveColorSurface || surface == s_ActiveDepthSurface)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        SetRenderTargetsGLES20(device, framebuffer, nullptr, nullptr, 0);
    }
    if (surface->renderbuffer)
        gl.DeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
    handle = nullptr;
}

bool SetRenderTargetsGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle colorHandle,
                            RenderSurfaceHandle depthHandle, int face)
{
    RenderSurfaceGLES20* color = static_cast<RenderSurfaceGLES20*>(colorHandle);
    RenderSurfaceGLES20* depth = static_cast<RenderSurfaceGLES20*>(depthHandle);
    // The face is part of the target, so going from one cube face to the next with the same
    // surfaces is a real switch.
    if (color == s_ActiveColorSurface && depth == s_ActiveDepthSurface && face == s_ActiveFace)
        return false;
    device.ForgetClearedDepth();

    GLFunctions& gl = device.GL();
    // Has to be asked before the first bind below, while the screen's framebuffer is still bound;
    // afterwards GL would answer with the render texture framebuffer.
    if (s_DefaultFramebuffer < 0)
        gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &s_DefaultFramebuffer);

    RenderSurfaceGLES20* previousColor = s_ActiveColorSurface;
    // Both surfaces are required. A target without depth still passes a depth surface, the one
    // without storage from CreateRenderDepthSurfaceGLES20; a lone surface selects the screen.
    if (color && depth && framebuffer)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        AttachColor(gl, color, face);
        AttachDepth(gl, depth);
        const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            char message[96];
            std::snprintf(message, sizeof(message),
                          "RenderTexture error: the framebuffer is incomplete (status 0x%04X); drawing to the screen",
                          unsigned(status));
            ErrorString(message);
            BindBackBuffer(gl, framebuffer);
            // Cleared so that the record below matches what is now bound. The call still returns
            // true, so a caller learns of the fallback only by asking for the active surfaces.
            color = nullptr;
            depth = nullptr;
            face = 0;
        }
    }
    else
    {
        BindBackBuffer(gl, framebuffer);
        color = nullptr;
        depth = nullptr;
        face = 0;
    }

    // Level 0 of the surface being left has new content, so its smaller levels are rebuilt here;
    // otherwise minified sampling would show the old picture.
    if (previousColor && previousColor->isPOT && previousColor->mipMap && previousColor->textureID)
    {
        device.SetTexture(0, previousColor->textureID, kTexDim2D);
        gl.GenerateMipmap(GL_TEXTURE_2D);
    }
    s_ActiveColorSurface = color;
    s_ActiveDepthSurface = depth;
    s_ActiveFace = face;
    return true;
}

RenderSurfaceHandle GetActiveRenderColorSurfaceGLES20()
{
    return s_ActiveColorSurface;
}

RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES20()
{
    return s_ActiveDepthSurface;
}

bool IsColorWriteAllowedGLES20()
{
    return !IsDepthColorSurface(s_ActiveColorSurface);
}

void GrabIntoRenderTextureGLES20(GfxDeviceGLES20& device, GLuint framebuffer, RenderSurfaceHandle colorHandle,
                                 RenderSurfaceHandle depthHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES20* color = static_cast<RenderSurfaceGLES20*>(colorHandle);
    RenderSurfaceGLES20* depth = static_cast<RenderSurfaceGLES20*>(depthHandle);
    if (!color)
        return;
    // A depth-format surface has no colour texture to offer, so only its renderbuffer reaches the
    // resolve, and without a resolve nothing is copied.
    const unsigned colorTexture = IsDepthColorSurface(color) ? 0u : unsigned(color->textureID);
    if (VemtaResolveMSAA(framebuffer, colorTexture, color->renderbuffer, depth ? unsigned(depth->textureID) : 0u,
                         depth ? depth->renderbuffer : 0u))
        return;
    if (!colorTexture)
        return;
    GLFunctions& gl = device.GL();
    device.SetTexture(0, color->textureID, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Reads from the framebuffer bound at this moment and writes from the texture's corner 0, 0
    // on. The texture needs storage of at least width x height, as this call does not allocate.
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

RenderTextureFormat GetDefaultRTFormatGLES20()
{
    if (s_ActiveColorSurface)
        return RenderTextureFormat(s_ActiveColorSurface->format);
    GLFunctions& gl = GetGLES20Functions();
    // Without an active surface the answer comes from the currently bound renderbuffer, or is
    // ARGB32 when none is bound.
    GLint renderbuffer = 0;
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (!renderbuffer)
        return kRTFormatARGB32;
    GLint format = 0;
    gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    return GetRenderTextureFormatOfRenderbuffer(format);
}
