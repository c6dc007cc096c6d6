/*
 * Passes two steps of the player loop on to the preload manager and the screenshot code through a
 * replaceable hooks object, falling back to the default one for null.
 */
#include "Runtime/Misc/MiscPlayerLoopHooks.h"

#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/PreloadManager.h"

namespace
{
MiscPlayerLoopHooks gDefaultHooks;
MiscPlayerLoopHooks* gHooks = &gDefaultHooks;
}

MiscPlayerLoopHooks& GetMiscPlayerLoopHooks()
{
    return *gHooks;
}

void SetMiscPlayerLoopHooks(MiscPlayerLoopHooks* hooks)
{
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}

void MiscPlayerLoopHooks::UpdatePreloadManager()
{
    GetPreloadManager().UpdateMainThread();
}

void MiscPlayerLoopHooks::UpdateCaptureScreenshot()
{
    ::UpdateCaptureScreenshot();
}
