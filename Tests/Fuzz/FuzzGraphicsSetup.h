#pragma once
// Fuzz targets that draw: the engine's classes and a small headless OpenGL ES 1.1 context with its
// device, set up once per process.

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Misc/Player.h"

inline bool SetUpFuzzGraphicsOnce()
{
    static const bool ready = []() {
        InitializeEngine();
        InitializeEngineGraphics();
        GetRenderPlayerLoopHooks().SetWindowRect(Rectf(0, 0, 64, 64), Rectf(0, 0, 64, 64));
        GLContext* context = GLContextCreate(1, 64, 64);
        if (context == nullptr || !GLContextSetCurrent(context))
            return false;
        gGraphicsCaps.ResetToDefaults();
        GfxDevice* device = CreateGfxDeviceGLES();
        SetGfxDevice(device);
        return device != nullptr;
    }();
    return ready;
}
