#pragma once
// The shell side that the graphics device calls: creating the GL context with its device, presenting
// frames and the multisample resolve. Headless stand-in until the shell's window surface lands.

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"

class GfxDevice;

// Creates the GL context of the configured API (1 by default) and the device that matches it; null on failure.
GfxDevice* EngineCreateGfxDevice();
// Presents the last rendered frame.
void PresentFrameToShell();
// Resolves the shell's multisampled back buffer into the given attachments; false when it has none.
bool VemtaResolveMSAA(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                      unsigned depthTexture, unsigned depthRenderbuffer);

// The API version (1 or 2) and surface size the shell asks for.
void SetShellGLContextSettings(int api, int width, int height);
