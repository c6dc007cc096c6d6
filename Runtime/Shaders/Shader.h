#pragma once
// Shader: the asset that carries a shader's source text and, once loaded, its parsed runtime form.
// The source is parsed when the asset is awoken, when its text is replaced and after a graphics
// reset. A source that cannot be used on the running device falls back to the shared error shader,
// which paints everything magenta; its errors are logged with the shader's name.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/Pass.h"
#include "External/shaderform/Library/ShaderParser.h"
#include "External/shaderform/Library/SubShader.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/Utilities/IntrusiveList.h"

namespace ShaderForm
{
class PropertySheet;
}

class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset, 48)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Shader(BaseAllocator* allocator);
    // Leaves the script mapper's name map (when not from a file) and unlinks every user.
    ~Shader() override;

    void Awake(int awakeMode) override;
    // The name in the source header, not "m_Name".
    const char* GetName() const override { return m_ParsedName.c_str(); }
    // Stores and parses the text; true when it gave a shader of its own.
    bool SetScript(const std::string& text, bool keepAsIs) override;
    bool SetScriptText(const std::string& text) override { return SetScript(text, true); }

    void Parse(const char* text, size_t length);
    // Path slots, LOD and queue of the parsed shader, and its shadow caster and collector passes.
    void FindShadowPasses();

    // True when the parsed shader is not the error shader.
    bool IsSupported() const;
    ShaderForm::IntShader* GetShaderFormShader() const { return m_Shader; }
    ShaderForm::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    ShaderForm::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }
    bool GetNeedsParsing() const { return m_NeedsParsing; }
    void SetNeedsParsing(bool needsParsing) { m_NeedsParsing = needsParsing; }
    // The parsed shader's queue, pass count of a subshader.
    int GetQueue() const;
    int GetPassCount(int subShaderIndex = 0) const;

    // A new sheet with the shader's default property values; the caller owns it.
    ShaderForm::PropertySheet* MakeProperties() const;
    // Links a material's node into this shader's users (leaving any other list).
    void AddMaterialUser(IntrusiveListNode& node) { m_Users.PushBack(node); }
    const IntrusiveList& GetUsers() const { return m_Users; }
    // Applies pass j of subshader i with the sheet; the pass's channel assignment (null for a grab pass).
    const ChannelAssigns* SetPass(int subShaderIndex, int passIndex, const ShaderForm::PropertySheet* sheet);
    // Pass j of subshader i; null when either index is out of range.
    ShaderForm::Pass* FindPass(int subShaderIndex, int passIndex) const;
    // Advances whenever any shader's parsed form is replaced or dropped: a pass found through a shader
    // is still the one FindPass would return while this is unchanged.
    static uint32_t GetParsedShaderStamp() { return s_ParsedShaderStamp.load(std::memory_order_relaxed); }
    // Index of the first subshader whose tag has exactly that value; -1 when none.
    int GetSubShaderWithTagValue(int tagID, int valueID) const;

    // The shared default shader object (made on first call, hidden).
    static Shader* GetDefault();
    // The error shader's runtime form, parsed on first use.
    static ShaderForm::IntShader* GetDefaultIntShader();
    // After the device dropped its shader resources: every shader parsed again.
    static void ReloadAllShaders();
    // At graphics shutdown: deletes the error shader and shuts the shader language module down.
    static void CleanupDefault();

private:
    template <class TransferFunction>
    void TransferUsedShaders(TransferFunction& transfer);
    void SetParsedShader(ShaderForm::IntShader* shader);

    static std::atomic<uint32_t> s_ParsedShaderStamp;

    ShaderForm::IntShader* m_Shader;
    ShaderForm::Pass* m_ShadowCasterPass;
    ShaderForm::Pass* m_ShadowCollectorPass;
    IntrusiveList m_Users;
    std::string m_ParsedName;
    bool m_NeedsParsing;
};

// The first pass (over subshaders, then passes) whose "LIGHTMODE" tag names the light mode.
ShaderForm::Pass* FindPassWithLightMode(ShaderForm::IntShader& shader, int lightMode);

// Inline: they run for every draw, and the range checks are the only work between the material and
// the pass.
inline ShaderForm::Pass* Shader::FindPass(int subShaderIndex, int passIndex) const
{
    if (!m_Shader)
        return nullptr;
    const std::vector<ShaderForm::SubShader*>& subShaders = m_Shader->GetSubShaders();
    if (subShaderIndex < 0 || subShaderIndex >= int(subShaders.size()))
        return nullptr;
    const ShaderForm::SubShader& subShader = *subShaders[subShaderIndex];
    if (passIndex < 0 || passIndex >= subShader.GetTotalPassCount())
        return nullptr;
    return subShader.GetPass(passIndex);
}

inline const ChannelAssigns* Shader::SetPass(int subShaderIndex, int passIndex, const ShaderForm::PropertySheet* sheet)
{
    ShaderForm::Pass* pass = FindPass(subShaderIndex, passIndex);
    return pass ? pass->ApplyPass(sheet, passIndex) : nullptr;
}

DECLARE_REGISTER_CLASS(Shader);
