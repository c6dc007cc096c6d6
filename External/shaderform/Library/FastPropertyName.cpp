/*
 * Turns shader property names into 32-bit indices and back, so that later comparisons need no
 * text. Four fixed tables hold the built-in names, and the position of a name in its table leads
 * to its number. Init asks a shared registry first, then the vector, matrix and
 * texture-environment tables, and gives other names the next count; GetName goes the opposite way.
 * Threads share the registry, so its map is used only under its mutex.
 */
#include "External/shaderform/Library/FastPropertyName.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{
// Positions must match BuiltinShaderVectorParam: entry 59 is white_TexelSize, the value of
// kShaderVecFirstTexelSize. The 13 texel sizes from there follow the order of kTexEnvNames, so
// environment 7, bump, has its size at 66. A name inserted in the middle would shift the later
// indices.
const char* const kVectorNames[kShaderVecCount] = {
    "glstate_light0_diffuse", "glstate_light1_diffuse", "glstate_light2_diffuse", "glstate_light3_diffuse",
    "glstate_light0_position", "glstate_light1_position", "glstate_light2_position", "glstate_light3_position",
    "glstate_light0_spotDirection", "glstate_light1_spotDirection", "glstate_light2_spotDirection",
    "glstate_light3_spotDirection", "glstate_light0_attenuation", "glstate_light1_attenuation",
    "glstate_light2_attenuation", "glstate_light3_attenuation", "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos", "_ProjectionParams", "_ScreenParams",
    "_ZBufferParams", "_LightPositionRange", "vemta_Ambient", "vemta_LightmapFade", "_ShadowOffsets0",
    "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData", "vemta_LightShadowBias",
    "_LightSplitsNear", "_LightSplitsFar", "vemta_Scale", "vemta_SHAr", "vemta_SHAg", "vemta_SHAb", "vemta_SHBr",
    "vemta_SHBg", "vemta_SHBb", "vemta_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime", "vemta_4LightPosX0",
    "vemta_4LightPosY0", "vemta_4LightPosZ0", "vemta_4LightAtten0", "vemta_LightColor0", "vemta_LightColor1",
    "vemta_LightColor2", "vemta_LightColor3", "vemta_LightmapST", "vemta_FogStart", "vemta_FogEnd",
    "vemta_FogDensity", "vemta_FogColor", "white_TexelSize", "black_TexelSize", "red_TexelSize",
    "gray_TexelSize", "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize",
    "lightmap_TexelSize", "vemta_Lightmap_TexelSize", "vemta_LightmapInd_TexelSize", "_FlareTexture_TexelSize",
    "_HaloFalloff_TexelSize", "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_glesFFColor",
    "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3",
    "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesAlphaTestReference", "_glesFog.color",
    "_glesFog.density", "_glesFog.start", "_glesFog.end", "_glesFog.scale"};

const char* const kMatrixNames[16] = {
    "_WorldToCamera", "_CameraToWorld", "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3",
    "vemta_LightmapMatrix", "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix",
    "_LightMatrix0", "vemta_World2Shadow", "vemta_World2Shadow1", "vemta_World2Shadow2", "vemta_World2Shadow3"};
// Maps a position in kMatrixNames to a matrix number. The last four spellings are aliases:
// vemta_World2Shadow at position 12 gives 2, the number of _World2Shadow. Positions 0 to 11 map to
// themselves, so a number can index kMatrixNames directly and yields the first spelling.
const int kMatrixIndices[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 4, 5};

const char* const kTexEnvNames[kShaderTexEnvCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "vemta_Lightmap", "vemta_LightmapInd", "_FlareTexture", "_HaloFalloff"};

const char* const kGpuProgramMatrixNames[kBuiltinGpuProgramMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "glstate_matrix_projection",
    "_World2Object", "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3",
    "glstate_matrix_texture4", "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7",
    "_glesNormalMatrix"};

// Names are interned on the loading thread too (material properties are read there), so the
// registry takes a lock; lookups after interning compare integers only.
struct NameRegistry
{
    std::mutex mutex;
    std::map<std::string, int> names;
    // Next ordinary index. CleanupNames leaves it alone, so a name interned again afterwards gets
    // a new number, not one that an older holder still carries.
    int counter = 0;
};

NameRegistry& GetRegistry()
{
    static NameRegistry registry;
    return registry;
}

bool FindIn(const char* const* table, int count, const char* name, int* outIndex)
{
    for (int i = 0; i < count; ++i)
    {
        if (std::strcmp(table[i], name) == 0)
        {
            if (outIndex)
                *outIndex = i;
            return true;
        }
    }
    return false;
}
}  // namespace

const char* GetBuiltinVectorParamName(int index) { return kVectorNames[index]; }
const char* GetBuiltinMatrixParamName(int index) { return kMatrixNames[index]; }
const char* GetBuiltinTexEnvParamName(int index) { return kTexEnvNames[index]; }
const char* GetBuiltinGpuProgramMatrixName(int index) { return kGpuProgramMatrixNames[index]; }

bool FindBuiltinVectorParam(const char* name, int* outIndex)
{
    return FindIn(kVectorNames, kShaderVecCount, name, outIndex);
}

bool FindBuiltinMatrixParam(const char* name, int* outIndex)
{
    int position;
    if (!FindIn(kMatrixNames, 16, name, &position))
        return false;
    if (outIndex)
        *outIndex = kMatrixIndices[position];
    return true;
}

bool FindBuiltinTexEnvParam(const char* name, int* outIndex)
{
    return FindIn(kTexEnvNames, kShaderTexEnvCount, name, outIndex);
}

bool FindBuiltinGpuProgramMatrixParam(BuiltinMatrixParamBinding* slots, const char* name, int location, int rows, int cols)
{
    int i;
    if (!FindIn(kGpuProgramMatrixNames, kBuiltinGpuProgramMatrixCount, name, &i))
        return false;
    // The position in the table is the slot, so _Object2World fills slots[2]; the caller's array
    // needs room for all 16. A repeated name overwrites its slot.
    slots[i].gpuIndex = int16_t(location);
    slots[i].rows = uint8_t(rows);
    slots[i].cols = uint8_t(cols);
    return true;
}

void FastPropertyName::Init(const char* name)
{
    NameRegistry& registry = GetRegistry();
    // Held to the end, so that two threads interning the same new name cannot both draw a number.
    // The FindBuiltin functions called below must stay free of this lock, as std::mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.names.find(name);
    if (found != registry.names.end())
    {
        index = found->second;
        return;
    }
    int builtin;
    // The top two bits tell the tables apart: _Time is vector 42 and becomes 0x4000002A,
    // _World2Shadow is matrix 2 and becomes 0x80000002, which is negative as an int32_t.
    if (FindBuiltinVectorParam(name, &builtin))
        index = int32_t(uint32_t(builtin) | kShaderPropBuiltinVectorBits);
    else if (FindBuiltinMatrixParam(name, &builtin))
        index = int32_t(uint32_t(builtin) | kShaderPropBuiltinMatrixBits);
    else if (FindBuiltinTexEnvParam(name, &builtin))
        index = int32_t(uint32_t(builtin) | kShaderPropBuiltinTexEnvBits);
    else
        index = registry.counter++;
    // Built-in names are stored as well, so the next Init with the same text skips the table
    // scans.
    registry.names.emplace(name, index);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return "<noninit>";
    if (IsBuiltinVector())
        return kVectorNames[BuiltinIndex()];
    if (IsBuiltinMatrix())
        return kMatrixNames[BuiltinIndex()];
    if (IsBuiltinTexEnv())
        return kTexEnvNames[BuiltinIndex()];
    NameRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The map is keyed by text, so this is a linear walk. The returned pointer is the map's own
    // key: it stays valid after the lock is released, since map nodes do not move, but not after
    // CleanupNames.
    for (const auto& entry : registry.names)
        if (entry.second == index)
            return entry.first.c_str();
    return "<noninit>";
}

void FastPropertyName::CleanupNames()
{
    NameRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Swapping with a temporary frees the nodes while the lock is still held. Built-in indices
    // keep their texts, which GetName takes from the tables.
    std::map<std::string, int>().swap(registry.names);
}
