#include "Runtime/Graphics/GraphicsResources.h"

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

// Render textures are not built yet: there are none to release.
void ReleaseAllRenderTextures()
{
}
