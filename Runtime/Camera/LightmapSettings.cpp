/*
 * Keeps a list of lightmap pairs together with a parallel cache of their device texture IDs, and
 * turns one entry into shader state for a draw. Loading, replacing and appending finish by
 * rebuilding the cache, so entry i of the cache belongs to entry i of the list. At draw time
 * SetupLightmaps reads the cached pair, picks the keyword variant and writes textures,
 * scale-offset and optionally a matrix into the device's built-in parameter values. A texture ID
 * of 0 stands for "no lightmap" along this whole path.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include <algorithm>

#include "External/shaderform/Library/BuiltinShaderParams.h"
#include "External/shaderform/Library/ShaderKeywords.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// An unset or unresolvable reference becomes ID 0, so callers need no separate null case.
TextureID DeviceTextureID(const PPtr<Texture2D>& reference)
{
    Texture2D* texture = reference.Resolve();
    return texture != nullptr ? texture->GetTextureID() : 0;
}

// Where the lightmap values live among the device's built-in parameters; the built-in names are
// fixed before the first draw, so they are looked up once rather than on every lightmapped draw.
struct LightmapParamIndices
{
    // -1 marks a parameter that was not found; SetupLightmaps then skips that value instead of
    // writing to a bad slot.
    int lightmap = -1;
    int indirectLightmap = -1;
    int scaleOffset = -1;
    int matrix = -1;
};

const LightmapParamIndices& GetLightmapParamIndices()
{
    // The lambda runs on the first call and its result stays for the rest of the run, including
    // any -1. A call made before the built-in names exist would therefore leave those parameters
    // unbound for good.
    static const LightmapParamIndices indices = [] {
        LightmapParamIndices found;
        int index = -1;
        if (FindBuiltinTexEnvParam("vemta_Lightmap", &index))
            found.lightmap = index;
        if (FindBuiltinTexEnvParam("vemta_LightmapInd", &index))
            found.indirectLightmap = index;
        if (FindBuiltinVectorParam("vemta_LightmapST", &index))
            found.scaleOffset = index;
        if (FindBuiltinMatrixParam("vemta_LightmapMatrix", &index))
            found.matrix = index;
        return found;
    }();
    return indices;
}

void BindTexEnv(BuiltinShaderParamValues& values, int index, TextureID id)
{
    if (index >= 0)
        values.GetTexEnv(index).SetTextureInfo(id, kTexDim2D, nullptr);
}
}  // namespace

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    // The order of these transfers is the serialized layout. The texture IDs are left out because
    // they belong to the running device; Awake rebuilds them.
    Super::Transfer(transfer);
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
    // The bool before this can end off an alignment boundary, so the stream is padded for whatever
    // follows.
    transfer.Align();
}

void LightmapSettings::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    UpdateTextureIDs();
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    // Without this the cache would still describe the previous list, and draws would bind its
    // textures.
    UpdateTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = GetLightmapCount();
    const int incoming = int(lightmaps.size());
    // Never a negative count, even when the level already holds more than the limit.
    int copied = incoming;
    if (current + incoming > kMaxLightmaps)
    {
        // With 250 lightmaps present and 10 incoming, 254 - 250 = 4 are copied; with 260 present
        // the difference is -6 and the clamp gives 0.
        copied = std::max(0, int(kMaxLightmaps) - current);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                 "Appending only %i lightmaps. Objects that use lightmaps past that limit won't get "
                                 "proper lightmaps.",
                                 incoming, int(kMaxLightmaps), copied));
    }
    m_Lightmaps.resize(size_t(current + incoming));
    std::copy(lightmaps.begin(), lightmaps.begin() + copied, m_Lightmaps.begin() + current);
    UpdateTextureIDs();
}

// Takes a snapshot: a texture whose device ID changes later is not noticed until this runs again.
// Must be called after every change to m_Lightmaps.
void LightmapSettings::UpdateTextureIDs()
{
    m_TextureIDs.clear();
    m_TextureIDs.reserve(m_Lightmaps.size());
    for (const LightmapData& data : m_Lightmaps)
        m_TextureIDs.push_back(TextureIDPair(DeviceTextureID(data.m_Lightmap), DeviceTextureID(data.m_IndirectLightmap)));
}

LightmapSettings::TextureIDPair LightmapSettings::GetLightmapTextureIDs(int index) const
{
    // A renderer may carry an index with no entry here; the zero pair makes SetupLightmaps treat
    // it as not lightmapped.
    if (index < 0 || size_t(index) >= m_TextureIDs.size())
        return TextureIDPair(0, 0);
    return m_TextureIDs[size_t(index)];
}

LightmapSettings* GetLightmapSettingsPtr()
{
    GameManager* manager = GetManagerPointerFromTable(ManagerTable::kLightmapSettings);
    // The table hands out a plain GameManager pointer, so the class is checked before the
    // static_cast, which checks nothing itself.
    if (manager == nullptr || !manager->IsDerivedFrom(LightmapSettings::GetClassIDStatic()))
        return nullptr;
    return static_cast<LightmapSettings*>(manager);
}

bool SetupLightmaps(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset, bool setMatrix)
{
    static const int lightmapOn = GetOrCreateShaderKeyword("LIGHTMAP_ON");
    static const int lightmapOff = GetOrCreateShaderKeyword("LIGHTMAP_OFF");
    const LightmapSettings::TextureIDPair ids =
        settings != nullptr ? settings->GetLightmapTextureIDs(lightmapIndex) : LightmapSettings::TextureIDPair(0, 0);
    // Null settings, an index out of range and an unresolved texture all arrive here as 0. The
    // parameter values are left as they were, since the shader variant is switched by keyword.
    if (ids.first == 0)
    {
        EnableShaderKeyword(lightmapOff);
        DisableShaderKeyword(lightmapOn);
        return false;
    }
    // The two keywords are switched as a pair on both paths, so a previous draw's choice cannot
    // linger beside the new one.
    EnableShaderKeyword(lightmapOn);
    DisableShaderKeyword(lightmapOff);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const LightmapParamIndices& params = GetLightmapParamIndices();
    BindTexEnv(values, params.lightmap, ids.first);
    // A missing indirect texture is replaced by black, so the sampler does not keep the indirect
    // lightmap of an earlier draw.
    BindTexEnv(values, params.indirectLightmap, ids.second != 0 ? ids.second : GetBuiltinBlackTextureID());
    if (params.scaleOffset >= 0)
        values.SetVector(params.scaleOffset, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    if (setMatrix && params.matrix >= 0)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        // Scale goes on the diagonal and offset in the fourth column, the same mapping as the
        // vector above. With scale 0.5 and offset 0.25, u = 1 lands at 0.5 + 0.25 = 0.75.
        matrix.Get(0, 0) = scaleOffset.x;
        matrix.Get(1, 1) = scaleOffset.y;
        matrix.Get(0, 3) = scaleOffset.z;
        matrix.Get(1, 3) = scaleOffset.w;
        float* target = values.GetMatrix(params.matrix);
        for (int i = 0; i < 16; ++i)
            target[i] = matrix[i];
    }
    return true;
}

IMPLEMENT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)
