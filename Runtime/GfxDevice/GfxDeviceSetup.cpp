/*
 * Picks the device factory for an OpenGL ES major version, with null below 1, and installs the
 * engine's device as the current one.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"

GfxDevice* CreateGfxDeviceForContextAPI(int apiMajorVersion)
{
    if (apiMajorVersion == 1)
        return CreateGfxDeviceGLES();
    if (apiMajorVersion >= 2)
        return CreateGfxDeviceGLES20();
    return nullptr;
}

bool InitializeGfxDevice()
{
    SetGfxDevice(EngineCreateGfxDevice());
    return GetGfxDevicePtr() != nullptr;
}
