#pragma once
// The parser back end: turns a ParserShader tree into a runtime IntShader with its default
// properties, subshaders and passes (render state, device state objects, channel bindings, texture
// stages, GPU program variants); resolves UsePass, links the fallback and drops what cannot run.

#include <cstddef>
#include <memory>

class ShaderErrors;

namespace ShaderForm
{
class IntShader;
struct ParserShader;

// Parses the text for the running device. Returns the new IntShader (caller owns) or null: when
// the parser failed, when the list holds an error, or when no subshader can run ("No subshaders can
// run on this graphics card" unless the source says "Fallback Off"). The tree goes to outTree (null
// when the parser failed).
IntShader* ParseShader(const char* text, size_t length, std::unique_ptr<ParserShader>& outTree, ShaderErrors& errors);
IntShader* CreateIntShader(const ParserShader& tree, ShaderErrors& errors);
// The renderer kind sub-programs are chosen by (the device's, else OpenGL ES).
int GetShaderRendererKind();
}  // namespace ShaderForm
