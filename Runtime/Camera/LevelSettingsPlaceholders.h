#pragma once
// Placeholders until the rendering pipeline is built: the four per-level managers that every level
// file carries (scene, render settings, halos, lightmap settings), registered under their own names
// and class IDs so that level files and the manager table validate. The lightmap settings keep
// their lightmap list, which additive level loads append to.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"

#include <cstdint>

#include <string>
#include <vector>

class Scene : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(Scene, LevelGameManager, 29)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Scene(BaseAllocator* allocator) : LevelGameManager(allocator) {}
};

// The level's fog, ambient light, skybox, halo and flare strengths and default spot cookie.
class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager, 104)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderSettings(BaseAllocator* allocator);
    static void InitializeClass();
    static void CleanupClass();

    void CheckConsistency() override;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    // The device's ambient: half the level's ambient light (the fixed-function lighting doubles).
    void SetupAmbient() const;
    PPtr<Object> GetSkyboxMaterial() const { return m_SkyboxMaterial; }

private:
    bool m_Fog;
    ColorRGBAf m_FogColor;
    std::int32_t m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientLight;
    PPtr<Object> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    PPtr<Object> m_HaloTexture;
    PPtr<Object> m_SpotCookie;
};

// Manager-table entry 18; null when absent.
RenderSettings* GetRenderSettingsPtr();

class HaloManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager, 127)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit HaloManager(BaseAllocator* allocator) : LevelGameManager(allocator) {}
};

// One lightmap: the lightmap texture and its indirect part.
struct LightmapData
{
    PPtr<Object> m_Lightmap;
    PPtr<Object> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

class LightmapSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(LightmapSettings, LevelGameManager, 157)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kMaxLightmaps = 254 };

    explicit LightmapSettings(BaseAllocator* allocator) : LevelGameManager(allocator) {}

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const std::vector<LightmapData>& lightmaps) { m_Lightmaps = lightmaps; }
    // Appends up to 254 lightmaps in all; logs an error when some do not fit.
    void AppendLightmaps(const std::vector<LightmapData>& lightmaps);

private:
    std::vector<LightmapData> m_Lightmaps;
};

// Manager-table entry 20; null when absent.
LightmapSettings* GetLightmapSettingsPtr();

DECLARE_REGISTER_CLASS(Scene);
DECLARE_REGISTER_CLASS(RenderSettings);
DECLARE_REGISTER_CLASS(HaloManager);
DECLARE_REGISTER_CLASS(LightmapSettings);
