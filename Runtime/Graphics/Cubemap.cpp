/*
 * Restricts a Texture2D to six equal square faces at three points: creation, layout validation and
 * upload. InitTexture hands its base a count of six and marks the dimension as cube once that
 * succeeds. UploadTexture works from the pixel data and layout fields held by the base class, and
 * serialization adds nothing to what the base transfers.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

Cubemap::Cubemap(BaseAllocator* allocator) : Texture2D(allocator)
{
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int)
{
    if (!::IsPowerOfTwo(unsigned(width)) || !::IsPowerOfTwo(unsigned(height)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    // Both refusals above come before the base call, so a rejected size leaves the existing
    // texture state alone.
    if (!Texture2D::InitTexture(width, width, format, flags, 6))
        return false;
    m_TextureDimension = kTexDimCUBE;
    return true;
}

bool Cubemap::IsImageLayoutValid(std::string& reason) const
{
    // The base check runs first, and its reason stands when it fails.
    if (!Texture2D::IsImageLayoutValid(reason))
        return false;
    if (m_ImageCount != 6 || m_Width != m_Height || !::IsPowerOfTwo(unsigned(m_Width)))
    {
        reason = FormatString("a cube map needs six square power-of-two faces, not %d of %d x %d", m_ImageCount,
                              m_Width, m_Height);
        return false;
    }
    return true;
}

void Cubemap::UploadTexture(bool forceFullUpload)
{
    if (!gGraphicsCaps.hasCubeTextures)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (!device || !m_ImageData)
        return;
    // Faces that are not six squares would be read past their bytes: they are never handed to the device.
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != 6)
    {
        DebugStringWithModeObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", kLogModeAssert,
                                  GetInstanceID());
        return;
    }
    EnsureTextureID();
    device->UploadTextureCube(m_TexID, m_ImageData, m_CompleteImageSize, GetGLWidth(), m_TextureFormat,
                              CountMipmaps());
    // Clamping is set before ApplySettings so that the settings applied include it, replacing
    // whatever wrap mode was stored.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_Uploaded = true;
    ApplySettings();
}

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)
