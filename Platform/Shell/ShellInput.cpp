#include "Platform/Shell/ShellInput.h"

namespace
{
bool gGeneratingOrientationNotifications = false;
}

bool ShellIsGeneratingDeviceOrientationNotifications()
{
    return gGeneratingOrientationNotifications;
}

void ShellBeginGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientationNotifications = true;
}

void ShellEndGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientationNotifications = false;
}
