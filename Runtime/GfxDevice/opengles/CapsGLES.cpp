/*
 * Fills gGraphicsCaps for an OpenGL ES 1.1 context, partly with fixed values and partly by asking
 * or trying the driver. Limits come from GL queries with a fallback, while compressed formats,
 * 16-bit render textures and vertex array objects are confirmed by a small real attempt. The
 * attempts make temporary GL objects, so a context must be current, and they delete them again
 * before returning. They leave the 2D texture binding of the active unit at 0, so they belong
 * before the device starts to record GL state.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>

#include "Runtime/GfxDevice/GLCapsProbe.h"
#include "Runtime/GfxDevice/GLRenderSurfaces.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Which 16-bit colour formats can be rendered into, each tried as an 8 x 8 texture with a depth buffer.
void ProbeRenderTextureFormats(GLFunctions& gl)
{
    // On iOS the screen itself is drawn through a framebuffer object with a nonzero name, so the
    // bindings are saved here and put back afterwards instead of being set to 0.
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previousFramebuffer);
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &previousRenderbuffer);

    GLuint framebuffer = 0, depth = 0, texture = 0;
    gl.GenFramebuffersOES(1, &framebuffer);
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    gl.GenRenderbuffersOES(1, &depth);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, depth);
    gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 8, 8);
    gl.GenTextures(1, &texture);

    struct Candidate
    {
        int format;
        GLenum glFormat;
        GLenum glType;
    };
    const Candidate candidates[] = {{kRTFormatRGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                                    {kRTFormatARGB4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
                                    {kRTFormatARGB1555, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}};
    for (const Candidate& candidate : candidates)
    {
        gl.Enable(GL_TEXTURE_2D);
        // One texture name serves the three candidates, because TexImage2D redefines its storage
        // and format on each pass.
        gl.BindTexture(GL_TEXTURE_2D, texture);
        SetRenderTextureSampling2D(gl, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, candidate.glFormat, 8, 8, 0, candidate.glFormat, candidate.glType, nullptr);
        gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
        gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depth);
        gGraphicsCaps.renderTextureFormatSupported[candidate.format] =
            gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
        gl.BindTexture(GL_TEXTURE_2D, 0);
    }

    gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
    gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
    // The saved framebuffer is bound before the probe's own is deleted, since deleting a bound
    // framebuffer resets the binding to 0. The renderbuffer below follows the same order.
    gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previousFramebuffer));
    gl.DeleteFramebuffersOES(1, &framebuffer);
    gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, GLuint(previousRenderbuffer));
    gl.DeleteRenderbuffersOES(1, &depth);
    gl.DeleteTextures(1, &texture);
    gl.Disable(GL_TEXTURE_2D);
}
// Some drivers name the vertex-array-object extension on this API yet reject its calls (Mesa's ES 1.1
// context does), so one object is made to confirm it.
bool VertexArrayObjectsWork(GLFunctions& gl)
{
    // Entry points of an extension can be null, so they are tested before the first call.
    if (!gl.GenVertexArraysOES || !gl.BindVertexArrayOES || !gl.DeleteVertexArraysOES)
        return false;
    // GL keeps errors until they are read. Draining them first stops an earlier error from being
    // blamed on this probe.
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    GLuint vertexArray = 0;
    gl.GenVertexArraysOES(1, &vertexArray);
    const bool works = vertexArray != 0 && gl.GetError() == GL_NO_ERROR;
    if (vertexArray)
        gl.DeleteVertexArraysOES(1, &vertexArray);
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    return works;
}
// Whether GL takes one small image of a compressed format it names (Mesa's ES 1.1 context names DXT1
// but refuses it); a refused format is decompressed instead.
bool CompressedFormatWorks(GLFunctions& gl, GLenum internalFormat, int width, int height, int size)
{
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Must be at least as large as the biggest size passed in, which is 32 bytes in the table of
    // ProbeCapabilitiesGLES.
    const unsigned char zeros[64] = {};
    gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, size, zeros);
    const bool works = gl.GetError() == GL_NO_ERROR;
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.DeleteTextures(1, &texture);
    return works;
}
}  // namespace

void ProbeCapabilitiesGLES(GLFunctions& gl)
{
    GfxCapabilities& caps = gGraphicsCaps;
    caps.rendererString = "OpenGLES";
    caps.vendorString = "POWERVR";
    caps.driverVersionString = "MBXlite";
    caps.fixedVersionString = "MBXlite";
    caps.vendorID = 0;
    caps.rendererID = 0;

    PrintGLExtensions(gl);

    caps.shaderCaps = 6;
    caps.floatLimit = 24.0f;
    caps.maxLights = 8;

    ProbeAnisotropyGL(gl, caps);

    caps.maxTexImageUnits = 0;
    caps.maxTexCoords = 2;
    GLint units = 1;
    gl.GetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // A query that fails leaves units at 1. A driver that reports 16 units is cut to 8, and one
    // that reports 0 is raised to 1.
    caps.maxTexUnits = std::min(std::max(int(units), 1), 8);

    GLint size = 1024;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps.maxTextureSize = size;
    caps.maxCubeMapSize = 0;
    // Set back to the fallback, or a failed renderbuffer query would hand on the texture limit
    // read just before.
    size = 1024;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE_OES, &size);
    caps.maxRenderTextureSize = size;

    caps.hasMipLevelBias = HasGLExtension(gl, "GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension(gl, "GL_APPLE_texture_max_level");
    caps.hasMultiSampleResolve = false;
    const bool furtherFlags[6] = {false, true, false, true, false, true};
    for (int i = 0; i < 6; ++i)
        caps.furtherFlags[i] = furtherFlags[i];
    caps.hasRenderTextureMipGeneration = false;
    caps.flagBothProbesSet = true;

    ProbeTextureFormatExtensionsGL(gl, caps);
    struct CompressedFormat
    {
        int format;
        GLenum internalFormat;
        int width, height, size;
    };
    // Each entry is a small image with its exact byte size, as GL rejects a wrong size. DXT1
    // stores a 4 x 4 block in 8 bytes, DXT3 and DXT5 in 16. PVRTC needs at least 32 bytes: 16 x 8
    // pixels at 2 bits, or 8 x 8 at 4 bits.
    const CompressedFormat compressed[] = {{10, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 4, 4, 8},
                                           {11, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4, 4, 16},
                                           {12, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 4, 16},
                                           {30, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 16, 8, 32},
                                           {31, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 16, 8, 32},
                                           {32, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 8, 8, 32},
                                           {33, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8, 32}};
    // Formats whose flag is already false are skipped, so this loop can clear a flag but cannot
    // set one.
    for (const CompressedFormat& entry : compressed)
        if (caps.textureFormatSupported[entry.format])
            caps.textureFormatSupported[entry.format] =
                CompressedFormatWorks(gl, entry.internalFormat, entry.width, entry.height, entry.size);

    caps.renderTextureFormatSupported[kRTFormatARGB32] = true;
    // OpenGL ES 1.1 has no depth textures, so depth render textures cannot be made.
    caps.renderTextureFormatSupported[kRTFormatDepth] = false;
    caps.renderTextureFormatSupported[kRTFormatARGBHalf] = false;
    caps.renderTextureFormatSupported[kRTFormatShadowMap] = false;
    // Overwrites the entries of the three 16-bit formats; the fixed entries above stay as they
    // are.
    ProbeRenderTextureFormats(gl);

    caps.hasCubeTextures = false;
    caps.has3DTextures = false;
    caps.hasNPOTRenderTexture = 1;
    caps.hasRenderToTexture = true;
    caps.rtFlag0 = false;
    caps.hasPackedDepthStencil = false;
    caps.hasRenderToDepthTexture = false;
    caps.hasDepthTextureWithStencil = false;
    caps.rtFlag4 = false;
    caps.hasTwoSidedStencil = false;
    caps.rtFlag6 = false;
    caps.needsColorSwap = false;
    // The extension name is checked first, so the trial calls run just on drivers that claim the
    // extension. The device reads this flag before it binds vertex array objects.
    caps.hasVertexArrayObject = HasGLExtension(gl, "GL_OES_vertex_array_object") && VertexArrayObjectsWork(gl);
    caps.hasGlslPrograms = 0;
    caps.hasDepth24 = false;
    caps.hasVertexArrayObjectES2 = false;
    caps.hasMapBuffer = false;
}
