/*
 * Couples a shader reference and saved property values to a run-time sheet that can be thrown away
 * and rebuilt. DiscardProperties drops the sheet and the link to the shader, and BuildProperties
 * makes both again from the shader's defaults with the saved values laid over them. GetProperties
 * triggers that build on demand, so setters and pass application work whether or not a sheet
 * exists. A value written only to the sheet lasts until the next discard, while one that also
 * reached the saved properties survives it. The pass applied last is cached and checked against
 * the stamp that Shader raises whenever a parsed form is replaced.
 */
#include "Runtime/Shaders/Material.h"

#include "External/shaderform/Library/PropertySheet.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Made on demand by GetDefault. The destructor nulls it when that object dies, so a later call
// makes a fresh one.
Material* gDefaultMaterial = nullptr;
const int kHiddenRuntimeObjectFlags = 13;
}  // namespace

Material* GetBuiltinMaterial(const std::string& fileName)
{
    // The lookup asks for Material's class ID, which is what the downcast relies on. A null result
    // stays null through the cast, and GetInstantiatedMaterial checks for it.
    return static_cast<Material*>(
        GetBuiltinResourceManager().GetBuiltinResource(Material::GetClassIDStatic(), fileName));
}

Material::Material(BaseAllocator* allocator)
    : NamedObject(allocator), m_Properties(nullptr), m_Queue(2000), m_InstanceOwner(0), m_ShaderUser(this),
      m_LinkedShader(nullptr)
{
}

Material::~Material()
{
    // Also takes m_ShaderUser out of the shader's list, which would otherwise keep a node inside a
    // destroyed material.
    DiscardProperties();
    if (gDefaultMaterial == this)
        gDefaultMaterial = nullptr;
}

void Material::DiscardProperties()
{
    // Must come before the delete: a pending block would otherwise restore its old values into a
    // freed sheet on the next Apply or Restore.
    m_BlockOverrides.Forget();
    delete m_Properties;
    m_Properties = nullptr;
    // With the node out of the list, GetShader stops using m_LinkedShader and goes back to
    // resolving the reference.
    m_ShaderUser.RemoveFromList();
}

void Material::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    // A sheet built before this point may not match the shader reference and saved values now
    // held, so it is dropped.
    DiscardProperties();
}

void Material::Reset()
{
    Super::Reset();
    DiscardProperties();
    m_SavedProperties.Clear();
    // MakeProperties hands over a new sheet that the caller must delete. Here it only serves as
    // the source of names and default values.
    ShaderForm::PropertySheet* defaults = GetShader()->MakeProperties();
    m_SavedProperties.AddNewShaderformProps(*defaults);
    delete defaults;
    BuildProperties();
}

Material* Material::Produce(int awakeMode)
{
    Material* material = static_cast<Material*>(Object::Produce(Material::GetClassIDStatic()));
    if (!material)
        return nullptr;
    // Reset fills the saved properties from the default shader and builds a sheet. Awake then
    // discards that sheet, so a produced material starts with saved values but no built sheet.
    material->Reset();
    material->Awake(awakeMode);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = Produce();
    if (!material)
        return nullptr;
    material->SetHideFlags(std::uint32_t(hideFlags));
    // Assigned directly, not through SetShader, because the saved properties still hold the
    // default shader's entries and have to be replaced before a sheet is built from them.
    material->m_Shader = shader;
    // GetShader falls back to the default shader, so a null argument yields a material with that
    // shader's name and defaults.
    material->SetName(material->GetShader()->GetName());
    material->m_SavedProperties.Clear();
    ShaderForm::PropertySheet* defaults = material->GetShader()->MakeProperties();
    material->m_SavedProperties.AddNewShaderformProps(*defaults);
    delete defaults;
    material->BuildProperties();
    return material;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object* owner, bool suppressWarning)
{
    if (!material)
        material = GetBuiltinMaterial("Default-Diffuse.mat");
    if (!material)
        material = GetDefault();
    if (!material)
        return nullptr;
    // Zero stands for no owner and is also the value a new material starts with. With a null
    // owner, a material that was never instantiated is therefore returned itself, not copied.
    const int ownerID = owner ? owner->GetInstanceID() : 0;
    // Makes repeated calls cheap: passing back the copy made for this owner returns the same
    // object. A copy belonging to another owner is copied again.
    if (material->m_InstanceOwner == ownerID)
        return material;

    Material* copy = Produce();
    if (!copy)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_InstanceOwner = ownerID;
    copy->DiscardProperties();
    // The sheet is cloned instead of rebuilt because it can hold values that never reached the
    // saved properties. Without a source sheet the copy builds its own on first use.
    if (material->m_Properties)
    {
        copy->m_Properties = new ShaderForm::PropertySheet();
        copy->m_Properties->CopyFrom(*material->m_Properties);
    }
    // Copied by hand, since a cloned sheet means BuildProperties, which normally sets the queue,
    // does not run.
    copy->m_Queue = material->m_Queue;
    copy->m_SavedProperties = material->m_SavedProperties;
    // Linking is also part of BuildProperties, so it is done here for the cloned sheet. A
    // reference that does not resolve leaves the copy unlinked.
    if (Shader* shader = copy->m_Shader.Resolve())
        copy->LinkToShader(*shader);
    return copy;
}

Material* Material::GetDefault()
{
    if (!gDefaultMaterial)
    {
        gDefaultMaterial = Produce();
        if (gDefaultMaterial)
            gDefaultMaterial->SetHideFlags(kHiddenRuntimeObjectFlags);
    }
    return gDefaultMaterial;
}

// Tries the linked shader, then the reference, then the default shader. Comparing instance IDs
// catches a reference that was changed after the link was made, in which case the link is ignored.
Shader* Material::GetShader() const
{
    // While the material is among its shader's users the shader is alive (a destroyed shader empties
    // its list), so passes applied every draw skip the lookup of the reference.
    if (m_ShaderUser.IsInList() && m_LinkedShader->GetInstanceID() == m_Shader.GetInstanceID())
        return m_LinkedShader;
    if (Shader* shader = m_Shader.Resolve())
        return shader;
    return Shader::GetDefault();
}

// Saved properties are left as they are, so values set under the previous shader are offered to
// the new shader's sheet during the build.
void Material::SetShader(Shader* shader)
{
    m_Shader = shader;
    BuildProperties();
}

void Material::BuildProperties()
{
    DiscardProperties();
    Shader* shader = GetShader();
    // Taken from whichever shader GetShader settled on, so an unresolved reference gives the
    // default shader's queue.
    m_Queue = shader->GetQueue();
    m_Properties = shader->MakeProperties();
    m_SavedProperties.AssignDefinedPropertiesTo(*m_Properties);
    // Only the material's own shader is linked, not the default one standing in for it. An
    // unresolved reference is thus looked up on each use, and the real shader is picked up once it
    // resolves.
    if (Shader* own = m_Shader.Resolve())
        LinkToShader(*own);
}

void Material::LinkToShader(Shader& shader)
{
    shader.AddMaterialUser(m_ShaderUser);
    // Meaningful only while m_ShaderUser is in a list. It is not cleared on discard, so check the
    // node before reading it.
    m_LinkedShader = &shader;
}

// The reference stays valid only until the next discard, which Awake, Reset, SetShader and
// BuildProperties all cause. Fetch it again after any of them.
ShaderForm::PropertySheet& Material::GetProperties()
{
    if (!m_Properties)
        BuildProperties();
    return *m_Properties;
}

const ChannelAssigns* Material::SetPass(int passIndex)
{
    return SetPassWithShader(passIndex, GetShader(), 0);
}

const ChannelAssigns* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    // Comes first so that the sheet exists on each path below that applies a pass.
    ShaderForm::PropertySheet& properties = GetProperties();
    if (!shader)
        return nullptr;
    // Only subshader 0 is cached; other subshaders go through the shader on each call.
    if (subShaderIndex != 0)
        return shader->SetPass(subShaderIndex, passIndex, &properties);
    // Draw after draw a material applies the same pass: skip walking the shader to it again.
    const uint32_t stamp = Shader::GetParsedShaderStamp();
    AppliedPass& applied = m_AppliedPass;
    // The shader pointer alone is not enough, because a shader object outlives its parsed form and
    // the passes in it. The stamp is global: if it was 7 when cached and another shader is then
    // parsed, it has moved on and the pass is looked up again, even if it is unchanged.
    if (applied.shader != shader || applied.passIndex != passIndex || applied.parsedShaderStamp != stamp)
    {
        // A failed lookup returns before the cache is touched, so the entry keeps describing the
        // last pass that was found.
        ShaderForm::Pass* pass = shader->FindPass(0, passIndex);
        if (!pass)
            return nullptr;
        applied.shader = shader;
        applied.passIndex = passIndex;
        applied.parsedShaderStamp = stamp;
        applied.pass = pass;
    }
    return applied.pass->ApplyPass(&properties, passIndex);
}

int Material::GetPassCount()
{
    return GetShader()->GetPassCount(0);
}

int Material::GetRenderQueue()
{
    // Called for its side effect: building the sheet is what stores the shader's queue in m_Queue.
    GetProperties();
    return m_Queue & 0x7FFFFFFF;
}

bool Material::HasProperty(FastPropertyName name)
{
    return GetProperties().HasProperty(name);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // An entry is never added here, so a name missing from the saved properties is set in the
    // sheet alone and is lost when the sheet is discarded.
    VemtaPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    GetProperties().SetFloat(name, value);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    VemtaPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    GetProperties().SetVector(name, color.GetPtr());
}

void Material::SetColorIndexed(FastPropertyName name, int component, float value)
{
    // Guards the indexing of the saved colour below; 0 to 3 address its four components.
    if (component < 0 || component > 3)
        return;
    VemtaPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second[component] = value;
    GetProperties().SetVectorComponent(name, component, value);
}

// Reads the sheet, so values from a property block are seen while that block is applied. SetColor
// stores colours as vectors, hence the vector lookup.
ColorRGBAf Material::GetColor(FastPropertyName name)
{
    const ShaderForm::PropertySheet::Vectors& vectors = GetProperties().GetVectors();
    ShaderForm::PropertySheet::Vectors::const_iterator found = vectors.find(name.index);
    if (found == vectors.end())
        return ColorRGBAf(0, 0, 0, 0);
    return ColorRGBAf(found->second.x, found->second.y, found->second.z, found->second.w);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    VemtaPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    GetProperties().SetTexture(name, texture);
}

// Reads the saved entry instead of the sheet, so it needs no build and does not see a texture that
// was set only in the sheet.
Texture* Material::GetTexture(FastPropertyName name)
{
    VemtaPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Resolve() : nullptr;
}

void Material::SetTextureScale(FastPropertyName name, float x, float y)
{
    VemtaPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = Vector2f(x, y);
    GetProperties().SetTextureScale(name, x, y);
}

void Material::SetTextureRotation(FastPropertyName name, float degrees)
{
    VemtaPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.rotation = degrees;
    GetProperties().SetTextureRotation(name, degrees);
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    VemtaPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Index order is scale x, scale y, offset x, offset y. Index 2 with value 0.5, for
        // example, sets the saved m_Offset.x to 0.5 and leaves the other three alone.
        float* const components[4] = {&saved->second.m_Scale.x, &saved->second.m_Scale.y, &saved->second.m_Offset.x,
                                      &saved->second.m_Offset.y};
        *components[index] = value;
    }
    GetProperties().SetTextureScaleOffsetComponent(name, index, value);
}

void Material::ApplyPropertyBlock(const MeshRendererPropertyBlock& block)
{
    // GetProperties may build the sheet here. A later discard makes m_BlockOverrides forget it, so
    // reverting afterwards does nothing.
    m_BlockOverrides.Apply(block, GetProperties());
}

// Only the shader reference and saved properties are added to the base class's data. The sheet and
// queue are derived from them, and the instance owner stays with the running object.
template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

IMPLEMENT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)
