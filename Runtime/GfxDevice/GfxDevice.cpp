/*
 * Holds the global device pointer, the base device's starting values and its few default answers,
 * and passes release flags on to the resource families. SetGfxDevice stores the pointer and
 * deletes nothing, so replacing a device leaves the old one to its owner.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

#include "Runtime/Graphics/GraphicsResources.h"

GfxDevice* gCurrentGfxDevice = nullptr;

void SetGfxDevice(GfxDevice* device)
{
    gCurrentGfxDevice = device;
}

GfxDevice::GfxDevice()
    : m_FogMode(kFogUnknown), m_FogColor{0, 0, 0, 0}, m_FogStart(0), m_FogEnd(0), m_FogDensity(0),
      m_PendingScaleOffsetCount(0), m_Renderer(0), m_UsesOpenGLTextureCoords(false), m_SecondTexCoordFlag(false),
      m_TextureIDCounter(0)
{
    for (TextureScaleOffsetEntry& entry : m_PendingScaleOffsets)
        entry = TextureScaleOffsetEntry{{0, 0, 0, 0}, 0, FastPropertyName(), -1};
}

GfxDevice::~GfxDevice()
{
    // The comparison leaves a newer device installed when an older one is destroyed after it.
    if (gCurrentGfxDevice == this)
        gCurrentGfxDevice = nullptr;
}

bool GfxDevice::IsRenderTextureSizeSupported(int width, int height, RenderTextureFormat format,
                                             DepthBufferFormat depthFormat)
{
    // Both dimensions must fit; a texture whose height is too large gives an incomplete framebuffer.
    return width <= gGraphicsCaps.maxRenderTextureSize && height <= gGraphicsCaps.maxRenderTextureSize;
}

void GfxDevice::ReservedSlot60(int value)
{
}

RenderTextureFormat GfxDevice::GetDefaultRTFormat() const
{
    return kRTFormatARGB32;
}

void ReleaseGraphicsResources(uint32_t flags)
{
    // Flags combine: 5 reloads the textures and then releases the render textures, leaving shaders
    // alone.
    if (flags & kReleaseTextures)
        ReloadAllTextures();
    if (flags & kReleaseShaders)
        ReloadAllShaders();
    if (flags & kReleaseRenderTextures)
        ReleaseAllRenderTextures();
}
