/*
 * Passes the anisotropy mode and the mip limit on to Texture, which holds the current values; the
 * getters read them back from there. The state kept here is a counter that rises once per real
 * change.
 */
#include "Runtime/Graphics/TextureQualitySettings.h"

#include "Runtime/Graphics/Texture.h"

namespace
{
int gApplyCount = 0;
}

void SetTextureAnisotropyMode(int mode)
{
    if (mode == Texture::GetAnisotropicMode())
        return;
    Texture::SetAnisotropicMode(mode);
    ++gApplyCount;
}

int GetTextureAnisotropyMode()
{
    return Texture::GetAnisotropicMode();
}

int GetTextureAnisotropyMinimum()
{
    return GetUserMinAniso();
}

int GetTextureAnisotropyMaximum()
{
    return GetUserMaxAniso();
}

void SetTextureMipLimit(int limit)
{
    if (limit == Texture::GetMasterTextureLimit())
        return;
    Texture::SetMasterTextureLimit(limit);
    ++gApplyCount;
}

int GetTextureMipLimit()
{
    return Texture::GetMasterTextureLimit();
}

int GetTextureSettingsApplyCount()
{
    return gApplyCount;
}
