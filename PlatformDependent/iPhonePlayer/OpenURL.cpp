/*
 * Hands the URL text unchanged to the shell, which opens it.
 */
#include "PlatformDependent/iPhonePlayer/OpenURL.h"

#include "Platform/Shell/ShellServices.h"

void OpenURL(const std::string& url)
{
    ShellOpenURL(url);
}
