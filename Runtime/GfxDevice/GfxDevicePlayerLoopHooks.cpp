/*
 * Passes the player loop's calls to the global device, looking it up anew each time so that a
 * device created, replaced or destroyed between calls is noticed. One file-local pointer selects
 * the hooks in use.
 */
#include "Runtime/GfxDevice/GfxDevicePlayerLoopHooks.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void GfxDevicePlayerLoopHooks::PresentFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->PresentFrame();
}

void GfxDevicePlayerLoopHooks::ResetFrameStats()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->GetFrameStats().ResetFrame();
}

void GfxDevicePlayerLoopHooks::BeginFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->BeginFrame();
}

void GfxDevicePlayerLoopHooks::EndFrame()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->EndFrame();
}

bool GfxDevicePlayerLoopHooks::IsValidState()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr && device->IsValidState();
}

namespace
{
GfxDevicePlayerLoopHooks gDefaultHooks;
GfxDevicePlayerLoopHooks* gHooks = &gDefaultHooks;
}

GfxDevicePlayerLoopHooks& GetGfxDevicePlayerLoopHooks()
{
    return *gHooks;
}

void SetGfxDevicePlayerLoopHooks(GfxDevicePlayerLoopHooks* hooks)
{
    // Replacing null here means gHooks always points at an object, so the getter can dereference
    // it untested. Installed hooks must stay alive until they are replaced.
    gHooks = hooks != nullptr ? hooks : &gDefaultHooks;
}
