#pragma once
// What the shader language needs from the engine that runs it, and nothing more: the language
// itself (scanner, parser, property names, keywords, tags) never includes the engine. The engine
// installs its implementation at start-up; tests install a recording one.

#include <string>

namespace ShaderForm
{
class Host
{
public:
    virtual ~Host() {}
    // An error found by the language; file is the reporting source file's __FILE__.
    virtual void ReportError(const std::string& message, const char* file, int line) = 0;
};

// The host stays the caller's; null uninstalls it. Without a host errors go to standard error.
void SetHost(Host* host);
Host* GetHost();
void ReportError(const std::string& message, const char* file, int line);
}  // namespace ShaderForm

// ASCII case helpers of the language (tag, channel and pass names).
std::string ShaderTextToUpper(const std::string& text);
int CompareShaderTextIgnoringCase(const char* a, const char* b);
