/*
 * Keeps the list of textures known to be opaque white and decides which combiner stages such a
 * texture leaves without effect. An upload first drops the texture from the list and adds it again
 * only if the bytes of all its levels are 0xFF. Separately, the combiner words are decoded to see
 * whether a stage merely multiplies the previous colour by the texture. A stage can be left out
 * only when both answers are yes; the two share no state, so the caller combines them.
 */
#include "Runtime/GfxDevice/UniformWhiteTextures.h"

#include <algorithm>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
bool AllBytesOpaqueWhite(const uint8_t* data, std::size_t size)
{
    return std::all_of(data, data + size, [](uint8_t byte) { return byte == 0xFF; });
}

// Combiner word fields: bits 0-1 source of B, 2-7 operand of B, 8-15 operation, 16-17 source of A,
// 18-23 operand of A, 24-31 scale. Sources 0 previous, 1 texture, 3 primary; operands 0 colour,
// 1 alpha (2 and 3 are their complements); operation 1 multiplies.
enum { kSourcePrevious = 0, kSourceTexture = 1, kSourcePrimary = 3 };
enum { kOperandColor = 0, kOperandAlpha = 1 };
enum { kOperationModulate = 1 };

// Texture times previous (in either order), unscaled; for the colour combiner the previous colour
// must be taken as it is, not its alpha.
bool MultipliesPreviousByTexture(uint32_t word, bool firstUnit, bool colourPart)
{
    // For example 0x01010103 passes: scale 1, texture as A, operation 1, primary as B.
    if (((word >> 8) & 0xFF) != kOperationModulate || ((word >> 24) & 0xFF) != 1)
        return false;
    const int sources[2] = {int((word >> 16) & 3), int(word & 3)};
    const int operands[2] = {int((word >> 18) & 0x3F), int((word >> 2) & 0x3F)};
    for (int texture = 0; texture < 2; ++texture)
    {
        const int other = 1 - texture;
        const bool takesTexture = sources[texture] == kSourceTexture &&
                                  (operands[texture] == kOperandColor || operands[texture] == kOperandAlpha);
        // The first unit has no stage before it, so its previous colour is the primary one; on
        // later units the two can differ.
        const bool takesPrevious = sources[other] == kSourcePrevious || (firstUnit && sources[other] == kSourcePrimary);
        const bool previousAsItIs =
            operands[other] == kOperandColor || (!colourPart && operands[other] == kOperandAlpha);
        if (takesTexture && takesPrevious && previousAsItIs)
            return true;
    }
    return false;
}
}  // namespace

bool UniformWhiteTextures::Uploaded(TextureID texture, const uint8_t* data, int width, int height, int format,
                                    int mipCount)
{
    // Forgetting first means every early return leaves the texture unknown, and a repeated white
    // upload adds no duplicate.
    Forget(texture);
    const bool byteChannels = format == kTexFormatRGBA32 || format == kTexFormatARGB32 || format == kTexFormatRGB24;
    if (data == nullptr || !byteChannels || width <= 0 || height <= 0 || mipCount <= 0)
        return false;
    std::size_t size = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        size += std::size_t(CalculateImageSize(width, height, format));
        // Halving stops at one: 4x1 is followed by 2x1 and 1x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    if (!AllBytesOpaqueWhite(data, size))
        return false;
    m_White.push_back(texture);
    return true;
}

bool UniformWhiteTextures::Forget(TextureID texture)
{
    auto found = std::find(m_White.begin(), m_White.end(), texture);
    if (found == m_White.end())
        return false;
    m_White.erase(found);
    return true;
}

bool UniformWhiteTextures::Contains(TextureID texture) const
{
    return std::find(m_White.begin(), m_White.end(), texture) != m_White.end();
}

bool WhiteStagePassesPreviousOn(uint32_t colorCombiner, uint32_t alphaCombiner, bool firstUnit)
{
    return MultipliesPreviousByTexture(colorCombiner, firstUnit, true) &&
           MultipliesPreviousByTexture(alphaCombiner, firstUnit, false);
}
