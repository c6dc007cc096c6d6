/*
 * Looks shaders up by name and hands out their parsed form. NameToObjectMap serializes one map,
 * from shader reference to name, and keeps a second, from name to references, that is rebuilt from
 * the first after a read; lookups use the second. ScriptMapper adds a fallback from older shader
 * names. FindShaderFormShaderByName sits on top: it asks the mapper, parses the shader if that is
 * still needed, and returns the result with its instance ID.
 */
#include "Runtime/Misc/ScriptMapper.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Objects of the built-in resources file carry all of these hide flags.
const std::uint32_t kBuiltinResourceHideFlags = 1 | 4 | 8;

// Old names match exactly, leading space included: " Glossy" leads to Specular, while Glossy
// without the space has no row.
struct LegacyShaderName
{
    const char* oldName;
    const char* newName;
};

// Names of the older shader naming scheme, compared in this order.
const LegacyShaderName kLegacyShaderNames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
};
}

// ---------------------------------------------------------------------------------------------
// NameToObjectMap

void NameToObjectMap::Rebuild()
{
    m_NameToObject.clear();
    // Equal names keep the order of the references (multimap insertion goes after equal keys).
    for (ObjectToName::const_iterator it = m_ObjectToName.begin(); it != m_ObjectToName.end(); ++it)
        m_NameToObject.insert(std::make_pair(it->second, it->first));
}

// When several shaders share a name, the last user shader wins; failing that, the first built-in
// one. For built-in A, user B, built-in C, user D the result is D; with A and C alone it is A.
Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* lastUserShader = nullptr;
    Shader* firstBuiltinShader = nullptr;
    std::pair<NameToObject::const_iterator, NameToObject::const_iterator> range = m_NameToObject.equal_range(name);
    for (NameToObject::const_iterator it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        if (shader == nullptr)
            continue;
        // All three bits must be set, 13 in total. Flags of 5 stay 5 under the mask, so such a
        // shader counts as a user shader.
        if ((shader->GetHideFlags() & kBuiltinResourceHideFlags) == kBuiltinResourceHideFlags)
        {
            if (firstBuiltinShader == nullptr)
                firstBuiltinShader = shader;
        }
        else
        {
            lastUserShader = shader;
        }
    }
    return lastUserShader != nullptr ? lastUserShader : firstBuiltinShader;
}

// The index is keyed by name, so the whole of it is scanned for the ID, and a shader with several
// entries loses them all. The result speaks for the index alone, not for m_ObjectToName.
bool NameToObjectMap::Remove(int instanceID)
{
    bool removed = false;
    for (NameToObject::iterator it = m_NameToObject.begin(); it != m_NameToObject.end();)
    {
        if (it->second.GetInstanceID() == instanceID)
        {
            it = m_NameToObject.erase(it);
            removed = true;
        }
        else
        {
            ++it;
        }
    }
    PPtr<Shader> key;
    key.SetInstanceID(instanceID);
    // The serialized map has to lose the shader too, or the next write would store it again.
    m_ObjectToName.erase(key);
    return removed;
}

template <class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
    if (transfer.IsReading())
        Rebuild();
}

// ---------------------------------------------------------------------------------------------
// ScriptMapper

ScriptMapper::~ScriptMapper() {}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    // Tried after the exact name, so a shader that really bears an old name wins. The new name is
    // looked up once and not translated again; if it is missing too, the result is null.
    for (const LegacyShaderName& legacy : kLegacyShaderNames)
    {
        if (name == legacy.oldName)
            return m_Shaders.Find(legacy.newName);
    }
    return nullptr;
}

bool ScriptMapper::RemoveShader(Shader* shader)
{
    // Null becomes ID 0, so the call then removes entries whose reference holds ID 0.
    return m_Shaders.Remove(shader != nullptr ? shader->GetInstanceID() : 0);
}

ShaderForm::IntShader* FindShaderFormShaderByName(const std::string& name, int* instanceID)
{
    // Finding a shader can parse another one, which changes the parser's current name.
    const std::string savedName = GetCurrentShaderParseName();
    ScriptMapper* mapper = GetScriptMapperPtr();
    // A missing mapper is treated like an unknown name: the result is null and the instance ID 0.
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    GetCurrentShaderParseName() = savedName;

    if (shader == nullptr)
    {
        *instanceID = 0;
        return nullptr;
    }
    if (shader->GetNeedsParsing())
    {
        // Done on demand, ahead of the return that hands out the parsed form; a shader that needs
        // no parsing skips both calls.
        shader->Parse(shader->GetScript().data(), shader->GetScript().size());
        shader->FindShadowPasses();
    }
    *instanceID = shader->GetInstanceID();
    return shader->GetShaderFormShader();
}

ScriptMapper& GetScriptMapper()
{
    return *GetScriptMapperPtr();
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerFromTable(ManagerTable::kScriptMapper));
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Goes through NameToObjectMap::Transfer, so reading a mapper rebuilds its name index as well.
    transfer.Transfer(m_Shaders, "m_Shaders");
}

IMPLEMENT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)
