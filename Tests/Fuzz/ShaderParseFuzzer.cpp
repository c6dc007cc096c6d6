// Shader source text is outside input (a shader asset's text): any bytes must parse to a shader or
// to an error list, without a crash, an over-read, a leak or a hang. Seeds: the shader corpus
// (External/shaderform/Library/Tests/Corpus); finds are replayed from
// External/shaderform/Library/Tests/FuzzFinds.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "External/shaderform/Library/IntShader.h"
#include "External/shaderform/Library/ParserRecords.h"
#include "External/shaderform/Library/ShaderBackEnd.h"
#include "External/shaderform/Library/ShaderErrors.h"
#include "External/shaderform/Library/ShaderFormModule.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    // Every input starts from a fresh module, so names, tags and keywords do not pile up.
    CleanupShaderForm();
    InitShaderForm();
    ShaderErrors errors;
    std::unique_ptr<ShaderForm::ParserShader> tree;
    std::unique_ptr<ShaderForm::IntShader> shader(
        ShaderForm::ParseShader(reinterpret_cast<const char*>(data), size, tree, errors));
    if (shader)
        shader->PostLoad();
    return 0;
}
