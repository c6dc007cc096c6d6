#pragma once
// The textures computed instead of loaded: the constant textures that texture properties fall back
// to ("white", "black", "bump", ...), a grayscale ramp, the halo falloff disc, the light attenuation
// ramp and the default texture bound for each dimension when an environment has none. Generated
// once at graphics start-up and bound to the device's built-in texture properties.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture2D;

// Called for every pixel of a generated 2D texture (rows bottom up, each left to right).
typedef void (*BuiltinPixelFill)(uint8_t* pixel, int x, int y, int width, int height);

void InitBuiltinTextures();
// Destroys the generated textures; the next InitBuiltinTextures makes them again.
void CleanupBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinAttenuationTexture();
Texture2D* GetBuiltinHaloTexture();
TextureID GetBuiltinBlackTextureID();
// The texture bound for a dimension (2, 3, 4 or 5) without a texture of its own; 0 when none.
TextureID GetDefaultTextureIDForDimension(int dimension);

// A hidden runtime texture without mip chain, filled pixel by pixel over its data size and uploaded.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFill fill);

// The halo falloff alpha of pixel (x, y) of a w x h disc, and the attenuation ramp's value of
// pixel x of a 1024-wide ramp (8 bits).
uint8_t HaloFalloffAlpha(int x, int y, int width, int height);
uint8_t AttenuationRampAlpha(int x);
