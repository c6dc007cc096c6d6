#pragma once
// The shader language parser: turns source text into a ParserShader tree. It stops at the first
// syntax error ("Parse error: syntax error") and at nesting beyond 10000 entries ("Parse error:
// memory exhausted"); semantic reports go to the error list and the tree is still returned. Not
// reentrant: one source at a time, on the main thread.

#include <cstddef>
#include <string>

class ShaderErrors;

namespace ShaderForm
{
struct ParserShader;

// Renderer kinds that choose sub-programs: 0 opengl, 1 d3d9, 2 d3d11, 3 ps3, 6 xbox360, 8 gles;
// 4 and 7 keep every sub-program, 5 none.
ParserShader* ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors);

// Checks a BindChannels pair; adds "Invalid channel binding (%d to %d)" and answers false when the
// pair is not allowed (an unknown source name is -1 and never allowed).
bool CheckChannelBinding(int source, int target, ShaderErrors& errors);
}  // namespace ShaderForm

// The name read from the header of the source being parsed (empty before the header).
std::string& GetCurrentShaderParseName();
