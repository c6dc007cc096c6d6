#pragma once
// Test support: canonical text dumps of a parsed shader (subshaders, passes, render states,
// combiners, channels, path slots, queue) and of an error list, for golden comparisons.

#include <string>

class ShaderErrors;
namespace ShaderForm
{
class IntShader;
}

std::string DumpIntShader(const ShaderForm::IntShader& shader);
// One line per entry: "<line> error|warning <message>".
std::string DumpShaderErrors(const ShaderErrors& errors);
