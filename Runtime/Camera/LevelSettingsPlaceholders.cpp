#include "Runtime/Camera/LevelSettingsPlaceholders.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"

#include <cmath>
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

RenderSettings::RenderSettings(BaseAllocator* allocator)
    : LevelGameManager(allocator),
      m_Fog(false),
      m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_FogMode(3),
      m_FogDensity(0.01f),
      m_LinearFogStart(0.0f),
      m_LinearFogEnd(300.0f),
      m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f),
      m_HaloStrength(0.5f),
      m_FlareStrength(1.0f)
{
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog", 2048);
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

// Fog and ambient values from a file are kept finite.
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    for (int i = 0; i < 4; ++i)
    {
        m_AmbientLight[i] = finite(m_AmbientLight[i], 0.0f);
        m_FogColor[i] = finite(m_FogColor[i], 0.0f);
    }
    m_FogDensity = finite(m_FogDensity, 0.0f);
    m_LinearFogStart = finite(m_LinearFogStart, 0.0f);
    m_LinearFogEnd = finite(m_LinearFogEnd, 300.0f);
}

void RenderSettings::SetupAmbient() const
{
    const float ambient[4] = {m_AmbientLight.r * 0.5f, m_AmbientLight.g * 0.5f, m_AmbientLight.b * 0.5f,
                              m_AmbientLight.a * 0.5f};
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetAmbient(ambient);
}

RenderSettings* GetRenderSettingsPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kRenderSettings);
    if (manager == nullptr || !manager->IsDerivedFrom(RenderSettings::GetClassIDStatic()))
        return nullptr;
    return static_cast<RenderSettings*>(manager);
}

template <class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    size_t room = m_Lightmaps.size() < kMaxLightmaps ? kMaxLightmaps - m_Lightmaps.size() : 0;
    if (lightmaps.size() > room)
        ErrorString("Can't append lightmaps: at most 254 lightmaps are supported.");
    const size_t count = lightmaps.size() < room ? lightmaps.size() : room;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
}

LightmapSettings* GetLightmapSettingsPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kLightmapSettings);
    if (manager == nullptr || !manager->IsDerivedFrom(LightmapSettings::GetClassIDStatic()))
        return nullptr;
    return static_cast<LightmapSettings*>(manager);
}

IMPLEMENT_CLASS(Scene)
IMPLEMENT_OBJECT_SERIALIZE(Scene)
// The built-in textures are generated when the render settings' class starts up.
void RenderSettings::InitializeClass()
{
    InitBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    CleanupBuiltinTextures();
}

IMPLEMENT_CLASS_HAS_INIT(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)
IMPLEMENT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)
IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
