/*
 * Stores property values in maps keyed by name index and resolves lookups through several layers.
 * Built-in names go to the host's built-in values; other names are searched in the sheet itself
 * and then in the global sheet, with zeros or defaults when nothing is found. Setting a texture
 * also writes a companion texel-size vector, to which the environment's entry keeps a direct
 * pointer. Since vector values are cached by address, adding or removing a vector, or destroying a
 * sheet, must advance a stamp shared by all sheets.
 */
#include "External/shaderform/Library/PropertySheet.h"

#include <cstring>
#include <string>

#include "External/shaderform/Library/ShaderFormHost.h"
#include "External/shaderform/Library/ShaderFormModule.h"

namespace
{
BuiltinShaderParamValues* GetDeviceBuiltins()
{
    return ShaderForm::ActiveHost().GetBuiltinParamValues();
}

// Excludes the unset name (-1) and built-in names, whose values do not live in a sheet's maps.
bool IsOrdinary(FastPropertyName name)
{
    return name.index != -1 && !name.IsBuiltin();
}

const ShaderForm::PropertySheet* Global()
{
    return ShaderForm::GetGlobalProperties();
}

// An environment with texture ID 0 never fits, not even for kTexDimAny, so lookups move on to the
// next layer.
bool Fits(const ShaderForm::TexEnv& env, int dimension)
{
    return env.GetTextureID() != 0 && (dimension == kTexDimAny || dimension == env.GetActualDimension());
}

// Only reports: the caller has already bound the texture and leaves it bound. A property declared
// as kTexDimAny accepts every dimension silently.
void ReportDimensionMismatch(const ShaderForm::TexEnv& env, int textureDimension, FastPropertyName name)
{
    if (env.GetDeclaredDimension() == kTexDimAny || env.GetDeclaredDimension() == textureDimension)
        return;
    ShaderForm::ReportError(std::string("Error assigning ") + GetTextureDimensionName(textureDimension) +
                                " texture to " + GetTextureDimensionName(env.GetDeclaredDimension()) +
                                " texture property '" + name.GetName() + "': Dimensions must match",
                            __FILE__, __LINE__);
}
}  // namespace

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    std::memset(vectors, 0, sizeof(vectors));
    std::memset(matrices, 0, sizeof(matrices));
    // The four light positions start as (1, 0, 0, 0) rather than the zero vector left by the
    // memset.
    for (int i = 0; i < 4; ++i)
        vectors[kShaderVecLight0Position + i][0] = 1.0f;
}

namespace ShaderForm
{
// ---- Values -----------------------------------------------------------------------------------

float FloatValue::EvaluateProperty(const PropertySheet* sheet) const
{
    return sheet ? sheet->GetFloat(name) : (Global() ? Global()->GetFloat(name) : 0.0f);
}

// One counter serves all sheets because a cached address may point into the global sheet as well
// as the material's own. A change in either must make the cache stale.
std::atomic<uint32_t> gVectorLayoutStamp{0};

// Remembers where the value was found, so overwriting that vector in place needs no new lookup.
// Built-in names skip the cache, as their storage is not covered by the stamp. A name that is not
// found is not cached either and ends as zeros.
void VectorValue::EvaluateProperty(const PropertySheet* sheet, float out[4]) const
{
    if (sheet && !name.IsBuiltin())
    {
        // The stamp is read before the lookup: a change during it leaves the cache stale, never wrong.
        const uint32_t stamp = gVectorLayoutStamp.load(std::memory_order_relaxed);
        if (const float* value = sheet->FindVectorValue(name))
        {
            cachedSheet = sheet;
            cachedValue = value;
            cachedStamp = stamp;
            for (int i = 0; i < 4; ++i)
                out[i] = value[i];
            return;
        }
    }
    if (!sheet)
        sheet = Global();
    if (sheet)
        sheet->GetVector(name, out);
    else
        out[0] = out[1] = out[2] = out[3] = 0.0f;
}

// ---- PropertySheet ----------------------------------------------------------------------------

void PropertySheet::VectorLayoutChanged()
{
    gVectorLayoutStamp.fetch_add(1, std::memory_order_relaxed);
}

PropertySheet::~PropertySheet()
{
    // Cached addresses into this sheet die with it, and a later sheet could be allocated at the
    // same address. The new stamp keeps such a cache entry from matching.
    VectorLayoutChanged();
    // Only the environments are owned here; the texel-size pointers lead into m_Vectors or the
    // built-in values and must not be deleted.
    for (auto& entry : m_TexEnvs)
        delete entry.second.texEnv;
}

void PropertySheet::SetVectorComponent(FastPropertyName name, int component, float value)
{
    // An index outside 0 to 3 is dropped before the insertion, so it does not leave a zero vector
    // behind.
    if (component < 0 || component > 3)
        return;
    auto entry = m_Vectors.try_emplace(name.index, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    entry.first->second[component] = value;
    // Only an insertion changes the layout; writing a component of an existing vector keeps its
    // address.
    if (entry.second)
        VectorLayoutChanged();
}

PropertySheet::TexEnvEntry& PropertySheet::GetOrCreateEntry(FastPropertyName name)
{
    // emplace leaves an existing entry untouched, so the null pair is seen only for a new name,
    // which then gets its environment.
    TexEnvEntry& entry = m_TexEnvs.emplace(name.index, TexEnvEntry{nullptr, nullptr}).first->second;
    if (!entry.texEnv)
        entry.texEnv = new TexEnv();
    return entry;
}

TexEnv* PropertySheet::GetOrCreateTexEnv(FastPropertyName name)
{
    return GetOrCreateEntry(name).texEnv;
}

TexEnv* PropertySheet::SetTexEnv(FastPropertyName name, const TexEnv& env)
{
    TexEnvEntry& entry = m_TexEnvs.emplace(name.index, TexEnvEntry{nullptr, nullptr}).first->second;
    delete entry.texEnv;
    entry.texEnv = new TexEnv(env);
    // The vector itself stays in the sheet; the next texture assignment looks it up by name and
    // links it again.
    entry.texelSize = nullptr;
    return entry.texEnv;
}

// Derives the name by suffix: "_MainTex" gives "_MainTex_TexelSize". An existing vector is kept, a
// new one starts as (1, 1, 0, 0). Map nodes do not move, so the returned pointer holds until that
// vector is erased.
float* PropertySheet::GetOrCreateTexelSize(FastPropertyName textureName)
{
    FastPropertyName texelName;
    texelName.Init((std::string(textureName.GetName()) + "_TexelSize").c_str());
    if (texelName.IsBuiltinVector())
    {
        BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        return builtins ? builtins->GetVector(texelName.BuiltinIndex()) : nullptr;
    }
    if (!IsOrdinary(texelName))
        return nullptr;
    auto inserted = m_Vectors.emplace(texelName.index, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    if (inserted.second)
        VectorLayoutChanged();
    return &inserted.first->second.x;
}

PropertySheet::TexEnvEntry* PropertySheet::AssignTexture(FastPropertyName name, Texture* texture)
{
    TexEnvEntry& entry = GetOrCreateEntry(name);
    TexEnv& env = *entry.texEnv;
    if (!texture)
    {
        env.SetTextureInfo(0, kTexDimNone, nullptr);
        // Unlinks the texel-size vector but does not erase it, so a lookup by its name still gives
        // the last texture's values.
        entry.texelSize = nullptr;
        return nullptr;
    }
    const TextureDescription described = ActiveHost().DescribeTexture(*texture);
    env.SetDescribedTexture(described);
    if (!entry.texelSize)
        entry.texelSize = GetOrCreateTexelSize(name);
    if (entry.texelSize)
        std::memcpy(entry.texelSize, described.texelSize, sizeof(described.texelSize));
    return &entry;
}

TexEnv* PropertySheet::SetTexture(FastPropertyName name, Texture* texture)
{
    TexEnvEntry* entry = AssignTexture(name, texture);
    // The entry was created even for a null texture, so this still returns the cleared
    // environment.
    if (!entry)
        return FindTexEnv(name);
    ReportDimensionMismatch(*entry->texEnv, entry->texEnv->GetActualDimension(), name);
    return entry->texEnv;
}

TexEnv* PropertySheet::SetTextureWithPlacement(FastPropertyName name, Texture* texture, float scaleX, float scaleY,
                                               float offsetX, float offsetY, float pivotX, float pivotY,
                                               float rotation)
{
    TexEnvEntry* entry = AssignTexture(name, texture);
    // Clearing the texture ends here, leaving the earlier scale, offset, pivot and rotation as
    // they were.
    if (!entry)
        return FindTexEnv(name);
    TexEnv& env = *entry->texEnv;
    env.SetOffset(offsetX, offsetY);
    env.SetScale(scaleX, scaleY);
    env.SetPivot(pivotX, pivotY);
    env.SetRotation(rotation);
    ReportDimensionMismatch(env, env.GetActualDimension(), name);
    return &env;
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    GetOrCreateTexEnv(name)->SetScale(x, y);
}

void PropertySheet::SetTextureRotation(FastPropertyName name, float degrees)
{
    GetOrCreateTexEnv(name)->SetRotation(degrees);
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    GetOrCreateTexEnv(name)->SetScaleOffsetComponent(index, value);
}

bool PropertySheet::HasProperty(FastPropertyName name) const
{
    return m_Floats.count(name.index) || m_Vectors.count(name.index) || m_Matrices.count(name.index) ||
           m_TexEnvs.count(name.index);
}

TexEnv* PropertySheet::FindTexEnv(FastPropertyName name) const
{
    TexEnvs::const_iterator found = m_TexEnvs.find(name.index);
    return found != m_TexEnvs.end() ? found->second.texEnv : nullptr;
}

const Matrix4x4f* PropertySheet::FindMatrix(FastPropertyName name) const
{
    Matrices::const_iterator found = m_Matrices.find(name.index);
    return found != m_Matrices.end() ? &found->second : nullptr;
}

const float* PropertySheet::FindTexelSize(FastPropertyName name) const
{
    TexEnvs::const_iterator found = m_TexEnvs.find(name.index);
    return found != m_TexEnvs.end() ? found->second.texelSize : nullptr;
}

float PropertySheet::GetFloat(FastPropertyName name) const
{
    if (name.index == -1)
        return 0.0f;
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        // A float read of a built-in vector gives its first component; other built-in kinds give
        // 0.
        return builtins && name.IsBuiltinVector() ? builtins->GetVector(name.BuiltinIndex())[0] : 0.0f;
    }
    Floats::const_iterator found = m_Floats.find(name.index);
    if (found != m_Floats.end())
        return found->second;
    const PropertySheet* global = Global();
    // When this sheet is the global one, its own map has just been searched.
    if (global && global != this)
    {
        found = global->m_Floats.find(name.index);
        if (found != global->m_Floats.end())
            return found->second;
    }
    return 0.0f;
}

// Returns an address inside the owning storage, not a copy, which is what makes caching by
// VectorValue possible. The pointer may belong to the global sheet or the built-in values.
const float* PropertySheet::FindVectorValue(FastPropertyName name) const
{
    if (name.index == -1)
        return nullptr;
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        return builtins && name.IsBuiltinVector() ? builtins->GetVector(name.BuiltinIndex()) : nullptr;
    }
    Vectors::const_iterator found = m_Vectors.find(name.index);
    if (found != m_Vectors.end())
        return &found->second.x;
    const PropertySheet* global = Global();
    if (global && global != this)
    {
        found = global->m_Vectors.find(name.index);
        if (found != global->m_Vectors.end())
            return &found->second.x;
    }
    return nullptr;
}

Vector4f PropertySheet::GetVector(FastPropertyName name) const
{
    const float* v = FindVectorValue(name);
    return v ? Vector4f(v[0], v[1], v[2], v[3]) : Vector4f();
}

// Copied float by float: a vector returned by value and stored again as a whole stalls the store.
void PropertySheet::GetVector(FastPropertyName name, float out[4]) const
{
    const float* v = FindVectorValue(name);
    for (int i = 0; i < 4; ++i)
        out[i] = v ? v[i] : 0.0f;
}

Matrix4x4f PropertySheet::GetMatrix(FastPropertyName name) const
{
    if (name.index == -1)
        return Matrix4x4f();
    if (name.IsBuiltin())
    {
        const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        if (!builtins || !name.IsBuiltinMatrix())
            return Matrix4x4f();
        return Matrix4x4f(builtins->GetMatrix(name.BuiltinIndex()));
    }
    if (const Matrix4x4f* own = FindMatrix(name))
        return *own;
    const PropertySheet* global = Global();
    if (global && global != this)
        if (const Matrix4x4f* shared = global->FindMatrix(name))
            return *shared;
    return Matrix4x4f();
}

void PropertySheet::GetMatrix(FastPropertyName name, float out[16]) const
{
    const Matrix4x4f m = GetMatrix(name);
    std::memcpy(out, m.GetPtr(), sizeof(float) * 16);
}

// Tries each candidate with Fits, so an environment that exists but has the wrong dimension does
// not end the search. A cube request on a property holding a 2D texture goes on to the property's
// default texture, then the global environment of the same name, then the static default. The
// result is therefore never null.
const TexEnv* PropertySheet::GetTexEnv(FastPropertyName name, int dimension) const
{
    // Every texture stage of every draw comes here: the device's built-in values are asked for only
    // by built-in names.
    if (name.IsBuiltinTexEnv())
    {
        const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        if (builtins && Fits(builtins->GetTexEnv(name.BuiltinIndex()), dimension))
            return &builtins->GetTexEnv(name.BuiltinIndex());
    }
    const PropertySheet* global = Global();
    if (name.index != -1)
    {
        const TexEnv* own = FindTexEnv(name);
        if (own && Fits(*own, dimension))
            return own;
        // The default texture belongs to the sheet's own environment and is tried before the
        // global sheet's value; its name is looked up among the built-ins or in the global sheet,
        // not in this one.
        if (own && own->GetDefaultTextureName().index != -1)
        {
            const FastPropertyName fallback = own->GetDefaultTextureName();
            const TexEnv* borrowed = nullptr;
            if (fallback.IsBuiltinTexEnv())
            {
                const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
                borrowed = builtins ? &builtins->GetTexEnv(fallback.BuiltinIndex()) : nullptr;
            }
            else if (global)
                borrowed = global->FindTexEnv(fallback);
            if (borrowed && Fits(*borrowed, dimension))
                return borrowed;
        }
        if (global && global != this)
        {
            const TexEnv* shared = global->FindTexEnv(name);
            if (shared && Fits(*shared, dimension))
                return shared;
        }
    }
    return &GetDefaultTexEnv(dimension);
}

// Unlike GetTexEnv, this does not ask whether a texture fits: an own environment without a texture
// still hides the global one, and default textures are not followed.
void PropertySheet::GetTexEnvDimensionAndTexGen(FastPropertyName name, int& outDimension, int& outTexGen) const
{
    const TexEnv* env = nullptr;
    if (name.IsBuiltinTexEnv())
    {
        const BuiltinShaderParamValues* builtins = GetDeviceBuiltins();
        env = builtins ? &builtins->GetTexEnv(name.BuiltinIndex()) : nullptr;
    }
    else if (name.index != -1)
    {
        env = FindTexEnv(name);
        const PropertySheet* global = Global();
        if (!env && global)
            env = global->FindTexEnv(name);
    }
    outDimension = env ? env->GetActualDimension() : -1;
    outTexGen = env ? env->GetTexGen() : -1;
}

void PropertySheet::CopyFrom(const PropertySheet& other)
{
    // Vectors are copied before the environments, so the texel-size lookups below find the copied
    // vectors instead of inserting new ones.
    m_Floats = other.m_Floats;
    m_Vectors = other.m_Vectors;
    VectorLayoutChanged();
    m_Matrices = other.m_Matrices;
    for (const auto& entry : other.m_TexEnvs)
    {
        TexEnvEntry copy{new TexEnv(*entry.second.texEnv), nullptr};
        if (const float* texel = entry.second.texelSize)
        {
            // Linking by name makes the copy point into this sheet; taking over other's pointer
            // would tie it to the other sheet's lifetime.
            copy.texelSize = GetOrCreateTexelSize(FastPropertyName::FromIndex(entry.first));
            // For a built-in texel size both pointers name the same vector, and there is nothing
            // to copy.
            if (copy.texelSize && copy.texelSize != texel)
                std::memcpy(copy.texelSize, texel, sizeof(float) * 4);
        }
        // Assignment overwrites the entry without freeing an environment already there, hence the
        // need for an empty sheet.
        m_TexEnvs[entry.first] = copy;
    }
}
}  // namespace ShaderForm
