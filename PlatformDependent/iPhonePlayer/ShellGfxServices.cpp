/*
 * Makes the GL context from the settings stored here, then the graphics device that suits it.
 * SetShellGLContextSettings only stores values, so it must run before EngineCreateGfxDevice to
 * have an effect.
 */
#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"

#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
int s_ContextAPI = 1;
int s_Width = 320;
int s_Height = 480;
}  // namespace

void SetShellGLContextSettings(int api, int width, int height)
{
    s_ContextAPI = api;
    s_Width = width;
    s_Height = height;
}

GfxDevice* EngineCreateGfxDevice()
{
    GLContext* context = GLContextCreate(s_ContextAPI, s_Width, s_Height);
    if (!context || !GLContextSetCurrent(context))
        return nullptr;
    // The device follows the API the context reports, not the one requested.
    return CreateGfxDeviceForContextAPI(GLContextGetAPI(context));
}

void PresentFrameToShell()
{
    GLContextPresent(GLContextGetCurrent());
}

bool VemtaResolveMSAA(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer, unsigned depthTexture,
                      unsigned depthRenderbuffer)
{
    return false;
}
