#pragma once
// Light: a spot, directional or point light. Enabled lights on active game objects are listed
// with the light manager; the vertex-lit loop picks up to eight of them for each object and
// hands each to the device as a fixed-function light.

#include <cstdint>
#include <vector>

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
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

    // 1 / (1 + d² × 25 / range²).
    float AttenuateApprox(float sqrDistance) const;
    // The fixed-function record (rebuilt when stale) handed to the device as light index.
    void SetupVertexLight(int index);
    const GfxVertexLight& GetVertexLightData();
    void MarkStale() { m_RecordStale = true; }
    Vector3f GetWorldPosition() const;
    Vector3f GetWorldDirection() const;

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

    GfxVertexLight m_Record;
    bool m_RecordStale;
    bool m_Registered;
};

// The enabled lights on active game objects, in the order they were enabled.
const std::vector<Light*>& GetActiveLights();

DECLARE_REGISTER_CLASS(Light);
