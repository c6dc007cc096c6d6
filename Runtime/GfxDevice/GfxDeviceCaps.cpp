/*
 * Gives the global capability record its starting values, which stand until a device's probe
 * overwrites them. The constructor uses the same reset as later callers, so a new field needs its
 * default in ResetToDefaults; otherwise it would start unset and keep the previous device's value
 * after a reset.
 */
#include "Runtime/GfxDevice/GfxDeviceCaps.h"

GfxCapabilities gGraphicsCaps;

GfxCapabilities::GfxCapabilities()
{
    ResetToDefaults();
}

void GfxCapabilities::ResetToDefaults()
{
    rendererString.clear();
    vendorString.clear();
    driverVersionString.clear();
    fixedVersionString.clear();
    extraString.clear();
    vendorID = 0;
    rendererID = 0;
    shaderCaps = 5;
    floatLimit = 16.0f;
    maxLights = 8;
    maxAnisoLevel = 1;
    maxTexImageUnits = 1;
    maxTexCoords = 1;
    maxTexUnits = 1;
    maxTextureSize = 256;
    maxCubeMapSize = 64;
    // Until this is raised, the base render texture size test refuses 256 x 64, since either side
    // above 128 is enough.
    maxRenderTextureSize = 128;

    hasAnisoFilter = false;
    hasMipLevelBias = false;
    hasMipMaxLevel = false;
    flagTrueByDefault = true;
    es20Flag1 = false;
    es20Flag2 = false;
    hasMultiSampleResolve = false;
    for (bool& flag : furtherFlags)
        flag = false;
    flagAfterFurther = false;
    hasRenderTextureMipGeneration = false;
    flagBothProbesSet = false;

    // Formats 0 to 12 start as supported, 13 to 34 as unsupported.
    for (int i = 0; i < kTextureFormatTableSize; ++i)
        textureFormatSupported[i] = i <= 12;
    // Only entry 7 starts as supported.
    for (int i = 0; i < 8; ++i)
        renderTextureFormatSupported[i] = i == 7;
    hasCubeTextures = false;
    has3DTextures = false;
    hasNPOTRenderTexture = 0;
    hasRenderToTexture = false;
    rtFlag0 = false;
    hasPackedDepthStencil = false;
    hasRenderToDepthTexture = false;
    hasDepthTextureWithStencil = false;
    rtFlag4 = false;
    hasTwoSidedStencil = false;
    rtFlag6 = true;
    needsColorSwap = false;
    hasVertexArrayObject = false;

    hasGlslPrograms = 0;
    maxVertexAttributes = 0;
    hasDepth24 = false;
    hasVertexArrayObjectES2 = false;
    hasMapBuffer = false;
}
