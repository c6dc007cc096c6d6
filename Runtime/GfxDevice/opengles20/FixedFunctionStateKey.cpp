/*
 * Resets fixed-function state keys and compares them for the shader caches. One helper orders the
 * lighting, colour and fog fields, another the texture units, and each says whether it reached a
 * decision. The three orderings chain these helpers with different field sets, so keys that differ
 * only in what a cache ignores count as equal there.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionStateKey.h"

#include <cstring>

void FixedFunctionStateKey::Reset()
{
    // Zeroes everything first, so the loop and specularEnabled must follow it.
    std::memset(this, 0, sizeof(*this));
    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        colorCombiners[i] = 0xFFFFFFFFu;
        alphaCombiners[i] = 0xFFFFFFFFu;
    }
    specularEnabled = 1;
}

bool FixedFunctionStateKey::Identical(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    // Comparing field by field keeps padding out of the result. Unlike the orderings, this also
    // looks at the combiners, cube flag and texgen of disabled units.
    return std::memcmp(a.colorCombiners, b.colorCombiners, sizeof(a.colorCombiners)) == 0 &&
           std::memcmp(a.alphaCombiners, b.alphaCombiners, sizeof(a.alphaCombiners)) == 0 &&
           std::memcmp(a.texUnitEnabled, b.texUnitEnabled, sizeof(a.texUnitEnabled)) == 0 &&
           std::memcmp(a.texUnitCube, b.texUnitCube, sizeof(a.texUnitCube)) == 0 &&
           std::memcmp(a.texGenMode, b.texGenMode, sizeof(a.texGenMode)) == 0 &&
           a.lightingEnabled == b.lightingEnabled && a.specularEnabled == b.specularEnabled &&
           a.onlyDirectionalLights == b.onlyDirectionalLights && a.lightCount == b.lightCount &&
           a.fogMode == b.fogMode && a.alphaTest == b.alphaTest && a.useUniformColor == b.useUniformColor &&
           a.colorMaterialAmbientDiffuse == b.colorMaterialAmbientDiffuse &&
           a.colorMaterialEmission == b.colorMaterialEmission && a.reserved == b.reserved;
}

// Strict lexicographic orderings: the first differing field decides.
#define FF_COMPARE(field)           \
    if (a.field != b.field)         \
        return a.field < b.field;

namespace
{
// Returns true when the comparison is decided (result in outLess).
bool CompareVertexHead(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b, bool& outLess)
{
// Returns from the enclosing function, so it fits only where a, b and outLess are in scope and
// true means decided.
#define FF_DECIDE(field)                 \
    if (a.field != b.field)              \
    {                                    \
        outLess = a.field < b.field;     \
        return true;                     \
    }
    FF_DECIDE(lightingEnabled)
    FF_DECIDE(specularEnabled)
    FF_DECIDE(onlyDirectionalLights)
    FF_DECIDE(lightCount)
    FF_DECIDE(useUniformColor)
    FF_DECIDE(colorMaterialAmbientDiffuse)
    FF_DECIDE(colorMaterialEmission)
    FF_DECIDE(fogMode)
    return false;
}

enum UnitFields
{
    kUnitCoordinates = 1,  // enabled, cube, texgen
    kUnitCombiners = 2
};

bool CompareUnits(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b, int fields, bool& outLess)
{
    for (int i = 0; i < kFFMaxTexUnits; ++i)
    {
        // Off sorts before on. Past this line both keys agree on the flag, so testing it in one
        // key is enough.
        FF_DECIDE(texUnitEnabled[i])
        if (!a.texUnitEnabled[i])
            continue;  // both disabled: nothing else of this unit counts
        FF_DECIDE(texUnitCube[i])
        FF_DECIDE(texGenMode[i])
        if (fields & kUnitCombiners)
        {
            // Two keys that differ only in colorCombiners[0] of an enabled unit 0 get different
            // fragment shaders but share one vertex shader.
            FF_DECIDE(colorCombiners[i])
            FF_DECIDE(alphaCombiners[i])
        }
    }
    return false;
}
#undef FF_DECIDE
}  // namespace

bool FixedFunctionStateKey::LessFull(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    bool less = false;
    if (CompareVertexHead(a, b, less))
        return less;
    if (CompareUnits(a, b, kUnitCoordinates | kUnitCombiners, less))
        return less;
    FF_COMPARE(reserved)
    FF_COMPARE(alphaTest)
    return false;
}

bool FixedFunctionStateKey::LessVertex(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    bool less = false;
    if (CompareVertexHead(a, b, less))
        return less;
    if (CompareUnits(a, b, kUnitCoordinates, less))
        return less;
    return false;
}

bool FixedFunctionStateKey::LessFragment(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    // Fog is compared here because this ordering skips CompareVertexHead; lighting differences
    // alone therefore do not split fragment shaders.
    FF_COMPARE(fogMode)
    bool less = false;
    if (CompareUnits(a, b, kUnitCoordinates | kUnitCombiners, less))
        return less;
    FF_COMPARE(reserved)
    FF_COMPARE(alphaTest)
    return false;
}
#undef FF_COMPARE
