#pragma once
// The shell side that the graphics devices call: creating the device over the shell's GL context,
// presenting frames and the multisample resolve (the engine entry block and the window surface).

#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
