#pragma once
// The 2D textures whose every texel, on every level, the device last uploaded as opaque white. A
// texture stage that multiplies by one of them multiplies by exactly one, so the devices leave the
// stage out and sample nothing (the game's flat-coloured level geometry samples a white texture over
// the whole screen). The devices forget a texture on every other write to it: a sub-upload, a failed
// or partial upload, a render surface made on its name, its deletion.

#include <cstdint>
#include <vector>

#include "External/CoreTypes/GfxDeviceTypes.h"

class UniformWhiteTextures
{
public:
    // Whole levels from the source data, as the upload was given them; returns whether the texture
    // is now known white. Only byte-per-channel colour formats count.
    bool Uploaded(TextureID texture, const uint8_t* data, int width, int height, int format, int mipCount);
    // Returns whether the texture was known white.
    bool Forget(TextureID texture);
    void Clear() { m_White.clear(); }
    bool Contains(TextureID texture) const;

private:
    std::vector<TextureID> m_White;  // a handful at most: a linear search beats hashing
};

// Whether a stage whose texture samples as opaque white hands on its previous colour unchanged (on
// the first unit the previous colour is the primary one), so that leaving the stage out draws the
// same: the texture multiplied with the previous colour, in both the colour and the alpha combiner.
bool WhiteStagePassesPreviousOn(uint32_t colorCombiner, uint32_t alphaCombiner, bool firstUnit);
