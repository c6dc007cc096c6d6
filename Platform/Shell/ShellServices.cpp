#include "Platform/Shell/ShellServices.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{
std::vector<std::string> gOpenedURLs;
bool gStatusBarHidden = true;
int gStatusBarOrientation = kShellPortrait;

bool IsAbsoluteURL(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i)
    {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (unsigned char c : url)
    {
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr)
            return false;
    }
    return true;
}
}

bool ShellOpenURL(const std::string& url)
{
    if (!IsAbsoluteURL(url))
        return false;
    gOpenedURLs.push_back(url);
    LogString("Open URL: " + url);
    return true;
}

const std::vector<std::string>& GetShellOpenedURLs()
{
    return gOpenedURLs;
}

void ClearShellOpenedURLs()
{
    gOpenedURLs.clear();
}

void ShellSetStatusBarHidden(bool hidden)
{
    gStatusBarHidden = hidden;
}

bool ShellIsStatusBarHidden()
{
    return gStatusBarHidden;
}

void ShellSetStatusBarOrientation(int orientation)
{
    if (orientation < kShellPortrait || orientation > kShellLandscapeLeft)
    {
        ErrorString("Status bar orientation " + std::to_string(orientation) + " refused: it must be 1 to 4.");
        return;
    }
    gStatusBarOrientation = orientation;
}

int ShellGetStatusBarOrientation()
{
    return gStatusBarOrientation;
}
