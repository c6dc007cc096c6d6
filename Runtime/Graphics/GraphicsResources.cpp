/*
 * Forwards three free functions to the static calls of the texture, shader and render texture
 * classes.
 */
#include "Runtime/Graphics/GraphicsResources.h"

#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Shader.h"

void ReloadAllTextures()
{
    Texture::ReloadAll();
}

void ReloadAllShaders()
{
    Shader::ReloadAllShaders();
}

void ReleaseAllRenderTextures()
{
    RenderTexture::ReleaseAll();
}
