/*
 * Holds what all textures share: sampling settings, a device texture name, and the links to the
 * texture environments that use the texture. A changed filter or wrap mode goes to the device
 * through ApplySettings, while mip bias and UV scale are pushed to each linked environment. The
 * anisotropy limits and the master texture limit are global to the process. Changing one stores
 * the new value first and then walks the textures, because the code that applies settings or
 * uploads reads the global.
 */
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <vector>

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// These starting limits are the ones that mode 1 sets, so limits and mode agree before the first
// call to SetAnisotropicMode.
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
int gAnisotropicMode = 1;
int gMasterTextureLimit = 0;

// Loads the object when it is not in memory; the result can be null, which the callers check.
Object* ResolveTexture(int instanceID)
{
    if (Object* object = FindLoadedObject(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

template <class Function>
void ForEachTexEnv(IntrusiveList& users, Function function)
{
    // The cast relies on every node in the list being a ListNode of a TexEnv. The next node is
    // read after the call, so the function must not unlink the environment it is given.
    for (IntrusiveListNode* node = users.Begin(); node != users.End(); node = node->GetNext())
        function(*static_cast<ListNode<ShaderForm::TexEnv>*>(node)->GetOwner());
}
}  // namespace

int GetUserMinAniso()
{
    return gUserMinAniso;
}

int GetUserMaxAniso()
{
    return gUserMaxAniso;
}

// ---- GLTextureSettings ------------------------------------------------------------------------

void GLTextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0f;
    m_WrapMode = kTexWrapRepeat;
}

void GLTextureSettings::CheckConsistency()
{
    // A filter mode of 5 becomes 2 and one of -1 becomes 0. Anisotropy and mip bias are left as
    // they are.
    m_FilterMode = std::min(std::max(m_FilterMode, 0), 2);
    m_WrapMode = std::min(std::max(m_WrapMode, 0), 1);
}

int GLTextureSettings::GetAppliedAniso() const
{
    // Tested before the limits, so that a raised minimum does not force anisotropy on textures
    // that have it off or use point filtering.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    // With limits 9 to 16, level 4 gives 9; with 1 to 16 it stays 4; with 1 to 1 it gives 1.
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void GLTextureSettings::Apply(TextureID textureID, int dimension, bool hasMipMap) const
{
    GfxDevice* device = GetGfxDevicePtr();
    // A name without an image takes no settings yet, so they have to be applied again after the
    // upload.
    if (device == nullptr || textureID == 0 || !device->IsTexture(textureID))
        return;
    // The mip bias is not sent here; it reaches the shaders through NotifyMipBiasChanged.
    device->SetTextureParams(textureID, TextureDimension(dimension), TextureFilterMode(m_FilterMode),
                             TextureWrapMode(m_WrapMode), GetAppliedAniso(), hasMipMap);
}

void GLTextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    gUserMinAniso = minimum;
    gUserMaxAniso = maximum;
    if (minimum < 1)
        DebugStringWithMode("gUserMinAniso < 1", kLogModeAssert);
    if (maximum > 16)
        DebugStringWithMode("gUserMaxAniso > 16", kLogModeAssert);
}

template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    // The fields are transferred in this order, so reordering the calls changes the layout of
    // binary data.
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}

// The template body is in this source file, so the versions used from other files must be
// instantiated here.
template void GLTextureSettings::Transfer(TypeTreeTransfer&);
template void GLTextureSettings::Transfer(BinaryWriteTransfer&);
template void GLTextureSettings::Transfer(BinaryReadTransfer&);
template void GLTextureSettings::Transfer(PPtrRemapTransfer&);

// ---- Texture ----------------------------------------------------------------------------------

Texture::Texture(BaseAllocator* allocator)
    : NamedObject(allocator), m_TexID(0), m_UVScaleX(1.0f), m_UVScaleY(1.0f), m_TexelSizeX(1.0f), m_TexelSizeY(1.0f)
{
    // The name stays 0 when there is no device yet, and EnsureTextureID can be called again later.
    EnsureTextureID();
}

Texture::~Texture()
{
    // Unlinks the environments, so that none stays in the list of a texture that is gone.
    m_TexEnvUsers.Clear();
}

TextureID Texture::EnsureTextureID()
{
    if (m_TexID == 0)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_TexID = device->CreateTextureID();
    return m_TexID;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::ApplySettings()
{
    // GetDimension and HasMipMap are virtual, so the subclass decides what is sent.
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap());
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (mode == m_TextureSettings.m_FilterMode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (mode == m_TextureSettings.m_WrapMode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
    NotifyUVScaleChanged();
}

void Texture::NotifyMipBiasChanged()
{
    const float bias = m_TextureSettings.m_MipBias;
    ForEachTexEnv(m_TexEnvUsers, [bias](ShaderForm::TexEnv& env) { env.SetMipBias(bias); });
}

void Texture::NotifyUVScaleChanged()
{
    const float x = m_UVScaleX, y = m_UVScaleY;
    ForEachTexEnv(m_TexEnvUsers, [x, y](ShaderForm::TexEnv& env) { env.SetUVScale(x, y); });
}

void Texture::SetAnisotropicMode(int mode)
{
    if (mode == gAnisotropicMode)
        return;
    gAnisotropicMode = mode;
    // The limits must be in place before the loop below, because ApplySettings reads them through
    // GetAppliedAniso.
    if (mode == 0)
        GLTextureSettings::SetAnisoLimits(1, 1);
    else if (mode == 2)
        GLTextureSettings::SetAnisoLimits(9, 16);
    else
        GLTextureSettings::SetAnisoLimits(1, 16);

    std::vector<Object*> textures;
    Object::FindObjectsDerivedFrom(Texture::GetClassIDStatic(), &textures);
    for (Object* texture : textures)
        static_cast<Texture*>(texture)->ApplySettings();
}

int Texture::GetAnisotropicMode()
{
    return gAnisotropicMode;
}

void Texture::SetMasterTextureLimit(int limit)
{
    if (limit == gMasterTextureLimit)
        return;
    gMasterTextureLimit = limit;
    std::vector<int> ids;
    // Works on IDs and resolves each one just before use, which may load a texture that is not in
    // memory.
    Object::FindInstanceIDsDerivedFrom(Texture::GetClassIDStatic(), &ids);
    for (int id : ids)
        if (Object* texture = ResolveTexture(id))
            static_cast<Texture*>(texture)->ReloadToGfxDevice();
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::ReloadAll()
{
    std::vector<int> ids;
    Object::FindInstanceIDsDerivedFrom(Texture::GetClassIDStatic(), &ids);
    // Sorting makes the order of the reload independent of the order in which the search returns
    // the IDs.
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        if (Object* texture = ResolveTexture(id))
            static_cast<Texture*>(texture)->ReloadToGfxDevice();
}

template <class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    // The sampling settings are not transferred here; Texture2D writes them at its own place among
    // its fields.
    Super::Transfer(transfer);
}

IMPLEMENT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)
