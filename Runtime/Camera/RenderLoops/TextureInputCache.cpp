/*
 * Holds one process-wide flag, initially false, that callers read and set directly.
 */
#include "Runtime/Camera/RenderLoops/TextureInputCache.h"

namespace
{
bool s_TextureInputCacheValid = false;
}

bool IsTextureInputCacheValid()
{
    return s_TextureInputCacheValid;
}

void SetTextureInputCacheValid(bool valid)
{
    s_TextureInputCacheValid = valid;
}
