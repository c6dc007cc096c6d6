#pragma once
// Shader: the asset that carries a shader's source text and, once parsed, its runtime form. Until
// the shader language lands, parsing only keeps the source in a runtime form of its own; what the
// name lookups need (instance ID, needs-parsing flag, runtime form, removal from the name map on
// destruction) behaves as it will with the real parser.

#include <cstddef>
#include <string>

#include "Runtime/BaseClasses/TextAsset.h"

namespace ShaderForm
{
// The runtime form of a parsed shader (stand-in: the source it came from).
struct IntShader
{
    std::string source;
};
}

class Shader : public TextAsset
{
    REGISTER_DERIVED_CLASS(Shader, TextAsset, 48)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit Shader(BaseAllocator* allocator);
    // Also leaves the script mapper's name map when the shader is not from a file.
    ~Shader() override;

    // Parses the loaded source.
    void Awake(int awakeMode) override;

    // Replaces the runtime form with one parsed from the text.
    void Parse(const char* text, size_t length);
    // Completes the parsed shader (finds its shadow passes).
    void AfterParse() {}

    bool GetNeedsParsing() const { return m_NeedsParsing; }
    // Set when a graphics reset discarded the runtime form.
    void SetNeedsParsing(bool needsParsing) { m_NeedsParsing = needsParsing; }
    ShaderForm::IntShader* GetShaderFormShader() const { return m_Shader; }
    // True when the shader has a runtime form of its own (not the shared default).
    bool IsSupported() const { return m_Shader != nullptr && m_Shader != &DefaultIntShader(); }

private:
    static ShaderForm::IntShader& DefaultIntShader();
    void DeleteOwnIntShader();

    ShaderForm::IntShader* m_Shader;
    bool m_NeedsParsing;
};

// The name of the shader being parsed, for the parser's messages.
std::string& GetCurrentShaderParseName();

DECLARE_REGISTER_CLASS(Shader);
