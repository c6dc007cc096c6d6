/*
 * Manages the life of a render target: a description set through the setters, normalised by Awake,
 * turned into device surfaces by Create and bound by SetActive. The colour and depth handles
 * decide whether the texture counts as created, and most setters refuse changes while either
 * exists. Two globals are shared by all instances: the active target, and the list that Awake
 * fills and the destructor empties. Release frees the surfaces but keeps the description, so a
 * later SetActive can build them again.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <cstdint>

#include "External/shaderform/Library/PropertySheet.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "External/shaderform/Library/TexEnv.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Null stands for the back buffer. SetActiveSurfaces changes it only when the bound surfaces
// change; Release clears it when the active texture goes away.
RenderTexture* gActive = nullptr;
// Non-owning pointers. The destructor must remove its entry, or ReleaseAll would call into a dead
// object.
std::vector<RenderTexture*> gRenderTextures;

bool DeviceSupportsDepthTextures()
{
    return gGraphicsCaps.hasRenderToDepthTexture;
}
}  // namespace

// The depth texture ID can be made only when a device exists; otherwise it stays 0 and Create
// makes it when it is first needed.
RenderTexture::RenderTexture(BaseAllocator* allocator)
    : Texture(allocator), m_Width(256), m_Height(256), m_DepthFormat(kDepthFormat24), m_ColorFormat(kRTFormatARGB32),
      m_IsPowerOfTwo(false), m_IsCubemap(false), m_MipMap(false), m_DepthTexID(0), m_ColorHandle(nullptr),
      m_DepthHandle(nullptr), m_ColorBytes(0), m_DepthBytes(0), m_Linked(false), m_DepthIsTexture(false)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (GfxDevice* device = GetGfxDevicePtr())
        m_DepthTexID = device->CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    Release();
    gRenderTextures.erase(std::remove(gRenderTextures.begin(), gRenderTextures.end(), this), gRenderTextures.end());
}

// Restores the description and sampling defaults only. Surfaces, texture IDs and the place in the
// global list are untouched.
void RenderTexture::Reset()
{
    Texture::Reset();
    m_Width = 256;
    m_Height = 256;
    m_DepthFormat = kDepthFormat24;
    m_ColorFormat = kRTFormatARGB32;
    m_IsPowerOfTwo = false;
    m_IsCubemap = false;
    m_MipMap = false;
    m_TextureSettings.Reset();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Only the description and sampling settings are transferred; handles and byte counts belong to
// the running device. Align follows the three bools so that the settings start on an aligned
// position.
template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_IsPowerOfTwo, "m_IsPowerOfTwo");
    transfer.Transfer(m_IsCubemap, "m_IsCubemap");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// Compares the distances to the powers of two on either side. For 5 they are 4 and 8, and 1 < 3
// gives 4; for 6 the distances are equal and the result is 8. An exact power stays as it is.
int RenderTexture::RoundToNearestPowerOfTwo(int side)
{
    const int64_t p = NextPowerOfTwo(side);
    const int64_t half = p / 2;
    if (half > 0 && int64_t(side) - half < p - int64_t(side))
        return int(half);
    return int(p);
}

// Brings loaded or freshly set values into a form Create accepts. Sides are raised to 1 before
// rounding, and the cube's height is copied from the width after rounding, so both sides end up
// equal. NormaliseRequest in the buffer pool mirrors these steps and has to change with them.
void RenderTexture::Awake(int awakeMode)
{
    Texture::Awake(awakeMode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    if (m_IsPowerOfTwo)
    {
        m_Width = RoundToNearestPowerOfTwo(m_Width);
        m_Height = RoundToNearestPowerOfTwo(m_Height);
    }
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_IsCubemap)
        m_Height = m_Width;
    // Repeat wrapping is kept only for power-of-two textures; depth formats are clamped whatever
    // their size.
    if ((!m_IsPowerOfTwo && m_TextureSettings.m_WrapMode == kTexWrapRepeat) || IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    // Awake can run more than once on the same object; the flag keeps it from being listed twice.
    if (!m_Linked)
    {
        gRenderTextures.push_back(this);
        m_Linked = true;
    }
    UpdateTexelSize();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    // The setters store sizes unchecked, so a side can be 0 until Awake raises it; the old texel
    // size is then kept instead of dividing by zero.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

bool RenderTexture::IsEnabled()
{
    return GetGfxDevicePtr() != nullptr && gGraphicsCaps.hasRenderToTexture;
}

// Hands each surface back with its byte count. Without a device the handles are just forgotten.
// Clearing them makes IsCreated false, which opens the setters again.
void RenderTexture::DestroySurfaces()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device)
    {
        if (m_ColorHandle)
            device->DestroyRenderSurface(m_ColorHandle, m_ColorBytes);
        if (m_DepthHandle)
            device->DestroyRenderSurface(m_DepthHandle, m_DepthBytes);
    }
    m_ColorHandle = nullptr;
    m_DepthHandle = nullptr;
    m_ColorBytes = 0;
    m_DepthBytes = 0;
}

// Builds the surfaces from the current description, replacing existing ones. Each failure is
// logged, except when render textures are not enabled, and leaves the texture without surfaces.
// The size may shrink on the way, so callers should read it again afterwards.
bool RenderTexture::Create()
{
    if (!IsEnabled())
        return false;
    GfxDevice& device = GetGfxDevice();
    DestroySurfaces();
    if (m_IsPowerOfTwo && (!::IsPowerOfTwo(unsigned(m_Width)) || !::IsPowerOfTwo(unsigned(m_Height))))
    {
        ErrorStringObject("RenderTexture.Create failed: width or height is not a power of two", GetInstanceID());
        return false;
    }
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", GetInstanceID());
        return false;
    }
    if (m_IsCubemap && (!m_IsPowerOfTwo || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          GetInstanceID());
        return false;
    }
    const RenderTextureFormat colorFormat = RenderTextureFormat(m_ColorFormat);
    const DepthBufferFormat depthFormat = DepthBufferFormat(m_DepthFormat);
    // Power-of-two textures are halved until the device accepts them, and the smaller size is kept
    // in the members. If 1024 were the largest side, 4096 x 1024 would go to 2048 x 512, then 1024
    // x 256. Other textures fail, since halving is not offered for them.
    while (!device.IsRenderTextureSizeSupported(m_Width, m_Height, colorFormat, depthFormat))
    {
        if (!m_IsPowerOfTwo)
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        // Sides stop shrinking at 4, so with a smaller device limit the loop would never reach an
        // accepted size.
        if (gGraphicsCaps.maxRenderTextureSize < 4)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", GetInstanceID());
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    // The range test has to come first, because the format is used as an index into the caps
    // table.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRTFormatCount || !gGraphicsCaps.renderTextureFormatSupported[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }

    TextureID colorTexture = m_TexID, depthTexture = 0;
    m_DepthIsTexture = false;
    const bool depthOnly = (m_ColorFormat == kRTFormatDepth || m_ColorFormat == kRTFormatShadowMap) &&
                           DeviceSupportsDepthTextures();
    // The texture's main ID goes to whichever surface shaders should sample. For a depth-only
    // format that is the depth surface, and the colour surface gets ID 0. A colour format keeps
    // the main ID for colour and, where possible, exposes its depth through the second ID.
    if (depthOnly)
    {
        colorTexture = 0;
        depthTexture = m_TexID;
    }
    else if (!m_IsCubemap && m_DepthFormat != kDepthFormatNone && DeviceSupportsDepthTextures())
    {
        if (m_DepthTexID == 0)
            m_DepthTexID = device.CreateTextureID();
        depthTexture = m_DepthTexID;
        m_DepthIsTexture = true;
    }
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, colorFormat, m_IsPowerOfTwo,
                                                    m_IsCubemap, m_MipMap, m_ColorBytes);
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, depthFormat, m_IsPowerOfTwo,
                                                    m_ColorFormat == kRTFormatShadowMap, m_DepthBytes);
    // The surface the format draws into must exist: colour for colour formats, depth for depth
    // formats. A texture holding only the other surface cannot be drawn into usefully.
    const bool neededMissing = depthOnly ? m_DepthHandle == nullptr : m_ColorHandle == nullptr;
    // Frees the other surface if only that one was made. A colour format whose depth surface is
    // missing still counts as created.
    if (neededMissing)
    {
        DestroySurfaces();
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        return false;
    }
    ApplySettings();
    // The loop above may have changed the size since the texel size was last computed.
    UpdateTexelSize();
    return true;
}

// Anisotropy is switched off for good in the settings when depth is sampled, not just for this
// call. The separate depth texture gets the same settings but no mip levels.
void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap);
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTexID, GetDimension(), false);
    NotifyMipBiasChanged();
}

// When the surfaces cannot be made, rt becomes null and the back buffer is bound instead, so a
// true result does not prove that the requested texture is the target.
bool RenderTexture::SetActive(RenderTexture* rt, int cubeFace, int flags)
{
    if (IsEnabled() && rt)
    {
        if (!rt->IsCreated())
            rt->Create();
        if (!rt->IsCreated())
            rt = nullptr;
    }
    if (rt)
        return SetActiveSurfaces(rt->m_ColorHandle, rt->m_DepthHandle, rt, rt->m_Width, rt->m_Height, cubeFace, flags);
    return SetActiveSurfaces(nullptr, nullptr, nullptr, 0, 0, cubeFace, flags);
}

bool RenderTexture::SetActiveSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth, RenderTexture* rt,
                                      int width, int height, int cubeFace, int flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (!device)
        return false;
    if (!IsEnabled())
        color = depth = nullptr;
    const RenderSurfaceHandle oldColor = device->GetActiveRenderColorSurface();
    const RenderSurfaceHandle oldDepth = device->GetActiveRenderDepthSurface();
    // Called even when both handles are unchanged, because cubeFace is not part of the comparison
    // below and may differ. The old handles have to be read before this.
    device->SetRenderTargets(color, depth, cubeFace);
    if (oldColor == color && oldDepth == depth)
        return false;
    gActive = rt;
    if ((flags & kDontSetViewport) == 0)
    {
        // The rendering camera's target gets the camera's rectangle back; another render texture
        // is drawn whole, the back buffer outside a camera's render over the whole window.
        const RenderPlayerLoopHooks& hooks = GetRenderPlayerLoopHooks();
        RectInt viewport = {0, 0, width, height};
        // Tested before the null case: when the camera itself draws to the back buffer, the
        // camera's rectangle wins over the window's.
        if (rt == hooks.GetCurrentViewportTarget())
            viewport = hooks.GetCurrentViewport();
        else if (!rt)
            viewport = RoundToPixelRect(hooks.GetWindowRect());
        viewport = ToDeviceViewportRect(viewport);
        device->SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return gActive;
}

// Another target should be bound first, as ReleaseAll does. Releasing the active texture logs an
// error and clears only the record of it; the device's binding is not changed here.
void RenderTexture::Release()
{
    if (gActive == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        gActive = nullptr;
    }
    if (IsCreated())
        DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Unbinding first keeps Release from logging an error for the active texture.
    SetActive(nullptr, -1, 0);
    // Looping over a copy keeps the iteration valid if the global list changes meanwhile. Released
    // textures stay listed.
    const std::vector<RenderTexture*> all = gRenderTextures;
    for (RenderTexture* rt : all)
        rt->Release();
}

const std::vector<RenderTexture*>& RenderTexture::GetAll()
{
    return gRenderTextures;
}

// True means the change was refused and logged, so the setter must return without storing. Release
// has to come before such a change.
bool RenderTexture::RefuseWhileCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhileCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhileCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhileCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // Stores the real format in place of the default, so later comparisons and the caps lookup see
    // a concrete value. Without a device the default stays.
    if (format == kRTFormatDefault && GetGfxDevicePtr())
        format = GetGfxDevice().GetDefaultRTFormat();
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseWhileCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = format;
}

// The height is not adjusted here; Awake makes it equal to the width, and Create refuses a cube
// that is not square.
void RenderTexture::SetCubemap(bool cube)
{
    if (RefuseWhileCreated("Setting cubemap mode of render texture that is loaded not supported!"))
        return;
    m_IsCubemap = cube;
}

// Unlike the other setters this one accepts a created texture and rebuilds its surfaces, losing
// their contents. Sizes are rounded only in Awake, so switching the flag on with a side such as
// 300 makes Create fail.
void RenderTexture::SetIsPowerOfTwo(bool pot)
{
    if (pot == m_IsPowerOfTwo)
        return;
    m_IsPowerOfTwo = pot;
    if (IsCreated())
    {
        Release();
        Create();
    }
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!m_ColorHandle)
    {
        // A texture with only a depth surface has no colour to copy into.
        if (m_DepthHandle)
            return;
        if (!Create() || !m_ColorHandle)
            return;
    }
    // Cuts off the part left of the frame buffer: x = -50 with width 300 becomes x = 0 with width
    // 250. This precedes the limit to the texture's size; for a 256-wide texture the other order
    // would leave only 206 columns.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().GrabIntoRenderTexture(m_ColorHandle, m_DepthHandle, x, y, width, height);
}

void RenderTexture::SetGlobalShaderProperty(const char* name)
{
    ShaderForm::TexEnv* env = ShaderForm::GetGlobalProperties()->SetTexture(FastPropertyName(name), this);
    if (env)
        env->ResetTextureMatrix();
}

IMPLEMENT_CLASS(RenderTexture)
IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
