#include "Runtime/Graphics/GraphicsResources.h"

// No texture, shader or render-texture objects exist yet; their families add themselves here.
void ReloadAllTextures()
{
}

void ReloadAllShaders()
{
}

void ReleaseAllRenderTextures()
{
}
