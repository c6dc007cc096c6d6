#pragma once
// Light: a spot, directional or point light. Enabled lights on active game objects are listed
// with the level's light manager, which picks the lights of each object; a light gives the
// device its fixed-function record and the shaders its matrix, texture, colour and keyword.

#include <cstdint>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct ShadowSettings
{
    std::int32_t m_Type = 0;
    std::int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    std::int32_t m_Projection = 1;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Light : public Behaviour
{
    REGISTER_DERIVED_CLASS(Light, Behaviour, 108)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum Type
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2
    };
    enum RenderMode
    {
        kRenderAuto = 0,
        kRenderImportant = 1,
        kRenderNotImportant = 2
    };
    // What the light texture is: a spot projection, a point ramp or cube, a directional cookie, none.
    enum TextureKind
    {
        kTextureSpot = 0,
        kTexturePoint = 1,
        kTextureDirectionalCookie = 2,
        kTextureDirectional = 3
    };

    explicit Light(BaseAllocator* allocator);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void Awake(int awakeMode) override;

    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    std::uint32_t GetCullingMask() const { return m_CullingMask; }
    int GetLightmappingForRender() const { return m_ActuallyLightmapped ? m_Lightmapping : 0; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }
    void SetLightmapping(int mode, bool actuallyLightmapped);
    int GetShadowType() const { return m_Shadows.m_Type; }
    void SetShadowType(int type) { m_Shadows.m_Type = type; }
    PPtr<Object> GetCookie() const { return m_Cookie; }
    void SetCookie(PPtr<Object> cookie);
    bool HasCookie() const { return m_Cookie.Resolve() != nullptr; }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    // The transform's world-to-local matrix without scale.
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    int GetLightTexture() const { return m_LightTexture; }
    int GetTextureKind() const { return m_TextureKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetManagerSlot() const { return m_Slot; }

    // 1 / (1 + d² × 25 / range²).
    float AttenuateApprox(float sqrDistance) const;
    // The fixed-function record (rebuilt when stale) handed to the device as light index.
    void SetupVertexLight(int index);
    const GfxVertexLight& GetVertexLightData();
    void MarkStale() { m_RecordStale = true; }
    Vector3f GetWorldPosition() const;
    Vector3f GetWorldDirection() const;

    // The light texture, kind and keyword for the current type and cookie; the spot cotangent.
    void Precompute();
    void ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    // "_LightMatrix0" from the light's own world-to-light matrix.
    void SetLightMatrix() const;
    void SetLightKeyword() const;
    void SetLightColorAndTexture(float scale) const;
    void SetupForwardLight(float scale) const;
    void OnTransformChanged();
    // Keeps the light's halo in the level's halo manager while it draws one.
    void SetupHalo();
    int GetHaloHandle() const { return m_HaloHandle; }
    // Keeps the light's lens flare in the flare manager while its flare resolves.
    void SetupFlare();
    int GetFlareHandle() const { return m_FlareHandle; }
    void SetFlare(PPtr<Object> flare)
    {
        m_Flare = flare;
        SetupFlare();
    }
    void SetDrawHalo(bool draw)
    {
        m_DrawHalo = draw;
        SetupHalo();
    }
    // The light manager went away with its render settings.
    void ForgetLightManager() { m_Slot = -1; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    std::int32_t m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    ShadowSettings m_Shadows;
    PPtr<Object> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    PPtr<Object> m_Flare;
    std::int32_t m_RenderMode;
    std::uint32_t m_CullingMask;
    std::int32_t m_Lightmapping;

    Matrix4x4f m_WorldToLight;
    float m_SpotCotangent;
    int m_LightTexture;
    int m_TextureKind;
    int m_KeywordIndex;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    int m_Slot;

    void RefreshWorldToLight();

    GfxVertexLight m_Record;
    bool m_RecordStale;
};

DECLARE_REGISTER_CLASS(Light);
