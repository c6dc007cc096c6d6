/*
 * Turns a light's settings into what drawing needs: a light matrix, a shader keyword, a texture, a
 * record for vertex lighting, and the light's halo and flare. Setters and loading store the
 * settings; Precompute then derives the texture, keyword and cone values that SetupForwardLight
 * later sends to the device. The vertex record is built on demand, when m_RecordStale says a
 * setting or the transform has changed. m_Slot, m_HaloHandle and m_FlareHandle tie the light to
 * its three managers, and RemoveFromManager gives all of them up.
 */
#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kCubemapClassID = 89;
// The five low keyword bits, one for each value of m_KeywordIndex (0 to 4).
const std::uint32_t kLightKeywordBits = 0x1f;

// Keeps a range of 0 from making the attenuation infinite.
const float kMinimumRange = 0.0001f;

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

float Finite(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

bool IsCubemap(const Object* texture)
{
    return texture != nullptr && texture->IsDerivedFrom(kCubemapClassID);
}
}  // namespace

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
      m_SpotCotangent(1),
      m_LightTexture(0),
      m_TextureKind(kTexturePoint),
      m_KeywordIndex(1),
      m_Slot(-1),
      m_RecordStale(true)
{
    m_WorldToLight.SetIdentity();
}

Light::~Light()
{
    // Gives back the slot, halo and flare if the light still holds them; after an earlier removal
    // this does nothing.
    RemoveFromManager();
}

void Light::InitializeClass()
{
    GameObject::RegisterMessageHandler(GetClassIDStatic(), kOnTransformChanged, &OnTransformChangedMessage,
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
    // Pads after the flags above so that the fields that follow start on an aligned offset in the
    // file.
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
    Precompute();
}

// Values from files and scripts are kept finite and in range.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    Object* cookie = m_Cookie.Resolve();
    // A point light shines in all directions and takes only a cubemap as cookie; the other types
    // take anything but a cubemap. A cookie that no longer fits the type is dropped.
    if (cookie != nullptr && (m_Type == kPoint) != IsCubemap(cookie))
        m_Cookie = PPtr<Object>();
    else if (cookie != nullptr && m_Type == kSpot)
    {
        Texture* texture = dynamic_cast<Texture*>(cookie);
        if (texture != nullptr && texture->GetDataWidth() != texture->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = PPtr<Object>();
        }
    }
    // Finite runs before the clamps because comparisons with NaN are false, so min and max could
    // let one through.
    m_Range = std::max(Finite(m_Range, 10.0f), 0.0f);
    // The limits keep half the angle between 0.5 and 89.5 degrees, where Precompute's tangent is
    // neither zero nor unbounded.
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
    if ((awakeMode & 1) == 0 && GetEnabled() && IsActive())
    {
        // The matrix is brought up to date before the manager is given the light again.
        RefreshWorldToLight();
        if (LightManager* manager = GetLightManagerPtr())
        {
            manager->UpdateLight(*this, m_Slot);
            if (m_Slot != -1)
                manager->ConsiderMainLight(*this);
        }
    }
    m_RecordStale = true;
    Precompute();
}

void Light::AddToManager()
{
    LightManager* manager = GetLightManagerPtr();
    // The slot test keeps a light that is already registered from being added a second time.
    if (m_Slot == -1 && manager != nullptr)
        m_Slot = manager->AddLight(*this);
    RefreshWorldToLight();
    m_RecordStale = true;
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManagerPtr())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
    // The halo and flare are given back before this exit because a light can hold them without a
    // slot: AddToManager sets them up even when there is no light manager.
    if (m_Slot == -1)
        return;
    if (LightManager* manager = GetLightManagerPtr())
        manager->RemoveLight(m_Slot);
    m_Slot = -1;
}

// Brings the halo in line with the light: made on first need, updated on later calls, deleted once
// the light is inactive, disabled or no longer draws one. Handle 0 means no halo.
void Light::SetupHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (!halos)
        return;
    if (m_DrawHalo && IsActive() && GetEnabled())
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* settings = GetRenderSettingsPtr();
        // The colour's alpha is part of the factor and is scaled by it as well. With strength 0.5,
        // intensity 1 and alpha 0.5, e is 0.25: a white light gives a halo of 0.25 in red, green
        // and blue and 0.125 in alpha. Without render settings the strength is 0 and the halo is
        // black.
        const float e = (settings ? settings->GetHaloStrength() : 0.0f) * m_Intensity * m_Color.a;
        const std::uint32_t layer = GetGameObject().GetLayer();
        const Transform* transform = QueryComponent<Transform>();
        // The light's range serves as the halo's size. The layer becomes a one-bit mask, so layer
        // 3 gives 8; a layer of 32 or more gives 0, since shifting a 32-bit value that far is
        // undefined.
        halos->UpdateHalo(m_HaloHandle, transform ? transform->GetPosition() : Vector3f(0, 0, 0),
                          ConvertColorToRGBA32(ColorRGBAf(m_Color.r * e, m_Color.g * e, m_Color.b * e, m_Color.a * e)),
                          m_Range, layer < 32 ? 1u << layer : 0u);
    }
    else if (m_HaloHandle != 0)
    {
        halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::OnTransformChanged()
{
    // Marked even when the light has no slot, because GetVertexLightData can still be asked for
    // the record and must then read the new position.
    m_RecordStale = true;
    if (m_Slot == -1)
        return;
    RefreshWorldToLight();
    if (LightManager* manager = GetLightManagerPtr())
        manager->UpdateLight(*this, m_Slot);
    // Moves the halo and flare along with the light.
    Precompute();
}

void Light::RefreshWorldToLight()
{
    // The matrix leaves out the object's scale, so lengths in light space stay in world units and
    // m_Range keeps its meaning on a scaled object.
    if (const Transform* transform = QueryComponent<Transform>())
        m_WorldToLight = transform->GetWorldToLocalMatrixNoScale();
    else
        m_WorldToLight.SetIdentity();
}

void Light::SetLightmapping(int mode, bool actuallyLightmapped)
{
    m_Lightmapping = mode;
    m_ActuallyLightmapped = actuallyLightmapped;
}

void Light::SetCookie(PPtr<Object> cookie)
{
    m_Cookie = cookie;
    Precompute();
}

// Derives the values that depend on type, cookie and spot angle, then refreshes the halo and
// flare. The keyword index is 0 for spot, 1 for directional, 2 for directional with a cookie, 3
// for point and 4 for point with a cookie. A type outside these three keeps its previous texture,
// kind and keyword.
void Light::Precompute()
{
    Object* cookie = m_Cookie.Resolve();
    switch (m_Type)
    {
    case kDirectional:
        // The texture is kept as an instance ID and resolved at draw time, so one destroyed in
        // between is found missing instead of leaving a dangling pointer.
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_TextureKind = cookie != nullptr ? kTextureDirectionalCookie : kTextureDirectional;
        m_KeywordIndex = cookie != nullptr ? 2 : 1;
        break;
    case kPoint:
    {
        // A point light without a cookie reads its falloff from the built-in attenuation texture.
        Object* ramp = cookie != nullptr ? cookie : GetBuiltinAttenuationTexture();
        m_LightTexture = ramp != nullptr ? ramp->GetInstanceID() : 0;
        m_TextureKind = kTexturePoint;
        m_KeywordIndex = cookie != nullptr ? 4 : 3;
        break;
    }
    case kSpot:
    {
        // A spot light without its own cookie borrows the default one from the render settings;
        // m_Cookie stays empty, so the borrowed one is never saved with the light.
        if (cookie == nullptr)
        {
            if (RenderSettings* settings = GetRenderSettingsPtr())
                cookie = settings->GetDefaultSpotCookie();
        }
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_TextureKind = kTextureSpot;
        m_KeywordIndex = 0;
        break;
    }
    default:
        break;
    }
    // Half the cone angle in radians. For 30 degrees that is 0.262, whose tangent is 0.268, so the
    // cotangent is 3.73.
    const float halfAngle = m_SpotAngle * 0.5f * 6.28318530718f / 360.0f;
    m_SpotCotangent = 1.0f / std::tan(halfAngle);
    SetupHalo();
    SetupFlare();
}

// Follows the same pattern as SetupHalo, but here -1 means no flare, and the light's type decides
// whether the flare gets a position or a direction.
void Light::SetupFlare()
{
    Flare* flare = ResolveFlare(m_Flare.GetInstanceID());
    if (flare && IsActive() && GetEnabled())
    {
        const Transform* transform = QueryComponent<Transform>();
        const bool directional = m_Type == kDirectional;
        Vector3f where(0, 0, 0);
        // A directional light has no meaningful position, so its flare is placed by the light's
        // forward axis instead.
        if (transform)
            where = directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
        FlareManager& flares = FlareManager::Get();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* settings = GetRenderSettingsPtr();
        const std::uint32_t layer = GetGameObject().GetLayer();
        // Without render settings the flare is drawn at full strength, whereas SetupHalo falls
        // back to 0.
        flares.UpdateFlare(m_FlareHandle, flare, where, directional, settings ? settings->GetFlareStrength() : 1.0f,
                           ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity,
                                      m_Color.a * m_Intensity),
                           layer < 32 ? 1u << layer : 0u, 6);
    }
    else if (m_FlareHandle != -1)
    {
        FlareManager::Get().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// Builds the matrix from world space to the light texture's coordinates. A plain directional light
// needs none: out is left untouched, so the caller must fill it first, as SetLightMatrix does with
// the identity.
void Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    // Scales distances so that the edge of the range lies at 1: with range 10, a point 5 units
    // away ends up at 0.5.
    const float inverseRange = 1.0f / std::max(m_Range, kMinimumRange);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
    switch (m_TextureKind)
    {
    case kTextureSpot:
    {
        Matrix4x4f projection;
        projection.SetIdentity();
        // Makes w equal to 2 * tan(half angle) * z, so that dividing by w puts the cone's edge at
        // 0.5 from the axis at every depth. For a 30 degree cone at scaled depth 1, the edge is at
        // x 0.268 and w is 0.536, which gives 0.5.
        projection.Get(3, 2) = 2.0f / m_SpotCotangent;
        projection.Get(3, 3) = 0.0f;
        out = MultiplyMatrices4x4(MultiplyMatrices4x4(projection, scale), worldToLight);
        break;
    }
    case kTexturePoint:
        out = MultiplyMatrices4x4(scale, worldToLight);
        break;
    case kTextureDirectionalCookie:
    {
        // One cookie covers m_CookieSize world units, centred on the light's axis. With size 10, x
        // -5 maps to 0, x 0 to 0.5 and x 5 to 1. A size of 0 would divide by zero, so it maps
        // every point to the centre instead.
        const float inverseSize = m_CookieSize > 0.0f ? 1.0f / m_CookieSize : 0.0f;
        Matrix4x4f cookieScale;
        cookieScale.SetScale(Vector3f(inverseSize, inverseSize, 0));
        Matrix4x4f offset;
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0));
        out = MultiplyMatrices4x4(MultiplyMatrices4x4(offset, cookieScale), worldToLight);
        break;
    }
    default:
        break;
    }
}

void Light::SetLightMatrix() const
{
    // Static, so once the parameter is found all lights share the index and the search by name
    // isn't repeated.
    static int index = -1;
    if (index == -1)
        FindBuiltinMatrixParam("_LightMatrix0", &index);
    if (index < 0)
        return;
    Matrix4x4f matrix;
    matrix.SetIdentity();
    ComputeLightMatrix(m_WorldToLight, matrix);
    float* target = GetGfxDevice().GetBuiltinParamValues().GetMatrix(index);
    for (int i = 0; i < 16; ++i)
        target[i] = matrix[i];
}

void Light::SetLightKeyword() const
{
    // Swaps only the light's own bits and keeps the other keywords. Exactly one of the five ends
    // up set: a point light with a cookie sets bit 4, 0x10.
    SetShaderKeywordSet((GetShaderKeywordSet() & ~kLightKeywordBits) | (1u << m_KeywordIndex));
}

void Light::SetLightColorAndTexture(float scale) const
{
    static int colorIndex = -1;
    if (colorIndex == -1)
        FindBuiltinVectorParam("_LightColor0", &colorIndex);
    // Intensity and the caller's scale multiply all four channels, so intensity 2 at scale 0.5
    // gives the plain colour.
    const float factor = m_Intensity * scale;
    if (colorIndex >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(colorIndex, m_Color.r * factor, m_Color.g * factor,
                                                         m_Color.b * factor, m_Color.a * factor);
    Texture* texture = dynamic_cast<Texture*>(PPtr<Object>::FromInstanceID(m_LightTexture).Resolve());
    // With no texture to resolve, as for a directional light without a cookie, the global property
    // keeps what it had.
    if (texture != nullptr)
        ShaderForm::GetGlobalProperties()->SetTexture(FastPropertyName("_LightTexture0"), texture);
}

// Sends the light's whole state for a forward pass. It relies on m_WorldToLight and the values
// from Precompute already being current.
void Light::SetupForwardLight(float scale) const
{
    static int positionIndex = -1;
    if (positionIndex == -1)
        FindBuiltinVectorParam("_WorldSpaceLightPos0", &positionIndex);
    if (positionIndex >= 0)
    {
        const bool directional = m_Type == kDirectional;
        // A directional light passes the direction towards the light, hence the minus, with w 0;
        // other lights pass their position with w 1. Shaders can tell the two apart by w.
        const Vector3f p = directional ? -GetWorldDirection() : GetWorldPosition();
        GetGfxDevice().GetBuiltinParamValues().SetVector(positionIndex, p.x, p.y, p.z, directional ? 0.0f : 1.0f);
    }
    SetLightMatrix();
    SetLightKeyword();
    SetLightColorAndTexture(scale);
}

void Light::SetType(int type)
{
    m_Type = type;
    m_RecordStale = true;
    // Must follow the new type, which decides the texture, the keyword and how the flare is
    // placed.
    Precompute();
    if (LightManager* manager = m_Slot != -1 ? GetLightManagerPtr() : nullptr)
    {
        manager->UpdateLight(*this, m_Slot);
        manager->ConsiderMainLight(*this);
    }
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_RecordStale = true;
    // The halo and flare carry copies of the colour, which this call refreshes.
    Precompute();
    if (LightManager* manager = m_Slot != -1 ? GetLightManagerPtr() : nullptr)
        manager->ConsiderMainLight(*this);
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    m_RecordStale = true;
    if (LightManager* manager = m_Slot != -1 ? GetLightManagerPtr() : nullptr)
        manager->ConsiderMainLight(*this);
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_RecordStale = true;
    if (LightManager* manager = m_Slot != -1 ? GetLightManagerPtr() : nullptr)
        manager->UpdateLight(*this, m_Slot);
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_RecordStale = true;
    Precompute();
}

float Light::AttenuateApprox(float sqrDistance) const
{
    const float range = std::max(m_Range, kMinimumRange);
    // At a fifth of the range the result is one half, and at the full range 1/26. With range 10, a
    // squared distance of 4 gives 1 / (1 + 1) and one of 100 gives 1 / (1 + 25).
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
    // Local +Z is the way the light shines; without a transform, world +Z stands in.
    return transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

// Rebuilds the record only after a change; until the next one, callers get the stored copy.
const GfxVertexLight& Light::GetVertexLightData()
{
    if (!m_RecordStale)
        return m_Record;
    // Cleared before the type check, so an unsupported type logs its error once per change and not
    // on every call.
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
        // Holds the direction the light shines in, not negated as in SetupForwardLight. Position w
        // 0 marks it as a direction, and a zero quadAtten means no falloff with distance.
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
        // The same falloff as AttenuateApprox, as a factor on squared distance: range 10 gives
        // 0.25.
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
        // Lights without a cone get a fixed direction and the angle -1, which no spot angle
        // clamped by CheckConsistency can equal.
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
