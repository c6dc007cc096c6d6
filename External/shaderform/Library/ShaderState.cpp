/*
 * Holds a pass's render state and decides whether the device can run it. The descriptions are
 * filled first, CreateDeviceStates then asks the host for matching objects, and SetProgram
 * attaches the variant sets. CanRunOnDevice combines the outcome of SetProgram with a check of the
 * blend factors.
 */
#include "External/shaderform/Library/ShaderState.h"

#include "External/shaderform/Library/ChannelAssigns.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"

namespace ShaderForm
{
BlendFactorCaps GetDeviceBlendFactorCaps()
{
    const int renderer = ActiveHost().GetRendererKind();
    // Without a device no blend factor is a reason to refuse a pass.
    if (renderer < 0)
        return BlendFactorCaps{true, true, true};
    // Neither OpenGL ES device has constant blend colours; both take the colour factors; only the
    // 2.0 device blends alpha with factors of its own.
    return BlendFactorCaps{false, true, renderer == kGfxRendererOpenGLES20};
}

ShaderState::ShaderState()
    : blendState(nullptr), depthState(nullptr), rasterState(nullptr), lighting(0), alphaToMask(0),
      color(0, 0, 0, 1), diffuse(0, 0, 0, 1), ambient(0, 0, 0, 1), specular(0, 0, 0, 1), emission(0, 0, 0, 1),
      separateSpecular(0), fogStart(0.0f), fogEnd(1.0f), fogDensity(1.0f), fogColor(0, 0, 0, 0), fogMode(0),
      colorMaterialMode(0), programs{nullptr, nullptr, nullptr}, cannotRun(0)
{
}

ShaderState::~ShaderState()
{
    for (ProgramVariants*& variants : programs)
        if (variants)
            variants->Release();
}

void ShaderState::CreateDeviceStates()
{
    DeviceStateObjects objects;
    // On failure the three pointers keep their earlier values, null after construction.
    if (!ActiveHost().CreateDeviceStates(blendDesc, depthDesc, rasterDesc, objects))
        return;
    blendState = objects.blend;
    depthState = objects.depth;
    rasterState = objects.raster;
}

void ShaderState::SetProgram(int slot, ProgramVariants* variants, ChannelAssigns& channels)
{
    if (!variants || slot < 0 || slot >= kProgramSlotCount)
        return;
    if (!variants->IsSupported())
    {
        // The mark is never cleared here, so one unsupported set rules out the whole pass, even if
        // a later call for the slot succeeds.
        cannotRun = 1;
        return;
    }
    if (programs[slot])
        programs[slot]->Release();
    programs[slot] = variants;
    // The state holds its own reference, released when the slot is replaced or the state is
    // destroyed.
    variants->Retain();
    variants->GetChannels(channels);
}

bool ShaderState::CanRunOnDevice() const
{
    if (cannotRun)
        return false;
    const BlendFactorCaps caps = GetDeviceBlendFactorCaps();
    const int src = blendDesc.srcBlend, dst = blendDesc.dstBlend;
    auto isConstant = [](int factor) { return factor >= 11 && factor <= 14; };
    if ((isConstant(src) || isConstant(dst)) && !caps.constantColor)
        return false;
    // Only these pairings need the capability: source colour as the source factor, or destination
    // colour as the destination factor.
    if ((src == kBlendSrcColor || src == kBlendOneMinusSrcColor || dst == kBlendDstColor ||
         dst == kBlendOneMinusDstColor) &&
        !caps.colorFactors)
        return false;
    if (caps.separateAlpha)
        return true;
    // Without separate alpha blending the alpha factors must repeat the colour ones: colour
    // factors 5 and 10 with alpha factors 1 and 10 are refused.
    return blendDesc.srcBlendAlpha == src && blendDesc.dstBlendAlpha == dst;
}

bool ShaderState::HasShadowVariant() const
{
    for (ProgramVariants* variants : programs)
        if (variants && variants->UsesShadowKeywords())
            return true;
    return false;
}
}  // namespace ShaderForm
