#pragma once
// Text handling of GLSL ES program sources: splitting one program text into its vertex and fragment
// sections, the precision prelude, and patching fog code into copies of the two parts.

#include <string>

// The text between "#ifdef <name>" and its matching "#endif" (empty when there is none). The remainder,
// when asked for, is the text before the marker followed by the text after the closing "#endif" line.
std::string ExtractShaderSection(const char* name, const std::string& text, std::string* remainder);

// Position just after the leading "#version" and "#extension" lines (and blank lines before them):
// text inserted in front of a source goes there, so those directives stay first.
size_t FindGlslInsertPosition(const std::string& text);

// Inserts text after the leading directives of a source.
std::string InsertAfterGlslDirectives(const std::string& source, const std::string& text);

// The prelude put in front of user-written programs.
extern const char* const kGlslPrelude;
extern const char* const kGlslFragmentPrecision;

// The source handed to GL for a user vertex or fragment text.
std::string MakeGlslVertexSource(const std::string& text);
std::string MakeGlslFragmentSource(const std::string& text);

// Adds the fog variant code for fog mode 1 (linear), 2 (exp) or 3 (exp2) to copies of the two texts.
// False (texts unchanged) when either text has no place for it.
bool PatchFogIntoGlsl(std::string& vertexText, std::string& fragmentText, int fogMode);
