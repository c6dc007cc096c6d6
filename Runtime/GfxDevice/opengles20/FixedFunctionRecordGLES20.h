#pragma once
// The recorded fixed-function state that decides which generated program a draw uses, behind the one
// door that changes it: Edit() raises the change flag, so a draw looks the program up again exactly
// when the state may differ from the last lookup, and no setter can change the state and skip the flag.

#include <cstdint>

#include "Runtime/GfxDevice/opengles20/FixedFunctionStateKey.h"

enum { kFFRecordLights = 8 };

// What a texture unit contributes to the generated program.
struct FixedFunctionUnitGLES20
{
    bool enabled = false;
    int texDim = 0;
    int texGen = -1;  // -1: never set
    uint32_t colorCombiner = 0xFFFFFFFFu;
    uint32_t alphaCombiner = 0xFFFFFFFFu;
    bool uniformWhite = false;  // its texture is known to sample as opaque white
};

// -1 means "unknown" where the device caches a value; the device sets every light's type when it
// forgets its state.
struct FixedFunctionInputsGLES20
{
    int lighting = -1;
    int separateSpecular = -1;
    int colorMaterial = -1;
    int lightCount = 0;
    int lightType[kFFRecordLights] = {};
    int alphaFunc = -1;
    bool vertexColorsPresent = true;
    FixedFunctionUnitGLES20 units[kFFMaxTexUnits];
};

class FixedFunctionRecordGLES20
{
public:
    const FixedFunctionInputsGLES20& Get() const { return m_Inputs; }
    // The only way to change the inputs; callers that may write an unchanged value compare first.
    FixedFunctionInputsGLES20& Edit()
    {
        m_Changed = true;
        return m_Inputs;
    }
    // True once after any Edit() since the last call.
    bool TakeChanged()
    {
        const bool changed = m_Changed;
        m_Changed = false;
        return changed;
    }

private:
    FixedFunctionInputsGLES20 m_Inputs;
    bool m_Changed = true;
};
