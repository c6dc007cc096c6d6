#pragma once
// The shader language scanner as the parser drives it: a longest-match scanner with start
// conditions (the same word means different things after different keywords), line counting over
// four line-break forms, nested block comments and the "#line", "#warning" and "#error" lines.

#include <cstddef>
#include <string>

class ShaderErrors;

namespace ShaderForm
{
// Copies the text into a new scanner buffer and resets the line to 1 and the condition to INITIAL.
void ScanShaderText(const char* text, size_t length);
// The next token kind (0 at the end of input), its value in the parser's token value.
int NextShaderToken();
void EndShaderScan();
// The grammar's name of a token kind ("SHADER", "NUMBER", "'{'", "\"end of file\"").
const char* GetShaderTokenName(int token);
// The token value of the last token: text of a name or string, number, or integer code.
int GetShaderTokenInt();
float GetShaderTokenFloat();
const char* GetShaderTokenText();

// Adds "Parse error: <message>" as an error at the current line to the current error list.
void ReportShaderParseError(const char* message);
int GetCurrentShaderLine();
// The error list reports go to while a parse runs (null otherwise).
void SetCurrentShaderErrors(ShaderErrors* errors);
ShaderErrors* GetCurrentShaderErrors();
}  // namespace ShaderForm
