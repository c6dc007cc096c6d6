#pragma once
// RenderSettings: the level's look: fog, ambient light, the skybox material, halo and flare
// strengths, the halo falloff texture and the default spot cookie. It pushes fog and ambient into
// the device state and owns the level's light manager.

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Math/Color.h"

class Material;
class Texture;
class Texture2D;

class RenderSettings : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(RenderSettings, LevelGameManager, 104)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit RenderSettings(BaseAllocator* allocator);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void Awake(int awakeMode) override;

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    // The device's ambient: half the level's ambient light (the fixed-function lighting doubles).
    void SetupAmbient() const;
    // The fog values as built-in shader values, and the fog mode passes use by default.
    void ApplyFogParams() const;
    void ApplyHaloTexture() const;
    // 0 without fog, else 1 - exp(-(density × distance)²) whatever the mode.
    float CalcFogFactor(float distance) const;

    bool GetFog() const { return m_Fog; }
    void SetFog(bool fog) { m_Fog = fog; }
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density) { m_FogDensity = density; }
    void SetLinearFog(float start, float end);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength) { m_HaloStrength = strength; }
    float GetFlareStrength() const { return m_FlareStrength; }

    PPtr<Material> GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    void SetSkyboxMaterial(PPtr<Material> material) { m_SkyboxMaterial = material; }
    void SetSpotCookie(PPtr<Texture2D> cookie) { m_SpotCookie = cookie; }
    // The level's spot cookie, else the built-in "Soft.psd"; null when neither exists.
    Texture2D* GetDefaultSpotCookie() const;

    LightManager& GetLightManager() { return m_LightManager; }

private:
    LightManager m_LightManager;
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    bool m_Fog;
    std::int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
};

// Manager-table entry 18; null when absent.
RenderSettings* GetRenderSettingsPtr();
// Binds the texture to the device's built-in texture property of that name, its texel size with it.
void SetBuiltinTexEnv(const char* name, Texture* texture);

DECLARE_REGISTER_CLASS(RenderSettings);
