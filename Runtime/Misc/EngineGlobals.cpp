#include "Runtime/Misc/EngineGlobals.h"

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/GameCode/CallDelayed.h"

// The rows of the units that exist, in their order. Constant data of other rows (the math
// constants, the on-screen keyboard's flags, the graphics capabilities record, the OpenGL ES 2.0
// device's uniform table) is in place before main without a step of its own.

namespace
{
bool gEngineGlobalsInitialized = false;

void InitializeDelayedCallGlobals()
{
    GetDelayedCallNodePool();
}

void InitializeScreenManagerGlobals()
{
    GetScreenManager();
}
} // namespace

void InitializeEngineGlobals()
{
    if (gEngineGlobalsInitialized)
        return;
    gEngineGlobalsInitialized = true;
    InitializeDelayedCallGlobals();
    InitializeScreenManagerGlobals();
}

bool AreEngineGlobalsInitialized()
{
    return gEngineGlobalsInitialized;
}
