#include "Runtime/Camera/LevelSettingsPlaceholders.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

template <class TransferFunction>
void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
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
