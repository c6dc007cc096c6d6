#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
std::vector<Light*> gLights;

// Keeps a range of 0 from making the attenuation infinite.
const float kMinimumRange = 0.0001f;

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->MarkStale();
}

float Finite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}
}  // namespace

const std::vector<Light*>& GetActiveLights()
{
    return gLights;
}

template <class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Projection, "m_Projection");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

Light::Light(BaseAllocator* allocator)
    : Behaviour(allocator),
      m_Type(kPoint),
      m_Color(1, 1, 1, 1),
      m_Intensity(1),
      m_Range(10),
      m_SpotAngle(30),
      m_CookieSize(10),
      m_DrawHalo(false),
      m_ActuallyLightmapped(false),
      m_RenderMode(0),
      m_CullingMask(0xffffffffu),
      m_Lightmapping(1),
      m_RecordStale(true),
      m_Registered(false)
{
}

Light::~Light()
{
    RemoveFromManager();
}

void Light::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnTransformChanged, &OnTransformChanged,
                                       kIntParameterClass);
}

template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

void Light::Reset()
{
    Super::Reset();
    m_Type = kPoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1;
    m_Range = 10;
    m_SpotAngle = 30;
    m_CookieSize = 10;
    m_Shadows = ShadowSettings();
    m_RecordStale = true;
}

// Values from files and scripts are kept finite and in range.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    m_Range = std::max(Finite(m_Range, 10.0f), 0.0f);
    m_SpotAngle = std::max(std::min(Finite(m_SpotAngle, 30.0f), 179.0f), 1.0f);
    m_CookieSize = std::max(Finite(m_CookieSize, 10.0f), 0.0f);
    m_Intensity = Finite(m_Intensity, 1.0f);
    m_Color = ColorRGBAf(Finite(m_Color.r, 1.0f), Finite(m_Color.g, 1.0f), Finite(m_Color.b, 1.0f), Finite(m_Color.a, 1.0f));
    m_Shadows.m_Bias = std::max(std::min(m_Shadows.m_Bias, 10.0f), 0.0f);
    m_Shadows.m_Softness = std::max(std::min(m_Shadows.m_Softness, 8.0f), 1.0f);
    m_Shadows.m_SoftnessFade = std::max(std::min(m_Shadows.m_SoftnessFade, 5.0f), 0.1f);
    m_RecordStale = true;
}

void Light::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    m_RecordStale = true;
}

void Light::AddToManager()
{
    if (!m_Registered)
    {
        gLights.push_back(this);
        m_Registered = true;
    }
    m_RecordStale = true;
}

void Light::RemoveFromManager()
{
    if (!m_Registered)
        return;
    gLights.erase(std::find(gLights.begin(), gLights.end(), this));
    m_Registered = false;
}

void Light::SetType(int type)
{
    m_Type = type;
    m_RecordStale = true;
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_RecordStale = true;
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    m_RecordStale = true;
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_RecordStale = true;
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_RecordStale = true;
}

float Light::AttenuateApprox(float sqrDistance) const
{
    const float range = std::max(m_Range, kMinimumRange);
    return 1.0f / (1.0f + sqrDistance * 25.0f / (range * range));
}

Vector3f Light::GetWorldPosition() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f(0, 0, 0);
}

Vector3f Light::GetWorldDirection() const
{
    const Transform* transform = QueryComponent<Transform>();
    return transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

const GfxVertexLight& Light::GetVertexLightData()
{
    if (!m_RecordStale)
        return m_Record;
    m_RecordStale = false;
    const float range = std::max(m_Range, kMinimumRange);
    for (int i = 0; i < 4; ++i)
        m_Record.color[i] = m_Color[i] * m_Intensity;
    m_Record.range = m_Range;
    m_Record.type = m_Type;
    if (m_Type != kSpot && m_Type != kDirectional && m_Type != kPoint)
    {
        ErrorStringObject("Unsupported light type", GetInstanceID());
        return m_Record;
    }
    const Vector3f direction = GetWorldDirection();
    const Vector3f position = GetWorldPosition();
    if (m_Type == kDirectional)
    {
        m_Record.position[0] = direction.x;
        m_Record.position[1] = direction.y;
        m_Record.position[2] = direction.z;
        m_Record.position[3] = 0;
        m_Record.quadAtten = 0;
    }
    else
    {
        m_Record.position[0] = position.x;
        m_Record.position[1] = position.y;
        m_Record.position[2] = position.z;
        m_Record.position[3] = 1;
        m_Record.quadAtten = 25.0f / (range * range);
    }
    if (m_Type == kSpot)
    {
        m_Record.spotDirection[0] = direction.x;
        m_Record.spotDirection[1] = direction.y;
        m_Record.spotDirection[2] = direction.z;
        m_Record.spotDirection[3] = 0;
        m_Record.spotAngle = m_SpotAngle;
    }
    else
    {
        m_Record.spotDirection[0] = 1;
        m_Record.spotDirection[1] = m_Record.spotDirection[2] = m_Record.spotDirection[3] = 0;
        m_Record.spotAngle = -1;
    }
    return m_Record;
}

void Light::SetupVertexLight(int index)
{
    GetGfxDevice().SetLight(index, GetVertexLightData());
}

IMPLEMENT_CLASS_HAS_INIT(Light)
IMPLEMENT_OBJECT_SERIALIZE(Light)
