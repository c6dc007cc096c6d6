/*
 * Holds a level's fog, ambient, halo and cookie values and copies them into the graphics state.
 * Loaded values pass through CheckConsistency(), which makes them finite, and Awake() then pushes
 * the fog and the halo texture. The setters only store, so a change made later reaches the device
 * when the matching apply function runs. Pushing goes through two small helpers that do nothing
 * when there is no device.
 */
#include "Runtime/Camera/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"

namespace
{
const char* const kDefaultSpotCookieName = "Soft.psd";

// Replaces NaN and both infinities by the fallback.
float Finite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Skips silently when there is no device or the name is not a built-in vector.
void SetBuiltinVector(const char* name, float x, float y, float z, float w)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && FindBuiltinVectorParam(name, &index))
        device->GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

}  // namespace

// A null texture leaves the earlier binding in place; it does not clear it.
void SetBuiltinTexEnv(const char* name, Texture* texture)
{
    int index = -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || texture == nullptr || !FindBuiltinTexEnvParam(name, &index))
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // The texel-size vectors run parallel to the texture slots: slot 3 uses vector
    // kShaderVecFirstTexelSize + 3.
    values.GetTexEnv(index).SetTexture(texture, values.GetVector(kShaderVecFirstTexelSize + index));
}

// These defaults are repeated in Reset(), so a change to one needs the same change in the other.
RenderSettings::RenderSettings(BaseAllocator* allocator)
    : LevelGameManager(allocator),
      m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f),
      m_HaloStrength(0.5f),
      m_FlareStrength(1.0f),
      m_Fog(false),
      m_FogMode(3),
      m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_LinearFogStart(0.0f),
      m_LinearFogEnd(300.0f),
      m_FogDensity(0.01f)
{
}

// The order of the calls is the order of the fields in the stored data, with the base class last,
// so moving a line changes the layout.
template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog", 2048);
    // Pads after the single bool so that the colour behind it starts aligned.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", 2048);
    transfer.Transfer(m_FogMode, "m_FogMode", 2048);
    transfer.Transfer(m_FogDensity, "m_FogDensity", 2048);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 2048);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 2048);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", 2048);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 2048);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    Super::Transfer(transfer);
}

// Changes the fields only; the device keeps its previous fog and halo texture until they are
// applied again.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie = PPtr<Texture2D>();
    m_HaloTexture = PPtr<Texture2D>();
    m_SkyboxMaterial = PPtr<Material>();
}

// Values from files and scripts are kept finite; density and halo strength in [0, 1].
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    for (int i = 0; i < 4; ++i)
    {
        m_AmbientLight[i] = Finite(m_AmbientLight[i], 0.0f);
        m_FogColor[i] = Finite(m_FogColor[i], 0.0f);
    }
    // Finite() has to come before the clamp: comparisons with NaN are false, so max and min would
    // hand it through. 2.5 becomes 1, -1 becomes 0 and NaN becomes 0.
    m_FogDensity = std::min(std::max(Finite(m_FogDensity, 0.0f), 0.0f), 1.0f);
    m_HaloStrength = std::min(std::max(Finite(m_HaloStrength, 0.0f), 0.0f), 1.0f);
    // Only made finite, not clamped, unlike the halo strength.
    m_FlareStrength = Finite(m_FlareStrength, 1.0f);
    m_LinearFogStart = Finite(m_LinearFogStart, 0.0f);
    m_LinearFogEnd = Finite(m_LinearFogEnd, 300.0f);
}

// Ambient light is not pushed here; that waits for SetupAmbient().
void RenderSettings::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    ShaderForm::GetGlobalProperties()->SetTexture(FastPropertyName("_LightTextureB0"), GetBuiltinAttenuationTexture());
    ApplyFogParams();
    ApplyHaloTexture();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(0);
}

void RenderSettings::SetupAmbient() const
{
    // The default 0.2 is sent as 0.1, which the doubling in the lighting brings back to 0.2.
    const float ambient[4] = {m_AmbientLight.r * 0.5f, m_AmbientLight.g * 0.5f, m_AmbientLight.b * 0.5f,
                              m_AmbientLight.a * 0.5f};
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetAmbient(ambient);
}

void RenderSettings::ApplyFogParams() const
{
    // Single values fill all four components, so a shader reads the same number from whichever it
    // uses.
    SetBuiltinVector("vemta_FogStart", m_LinearFogStart, m_LinearFogStart, m_LinearFogStart, m_LinearFogStart);
    SetBuiltinVector("vemta_FogEnd", m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd);
    SetBuiltinVector("vemta_FogDensity", m_FogDensity, m_FogDensity, m_FogDensity, m_FogDensity);
    SetBuiltinVector("vemta_FogColor", m_FogColor.r, m_FogColor.g, m_FogColor.b, m_FogColor.a);
    // Mode 0 switches fog off. The values above are sent either way, so they are current once fog
    // is turned on and applied.
    ShaderForm::SetGlobalFogMode(m_Fog ? m_FogMode : 0);
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = m_HaloTexture.Resolve();
    // An unset or unresolvable halo texture falls back to the built-in one.
    SetBuiltinTexEnv("_HaloFalloff", halo != nullptr ? halo : GetBuiltinHaloTexture());
}

// With density 0.01 and distance 100, x is 1 and the factor is 1 - exp(-1), about 0.63; at
// distance 0 it is 0. The linear start and end play no part.
float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

void RenderSettings::SetLinearFog(float start, float end)
{
    m_LinearFogStart = start;
    m_LinearFogEnd = end;
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Resolve())
        return cookie;
    // Looked up once per process; later calls resolve the remembered instance ID.
    static int builtinID = -1;
    if (builtinID == -1)
    {
        Object* builtin = GetBuiltinTexture(kDefaultSpotCookieName);
        builtinID = builtin != nullptr ? builtin->GetInstanceID() : 0;
    }
    return PPtr<Texture2D>::FromInstanceID(builtinID).Resolve();
}

RenderSettings* GetRenderSettingsPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kRenderSettings);
    // The type check is what makes the static_cast below valid.
    if (manager == nullptr || !manager->IsDerivedFrom(RenderSettings::GetClassIDStatic()))
        return nullptr;
    return static_cast<RenderSettings*>(manager);
}

// The built-in textures are generated when the render settings' class starts up.
void RenderSettings::InitializeClass()
{
    // Awake() binds the attenuation texture and may bind the halo one, so this has to run before
    // the first settings object wakes.
    InitBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    CleanupBuiltinTextures();
}

IMPLEMENT_CLASS_HAS_INIT(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)
