#pragma once
// The render state of a pass: blend, depth and raster state (kept as descriptions; the device
// objects are made when a device exists), the fixed-function values (constants or bound to
// properties) and up to three program slots, with whether it can run on the device and its apply.

#include <cstdint>

#include "External/shaderform/Library/ShaderValues.h"
#include "External/CoreTypes/GfxDeviceTypes.h"

class ChannelAssigns;

namespace ShaderForm
{
class PropertySheet;
class ProgramVariants;

enum ProgramSlot
{
    kProgramSlotUnused = 0,
    kProgramSlotVertex = 1,
    kProgramSlotFragment = 2,
    kProgramSlotCount = 3
};

class ShaderState
{
public:
    ShaderState();
    // Releases the program slots.
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // Makes the device's state objects for the descriptions (when a device exists).
    void CreateDeviceStates();
    // Takes supported variants into the slot (merging their channels); unsupported ones mark the
    // state as unable to run.
    void SetProgram(int slot, ProgramVariants* variants, ChannelAssigns& channels);
    bool CanRunOnDevice() const;
    bool HasShadowVariant() const;
    bool HasProgram(int slot) const { return programs[slot] != nullptr; }
    // Fog, programs, lighting, material, colour, blend, depth and raster state to the device.
    void Apply(const PropertySheet* sheet);

    GfxBlendStateDesc blendDesc;
    GfxDepthStateDesc depthDesc;
    GfxRasterStateDesc rasterDesc;
    const DeviceBlendState* blendState;
    const DeviceDepthState* depthState;
    const DeviceRasterState* rasterState;
    FloatValue alphaTestRef;
    FloatValue shininess;
    uint8_t lighting;
    uint8_t alphaToMask;
    VectorValue color, diffuse, ambient, specular, emission;
    uint8_t separateSpecular;
    FloatValue fogStart, fogEnd, fogDensity;
    VectorValue fogColor;
    int fogMode;  // -1: the global fog mode
    int colorMaterialMode;
    ProgramVariants* programs[kProgramSlotCount];
    uint8_t cannotRun;
};

// What the device can do with blend factors: constant-colour factors, source-colour factors as
// source and destination-colour factors as destination, separate alpha factors.
struct BlendFactorCaps
{
    bool constantColor;
    bool colorFactors;
    bool separateAlpha;
};
// The running device's answer (no device: everything).
BlendFactorCaps GetDeviceBlendFactorCaps();
}  // namespace ShaderForm
