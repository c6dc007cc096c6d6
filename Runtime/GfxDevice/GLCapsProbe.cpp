/*
 * Fills parts of GfxCapabilities from what the current OpenGL ES context reports, and prints its
 * extension string. The two probes ask HasGLExtension, which caches the string in the function
 * table, while the printing asks GL directly.
 */
#include "Runtime/GfxDevice/GLCapsProbe.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

void PrintGLExtensions(GLFunctions& gl)
{
    const GLubyte* extensions = gl.GetString(GL_EXTENSIONS);
    if (extensions)
        PrintConsole("%s", reinterpret_cast<const char*>(extensions));
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure");
    PrintConsole("\n");
}

void ProbeAnisotropyGL(GLFunctions& gl, GfxCapabilities& caps)
{
    caps.hasAnisoFilter = HasGLExtension(gl, "GL_EXT_texture_filter_anisotropic");
    // Level 1 means no anisotropy and stays in place when the extension is missing.
    caps.maxAnisoLevel = 1;
    if (caps.hasAnisoFilter)
    {
        GLfloat maxAniso = 1.0f;
        gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
        // The limit is truncated to a whole number and kept at 1 or more: 16.0 gives 16, 0.5 gives
        // 1.
        caps.maxAnisoLevel = std::max(1, int(maxAniso));
    }
}

void ProbeTextureFormatExtensionsGL(GLFunctions& gl, GfxCapabilities& caps)
{
    caps.textureFormatSupported[5] = false;
    caps.textureFormatSupported[8] = false;
    caps.textureFormatSupported[9] = false;
    const bool s3tc = HasGLExtension(gl, "GL_EXT_texture_compression_s3tc");
    // The narrower extension is enough for format 10 alone; with only that one present, 11 and 12
    // stay false.
    caps.textureFormatSupported[10] = s3tc || HasGLExtension(gl, "GL_EXT_texture_compression_dxt1");
    caps.textureFormatSupported[11] = s3tc;
    caps.textureFormatSupported[12] = s3tc;
    const bool pvrtc = HasGLExtension(gl, "GL_IMG_texture_compression_pvrtc");
    for (int format = 30; format <= 33; ++format)
        caps.textureFormatSupported[format] = pvrtc;
    caps.textureFormatSupported[34] = HasGLExtension(gl, "GL_OES_compressed_ETC1_RGB8_texture");
}
