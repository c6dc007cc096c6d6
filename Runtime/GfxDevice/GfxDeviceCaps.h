#pragma once
// The global record of hardware limits and format support. It starts with defaults and is overwritten
// by the capability probe of whichever device is created.

#include <string>

enum { kTextureFormatTableSize = 35 };

struct GfxCapabilities
{
    GfxCapabilities();
    // Back to the defaults (tests create several devices in one process).
    void ResetToDefaults();

    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;
    std::string fixedVersionString;
    std::string extraString;
    int vendorID;
    int rendererID;
    int shaderCaps;        // capability level: 5 default, 6 on OpenGL ES 1.1, 30 on 2.0
    float floatLimit;      // kept as storage
    int maxLights;
    int maxAnisoLevel;
    int maxTexImageUnits;
    int maxTexCoords;
    int maxTexUnits;       // the count every per-unit loop uses
    int maxTextureSize;
    int maxCubeMapSize;
    int maxRenderTextureSize;

    bool hasAnisoFilter;
    bool hasMipLevelBias;
    bool hasMipMaxLevel;
    bool flagTrueByDefault;
    bool es20Flag1;
    bool es20Flag2;
    bool hasMultiSampleResolve;
    bool furtherFlags[6];
    bool flagAfterFurther;
    bool hasRenderTextureMipGeneration;
    bool flagBothProbesSet;

    bool textureFormatSupported[kTextureFormatTableSize];
    bool renderTextureFormatSupported[8];
    bool hasCubeTextures;
    bool has3DTextures;
    int hasNPOTRenderTexture;
    bool hasRenderToTexture;
    // The seven flags after hasRenderToTexture; the OpenGL ES 2.0 probe gives them meaning.
    bool rtFlag0;
    bool hasPackedDepthStencil;
    bool hasRenderToDepthTexture;
    bool hasDepthTextureWithStencil;
    bool rtFlag4;
    bool hasTwoSidedStencil;
    bool rtFlag6;
    bool needsColorSwap;
    bool hasVertexArrayObject;  // OpenGL ES 1.1 probe

    // Used only by the OpenGL ES 2.0 device.
    int hasGlslPrograms;
    int maxVertexAttributes;
    bool hasDepth24;
    bool hasVertexArrayObjectES2;
    bool hasMapBuffer;
};

extern GfxCapabilities gGraphicsCaps;
