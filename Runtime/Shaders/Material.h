#pragma once
// Material: binds a shader to property values. It keeps the serialized saved properties, which
// travel with the asset, and a run-time property sheet built lazily from the shader's defaults and
// the saved values. Renderers, GUI and image effects apply its passes; scripts and animation set its
// properties; renderer.material clones it per renderer.

#include <cstdint>
#include <string>

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/VemtaPropertySheet.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeMacros.h"
#include "Runtime/Shaders/MeshRendererPropertyBlock.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ChannelAssigns;
class Shader;
class Texture;
namespace ShaderForm
{
class Pass;
class PropertySheet;
}

class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject, 21)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Material(BaseAllocator* allocator);
    ~Material() override;

    // Discards the sheet; it is rebuilt on next use.
    void Awake(int awakeMode) override;
    // Saved properties become the declared defaults of the shader (or the default shader).
    void Reset() override;

    // A new runtime material (registered, reset and awoken with the mode).
    static Material* Produce(int awakeMode = 4);
    // A material named after the shader with its default properties.
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    // The owner's own copy of the material (made on first call); a null material stands for the
    // built-in "Default-Diffuse.mat".
    static Material* GetInstantiatedMaterial(Material* material, Object* owner, bool suppressWarning);
    // A process-wide material without shader (drawing with the default shader).
    static Material* GetDefault();

    Shader* GetShader() const;
    void SetShader(Shader* shader);
    void BuildProperties();
    ShaderForm::PropertySheet& GetProperties();

    // Applies a pass of subshader 0; the channel assignment to bind mesh channels with.
    const ChannelAssigns* SetPass(int passIndex);
    const ChannelAssigns* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex);
    int GetPassCount();
    // The render queue taken from the shader (low 31 bits).
    int GetRenderQueue();
    bool HasProperty(FastPropertyName name);

    // Each setter changes the saved entry only when the saved properties hold the name, and always
    // changes the run-time sheet.
    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(FastPropertyName name, int component, float value);
    // The vector of the material's own sheet; zeros when it lacks it.
    ColorRGBAf GetColor(FastPropertyName name);
    void SetTexture(FastPropertyName name, Texture* texture);
    // The saved entry's texture; null when the saved properties lack the name.
    Texture* GetTexture(FastPropertyName name);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureRotation(FastPropertyName name, float degrees);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);

    // Writes every entry of a renderer's block into the run-time sheet in order; the saved
    // properties are untouched. The sheet is shared by every renderer of the material, so the
    // replaced values are kept until RevertPropertyBlock (or the next block) puts them back.
    void ApplyPropertyBlock(const MeshRendererPropertyBlock& block);
    void RevertPropertyBlock() { m_BlockOverrides.Restore(); }

    const VemtaPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VemtaPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    int GetInstanceOwner() const { return m_InstanceOwner; }
    bool HasBuiltProperties() const { return m_Properties != nullptr; }

private:
    void DiscardProperties();
    void LinkToShader(Shader& shader);

    PPtr<Shader> m_Shader;
    ShaderForm::PropertySheet* m_Properties;
    int m_Queue;
    int m_InstanceOwner;
    VemtaPropertySheet m_SavedProperties;
    ListNode<Material> m_ShaderUser;
    Shader* m_LinkedShader;  // the shader whose users m_ShaderUser is linked into
    // The pass of subshader 0 applied last, valid while its shader keeps the parsed form of then.
    struct AppliedPass
    {
        const Shader* shader = nullptr;
        int passIndex = -1;
        uint32_t parsedShaderStamp = 0;
        ShaderForm::Pass* pass = nullptr;
    };
    AppliedPass m_AppliedPass;
    PropertySheetOverrides m_BlockOverrides;
};

// The built-in material of that file name (from the built-in resources file).
Material* GetBuiltinMaterial(const std::string& fileName);

DECLARE_REGISTER_CLASS(Material);
