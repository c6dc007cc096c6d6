#include "Runtime/Graphics/TextureQualitySettings.h"

namespace
{
int gAnisotropyMode = 0;
int gAnisotropyMinimum = 1;
int gAnisotropyMaximum = 1;
int gMipLimit = 0;
int gApplyCount = 0;

void ReapplyAllTextureSettings()
{
    ++gApplyCount;
}
}

void SetTextureAnisotropyMode(int mode)
{
    if (mode == gAnisotropyMode)
        return;
    gAnisotropyMode = mode;
    switch (mode)
    {
    case 0: gAnisotropyMinimum = 1; gAnisotropyMaximum = 1; break;
    case 1: gAnisotropyMinimum = 1; gAnisotropyMaximum = 16; break;
    case 2: gAnisotropyMinimum = 9; gAnisotropyMaximum = 16; break;
    default: break;
    }
    ReapplyAllTextureSettings();
}

int GetTextureAnisotropyMode() { return gAnisotropyMode; }
int GetTextureAnisotropyMinimum() { return gAnisotropyMinimum; }
int GetTextureAnisotropyMaximum() { return gAnisotropyMaximum; }

void SetTextureMipLimit(int limit)
{
    if (limit == gMipLimit)
        return;
    gMipLimit = limit;
    ReapplyAllTextureSettings();
}

int GetTextureMipLimit() { return gMipLimit; }
int GetTextureSettingsApplyCount() { return gApplyCount; }
