#include "Runtime/Shaders/ShaderLanguageHost.h"

#include <string>

#include "External/shaderform/Library/ShaderFormHost.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The file as the log names it: without leading "./" and "../" parts and without its extension.
std::string LogFileName(const char* file)
{
    std::string name(file);
    for (;;)
    {
        if (name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        else if (name.compare(0, 3, "../") == 0)
            name.erase(0, 3);
        else
            break;
    }
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    return name;
}

class EngineShaderLanguageHost : public ShaderForm::Host
{
public:
    void ReportError(const std::string& message, const char* file, int line) override
    {
        DebugStringToFile(message, 0, LogFileName(file).c_str(), line, kLogModeError);
    }
};
}  // namespace

void InstallShaderLanguageHost()
{
    static EngineShaderLanguageHost s_Host;
    ShaderForm::SetHost(&s_Host);
}
