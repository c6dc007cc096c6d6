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

char LowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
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
    static DevicelessHost s_Deviceless;
    return gHost ? *gHost : s_Deviceless;
}

void ReportError(const std::string& message, const char* file, int line)
{
    ActiveHost().ReportError(message, file, line);
}
}  // namespace ShaderForm

std::string ShaderTextToUpper(const std::string& text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

int CompareShaderTextIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(LowerASCII(*a));
        const signed char cb = static_cast<signed char>(LowerASCII(*b));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}
