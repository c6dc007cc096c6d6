// The calls a pass makes on the graphics device every time it is set up for drawing: render
// state, programs, texture combiners and units, and the grab pass's copy of the frame. They stay
// direct device calls (no host in between) because they run for every draw; the rest of the
// library reaches the engine only through its host.

#include <cstring>

#include "External/CoreTypes/Matrix4x4.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ProgramVariants.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/ShaderState.h"
#include "External/shaderform/Library/TexEnv.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace ShaderForm
{
namespace
{
// The temporary texture the last grab pass filled, by instance ID; each grab returns it first.
int gGrabTextureID = 0;

void ReleaseGrabTexture()
{
    RenderTexture* previous = PPtr<RenderTexture>::FromInstanceID(gGrabTextureID).Resolve();
    gGrabTextureID = 0;
    if (previous)
        GetRenderBufferManager().ReleaseTempBuffer(previous);
}

// Copies the current camera's pixels into a pooled texture bound as "_GrabTexture", projected
// from eye space so that a surface samples what lies behind it.
void GrabFrame()
{
    Camera* camera = RenderManager::GetCurrentCamera();
    if (!camera)
        return;
    int width = 0, height = 0;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf rect = camera->GetScreenViewportRect();
        width = int(rect.width + 0.5f);
        height = int(rect.height + 0.5f);
    }
    ReleaseGrabTexture();
    RenderTexture* grab = GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormat24, kRTFormatARGB32, false, false);
    if (!grab)
        return;
    gGrabTextureID = grab->GetInstanceID();
    const RectInt pixels = RoundToPixelRect(camera->GetCameraRect());
    grab->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
    // GL copies the frame bottom row first, the way GL textures are read: the grab is upright.
    grab->SetFilterMode(1);
    static const FastPropertyName grabTexture("_GrabTexture");
    grab->SetGlobalShaderProperty("_GrabTexture");
    TexEnv* env = GetGlobalProperties()->FindTexEnv(grabTexture);
    if (!env)
        return;
    // Clip-space y maps straight onto V: up the screen is up the texture (upside down would
    // need -0.5 here).
    const float flip = 0.5f;
    Matrix4x4f bias;
    for (int i = 0; i < 16; ++i)
        bias[i] = 0.0f;
    bias[0] = 0.5f;
    bias[5] = flip;
    bias[10] = 0.5f;
    bias[12] = bias[13] = bias[14] = 0.5f;
    bias[15] = 1.0f;
    const Matrix4x4f matrix = MultiplyMatrices4x4(bias, camera->GetProjectionMatrix());
    env->SetMatrix(matrix.GetPtr());
    env->SetTexGen(3);
}
}  // namespace

void ForgetGrabTexture()
{
    ReleaseGrabTexture();
}

namespace
{
// The state's values to the device; a pass applied for a draw hands in the device it fetched once.
// Returns whether the pass handed the device any program. Always inlined: a pass is applied for
// every draw, and the call would be a fair share of the work between the material and the device.
__attribute__((always_inline)) inline bool ApplyStateToDevice(ShaderState& state, GfxDevice& device, const PropertySheet* sheet)
{
    if (!state.blendState || !state.depthState || !state.rasterState)
        state.CreateDeviceStates();

    const int mode = state.fogMode == -1 ? GetGlobalFogMode() : state.fogMode;
    if (mode != 0)
    {
        GfxFogParams fog;
        fog.mode = mode;
        state.fogColor.Evaluate(sheet, fog.color);
        fog.start = state.fogStart.Evaluate(sheet);
        fog.end = state.fogEnd.Evaluate(sheet);
        fog.density = state.fogDensity.Evaluate(sheet);
        device.EnableFog(fog);
    }
    else
    {
        device.DisableFog();
    }

    ProgramVariants* const vertexVariants = state.programs[kProgramSlotVertex];
    ProgramVariants* const fragmentVariants = state.programs[kProgramSlotFragment];
    GpuProgram* const vertex = vertexVariants ? vertexVariants->ChooseVariant() : nullptr;
    GpuProgram* const fragment = fragmentVariants ? fragmentVariants->ChooseVariant() : nullptr;
    device.SetShaders(vertex, fragment, sheet);

    device.SetFFLighting(state.lighting != 0, state.separateSpecular != 0, ColorMaterialMode(state.colorMaterialMode));
    if (state.lighting || vertexVariants)
    {
        float a[4], d[4], s[4], e[4];
        state.ambient.Evaluate(sheet, a);
        state.diffuse.Evaluate(sheet, d);
        state.specular.Evaluate(sheet, s);
        state.emission.Evaluate(sheet, e);
        device.SetMaterial(a, d, s, e, state.shininess.Evaluate(sheet));
    }
    float c[4];
    state.color.Evaluate(sheet, c);
    device.SetColor(c);
    device.SetBlendState(state.blendState, state.alphaTestRef.Evaluate(sheet));
    device.SetDepthState(state.depthState);
    device.SetRasterState(state.rasterState);
    return vertex || fragment;
}
}  // namespace

void ShaderState::Apply(const PropertySheet* sheet)
{
    ApplyStateToDevice(*this, GetGfxDevice(), sheet);
}

const ChannelAssigns* Pass::ApplyPass(const PropertySheet* sheet, int passIndex)
{
    if (m_Kind == kGrabPass)
    {
        GrabFrame();
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    // A pass without programs leaves none active, so only passes with programs ask the device.
    const bool handedPrograms = ApplyStateToDevice(m_State, device, sheet);
    if (!handedPrograms || !device.IsShaderActive(kShaderFragment))
    {
        if (!m_Combiners)
            m_Combiners = device.CreateTextureCombiners(int(m_Stages.size()), m_Stages.data(), sheet);
        device.SetTextureCombiners(m_Combiners, sheet);
    }
    return &m_Channels;
}

}  // namespace ShaderForm

void ApplyTexEnvData(int unit, const TexEnvData& data)
{
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(unit, data.textureID, TextureDimension(data.dimension));
    if (unit < 8)
        device.SetTextureTransform(unit, TextureDimension(data.dimension), TexGenMode(data.texGen), data.identityMatrix,
                                   data.matrix);
    TextureScaleOffsetEntry* entries = device.GetPendingTextureScaleOffsets();
    const int count = device.GetPendingTextureScaleOffsetCount();
    for (int i = 0; i < count; ++i)
        if (entries[i].textureName == data.name)
            std::memcpy(entries[i].value, data.scaleOffset, sizeof(data.scaleOffset));
    device.SetTextureBias(unit, data.mipBias);
}

bool IsTexEnvDimensionSupported(int dimension)
{
    if (dimension == kTexDimCUBE)
        return gGraphicsCaps.hasCubeTextures;
    if (dimension == kTexDim3D)
        return gGraphicsCaps.has3DTextures;
    return true;
}
