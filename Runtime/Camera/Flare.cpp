/*
 * Turns a light's camera-space position into a row of textured quads, and keeps the components
 * that feed them registered. LensFlare copies its settings into a FlareManager slot when it is
 * added, woken or updated; its setters alone do not reach the manager. FlareLayer registers its
 * camera and, after the camera's scene, asks the manager to draw, which leads to Flare::Render for
 * the visible entries. Render reserves vertex space and BuildQuads fills it, using image
 * rectangles inset by a half texel that is computed on first use and cached.
 */
#include "Runtime/Camera/Flare.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/SerializeMathTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// The mask has to agree with the fields of FlareVertex and their order, because BuildQuads writes
// those structs straight into the chunk.
const std::uint32_t kFlareChannels = 1 | 4 | 8;  // position, colour, first texture coordinate
const float kHalfTexelNotComputed = -1.0f;

template <class T>
T* ProduceByFactory()
{
    T* object = static_cast<T*>(T::PRODUCE(&GetDefaultAllocator(), 0));
    if (!object)
        return nullptr;
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return object;
}

ColorRGBAf Times(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf Times(const ColorRGBAf& a, float f)
{
    return ColorRGBAf(a.r * f, a.g * f, a.b * f, a.a * f);
}

std::uint32_t LayerBit(const GameObject& go)
{
    // A shift by 32 or more is undefined, so a layer above 31 gives an empty mask, and UpdateFades
    // then skips the flare. Layer 3 gives 8.
    const std::uint32_t layer = go.GetLayer();
    return layer < 32 ? 1u << layer : 0u;
}
}  // namespace

Flare* ResolveFlare(int instanceID)
{
    // ID 0 stands for no flare. The class ID is compared before the cast, so the ID of another
    // kind of object gives null.
    Object* object = instanceID != 0 ? FindLoadedObject(instanceID) : nullptr;
    return object && object->GetClassID() == Flare::kClassID ? static_cast<Flare*>(object) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Flare

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    transfer.Align();
}

Flare::Flare(BaseAllocator* allocator) : NamedObject(allocator), m_TextureLayout(0), m_UseFog(true)
{
    m_HalfTexel[0] = m_HalfTexel[1] = kHalfTexelNotComputed;
}

Flare* Flare::Create()
{
    return ProduceByFactory<Flare>();
}

void Flare::Reset()
{
    Super::Reset();
    m_FlareTexture = PPtr<Texture>();
    m_TextureLayout = 0;
    m_Elements.assign(1, FlareElement());
    m_UseFog = true;
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
}

void Flare::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    m_HalfTexel[0] = m_HalfTexel[1] = kHalfTexelNotComputed;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture.Resolve();
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    m_HalfTexel[0] = m_HalfTexel[1] = kHalfTexelNotComputed;
}

void Flare::ComputeHalfTexel()
{
    if (m_HalfTexel[0] != kHalfTexelNotComputed)
        return;
    const Texture* texture = GetTexture();
    m_HalfTexel[0] = texture ? 0.5f * texture->GetTexelSizeX() : 0.0f;
    m_HalfTexel[1] = texture ? 0.5f * std::fabs(texture->GetTexelSizeY()) : 0.0f;
}

void Flare::GetImageRect(unsigned k, float rect[4])
{
    // Each rectangle is pulled in by half a texel so that filtering at its edge does not pick up
    // the neighbouring image.
    ComputeHalfTexel();
    const float hx = m_HalfTexel[0], hy = m_HalfTexel[1];
    float umin, vmin, width, height;
    // The first images of layout 1 are inset only at their far edges.
    if (m_TextureLayout == 1 && k < 3)
    {
        const float vmins[3] = {0.0f, 0.5f, 0.75f}, vmaxs[3] = {0.5f, 0.75f, 1.0f};
        rect[0] = 0.0f;
        rect[1] = vmins[k];
        rect[2] = (k == 0 ? 1.0f : 0.5f) - hx;
        rect[3] = vmaxs[k] - hy;
        return;
    }
    if (m_TextureLayout >= 2)
    {
        // The sheet is an n by n grid read row by row: layout 3 with k = 3 gives n = 2, a cell of
        // 0.5 by 0.5 and the corner (0.5, 0.5).
        const unsigned n = unsigned(m_TextureLayout - 1);
        width = height = 1.0f / float(n);
        umin = float(k % n) * width;
        vmin = float(k / n) * height;
    }
    else if (m_TextureLayout == 1)
    {
        // Images from 3 on share the quarter that starts at (0.5, 0.5), two to a row: k = 6 gives
        // umin 0.75 and vmin 0.625.
        width = 0.25f;
        height = 0.125f;
        umin = 0.5f + float((k - 3) % 2) * width;
        vmin = 0.5f + float((k - 3) / 2) * height;
    }
    else if (k == 0)
    {
        width = 1.0f;
        height = 0.5f;
        umin = vmin = 0.0f;
    }
    else
    {
        // Image 0 takes the lower half of the v range; the others follow it two to a row, so k = 4
        // starts at (0.5, 0.75).
        width = 0.5f;
        height = 0.25f;
        umin = float((k - 1) % 2) * width;
        vmin = 0.5f + float((k - 1) / 2) * height;
    }
    rect[0] = umin + hx;
    rect[1] = vmin + hy;
    rect[2] = umin + width - hx;
    rect[3] = vmin + height - hy;
}

int Flare::BuildQuads(const Vector3f& p, float b, const ColorRGBAf& sourceColor, bool swapColors,
                      FlareVertex* out)
{
    float dx = 1.0f, dy = 0.0f;
    const float lengthSquared = p.x * p.x + p.y * p.y;
    // Close to the view centre there is no usable direction, so (1, 0) is kept instead of dividing
    // by a length near zero.
    if (lengthSquared > 1e-5f)
    {
        const float length = std::sqrt(lengthSquared);
        dx = p.x / length;
        dy = p.y / length;
    }
    // Fog lowers b itself, so it shrinks zoomed elements as well as dimming colours. Without
    // render settings no fog applies.
    if (m_UseFog)
    {
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->CalcFogFactor(p.z);
    }
    int written = 0;
    for (const FlareElement& element : m_Elements)
    {
        float r[4];
        GetImageRect(element.m_ImageIndex, r);
        const float umin = r[0], vmin = r[1], umax = r[2], vmax = r[3];
        // p.z is negative in front of the camera, and so is h there; the corners apply as written.
        const float h = element.m_Size * p.z * (element.m_Zoom ? b * 0.01f : 0.01f);
        // Size grows with depth, so an element keeps its size on screen: m_Size 0.5 at p.z = -10
        // without zoom gives h = -0.05. A rotated quad has its corners along and across the
        // direction to the light, and the factor 1.4, about the square root of 2, keeps its sides
        // as long as the unrotated ones.
        const float s = element.m_Rotate ? 1.4f * h * dx : h;
        const float t = element.m_Rotate ? 1.4f * h * dy : h;
        // 0 puts the element on the light, 1 at the view centre and 2 equally far out on the
        // opposite side.
        const float m = element.m_Position;
        const Vector3f c((1.0f - m) * p.x, (1.0f - m) * p.y, p.z);
        // Without the light's colour, brightness always applies. With it, brightness comes in only
        // through m_Fade, so an element without m_Fade keeps its full colour while the flare
        // fades.
        ColorRGBAf color = element.m_UseLightColor ? Times(element.m_Color, sourceColor) : Times(element.m_Color, b);
        if (element.m_UseLightColor && element.m_Fade)
            color = Times(color, b);
        ColorRGBA32 bytes = ConvertColorToRGBA32(color);
        if (swapColors)
            std::swap(bytes.r, bytes.b);
        out[0] = {Vector3f(c.x - s, c.y - t, c.z), bytes, umax, 1.0f - vmin};
        out[1] = {Vector3f(c.x + t, c.y - s, c.z), bytes, umin, 1.0f - vmin};
        out[2] = {Vector3f(c.x + s, c.y + t, c.z), bytes, umin, 1.0f - vmax};
        out[3] = {Vector3f(c.x - t, c.y + s, c.z), bytes, umax, 1.0f - vmax};
        out += 4;
        written += 4;
    }
    return written;
}

void Flare::Render(const Vector3f& p, float brightness, const FlareEntry& entry, const ChannelAssigns& channels)
{
    const int count = int(m_Elements.size());
    if (count == 0)
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kFlareChannels, std::uint32_t(4 * count), 0, DynamicVBO::kDrawQuads, &vertices, &indices))
        return;
    const int written =
        BuildQuads(p, brightness, entry.color, gGraphicsCaps.needsColorSwap, static_cast<FlareVertex*>(vertices));
    vbo.ReleaseChunk(std::uint32_t(written), 0);
    // DrawChunk takes a triangle count: three elements write 12 vertices, which make 6 triangles.
    vbo.DrawChunk(channels, std::uint32_t(written / 2));
}

// ---------------------------------------------------------------------------------------------
// LensFlare

LensFlare::LensFlare(BaseAllocator* allocator)
    : Behaviour(allocator), m_Color(1, 1, 1, 0), m_Brightness(1.0f), m_IgnoreLayers(6), m_Directional(false),
      m_Handle(-1)
{
}

LensFlare* LensFlare::Create()
{
    return ProduceByFactory<LensFlare>();
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Flare = PPtr<Flare>();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_IgnoreLayers = 6;
    m_Directional = false;
}

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Brightness, "m_Brightness");
    TransferBitField(transfer, m_IgnoreLayers, "m_IgnoreLayers");
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}

void LensFlare::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if ((awakeMode & 1) == 0 && m_Handle != -1)
        UpdateFlare();
}

void LensFlare::AddToManager()
{
    // The handle has to be stored first, because UpdateFlare returns at once while it is -1.
    m_Handle = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    FlareManager::Get().DeleteFlare(m_Handle);
    // Slots are reused, so a handle kept here could later overwrite another component's flare.
    m_Handle = -1;
}

void LensFlare::UpdateFlare()
{
    const Transform* transform = QueryComponent<Transform>();
    if (m_Handle == -1 || !transform || !GetGameObjectPtr())
        return;
    // A directional flare passes on the direction its transform faces; the manager looks for the
    // source the opposite way.
    const Vector3f where = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    FlareManager::Get().UpdateFlare(m_Handle, ResolveFlare(m_Flare.GetInstanceID()), where, m_Directional,
                                    m_Brightness, m_Color, LayerBit(GetGameObject()), m_IgnoreLayers);
}

// ---------------------------------------------------------------------------------------------
// FlareLayer

template <class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void FlareLayer::AddToManager()
{
    if (Camera* camera = QueryComponent<Camera>())
        FlareManager::Get().AddCamera(*camera);
    Super::AddToManager();
}

void FlareLayer::RemoveFromManager()
{
    // The manager keys its fades by camera pointer, so the entry has to go while the camera still
    // exists.
    if (Camera* camera = QueryComponent<Camera>())
        FlareManager::Get().RemoveCamera(*camera);
    Super::RemoveFromManager();
}

void FlareLayer::AfterCameraRender(Camera&)
{
    // The manager takes the camera from RenderManager, not from the argument.
    FlareManager::Get().RenderFlares();
}

IMPLEMENT_CLASS(Flare)
IMPLEMENT_OBJECT_SERIALIZE(Flare)
IMPLEMENT_CLASS(LensFlare)
IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)
