/*
 * Holds the one installed host and routes the language's calls to it, falling back to a host
 * without a device.
 */
#include "External/shaderform/Library/ShaderFormHost.h"

#include <cstdio>

namespace
{
ShaderForm::Host* gHost = nullptr;

class DevicelessHost : public ShaderForm::Host
{
public:
    void ReportError(const std::string& message, const char*, int) override
    {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};
}  // namespace

namespace ShaderForm
{
void Host::PrintConsole(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
}

void SetHost(Host* host)
{
    gHost = host;
}

Host* GetHost()
{
    return gHost;
}

Host& ActiveHost()
{
    // Built on the first call and kept, so the returned reference stays valid even when no host is
    // installed.
    static DevicelessHost s_Deviceless;
    return gHost ? *gHost : s_Deviceless;
}

void ReportError(const std::string& message, const char* file, int line)
{
    ActiveHost().ReportError(message, file, line);
}
}  // namespace ShaderForm
