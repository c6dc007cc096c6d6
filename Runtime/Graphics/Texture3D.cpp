/*
 * Builds a volume texture on top of Texture2D by treating the base's image count as the depth.
 * InitTexture checks the sizes and lets the base create the pixels; UploadTexture later hands them
 * all to the device in one call.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

Texture3D::Texture3D(BaseAllocator* allocator) : Texture2D(allocator)
{
}

bool Texture3D::InitTexture(int width, int height, int format, int flags, int depth)
{
    // Zero is refused too, as it is no power of two.
    if (!::IsPowerOfTwo(unsigned(width)) || !::IsPowerOfTwo(unsigned(height)) || !::IsPowerOfTwo(unsigned(depth)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (!Texture2D::InitTexture(width, height, format, flags, depth))
        return false;
    m_TextureDimension = kTexDim3D;
    return true;
}

int Texture3D::CountMipmaps() const
{
    // Depth counts as well: 16 x 16 x 64 gives 7 levels.
    return m_MipMap ? CalculateMipMapCount(GetGLWidth(), GetGLHeight(), m_ImageCount) : 1;
}

void Texture3D::UploadTexture(bool forceFullUpload)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (!device || !m_ImageData)
        return;
    // The upload and ApplySettings both come after the ID exists.
    EnsureTextureID();
    device->UploadTexture3D(m_TexID, m_ImageData, GetGLWidth(), GetGLHeight(), m_ImageCount, m_TextureFormat,
                            CountMipmaps(), forceFullUpload ? 1 : 0);
    ApplySettings();
    m_Uploaded = true;
}
