#pragma once
// The shell's window, its single OpenGL ES context and the window surface: the main framebuffer over
// the drawable's colour renderbuffer, a depth renderbuffer, and a multisample framebuffer that
// rendering targets instead when anti-aliasing is asked for, resolved into the main one at present.

#include <cstdint>
#include <vector>

struct GLContext;

// Renderbuffer formats the shell asks for.
const unsigned kGLRGB565 = 0x8D62;
const unsigned kGLDepthComponent16 = 0x81A5;

struct WindowSurface
{
    unsigned colorFormat;  // of the multisample colour buffer
    unsigned depthFormat;  // 0: no depth buffer
    unsigned framebuffer;
    unsigned colorRenderbuffer;
    unsigned depthRenderbuffer;
    int sampleCount;  // below 2: no multisampling
    unsigned msaaFramebuffer;
    unsigned msaaColorRenderbuffer;
    unsigned msaaDepthRenderbuffer;
    float width;
    float height;
};

// The view the surface is made for: its bounds in points and the screen's pixels per point.
struct ShellGLView
{
    float boundsWidth;
    float boundsHeight;
    bool supportsContentScale;
    float screenScale;
    float contentScaleFactor;  // set by CreateWindowSurface
};

// Outputs the window (opaque), the surface size in pixels and the context's API (1 or 2).
bool CreateWindowAndContext(void** window, int* width, int* height, int* api);
// Presents the window surface; the frame statistics record is not read.
void PresentContext(const void* frameStatistics);
// Resolves the multisampled back buffer into the destination's attachments (GL names, 0 = none);
// false when there is nothing to resolve or the destination is one of the surface's framebuffers.
bool VemtaResolveMSAA(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer,
                      unsigned depthTexture, unsigned depthRenderbuffer);
void DestroyWindowSurface();
// Prints "OpenGLES error 0x%04X in %s:%i" when GL reports an error.
void CheckGLESError(const char* label, int line);

bool CreateWindowSurface(ShellGLView& view, unsigned colorFormat, unsigned depthFormat, int sampleCount,
                         WindowSurface& surface);
void CreateSurfaceAttachments(WindowSurface& surface);
void DestroySurfaceAttachments(WindowSurface& surface);
void PresentSurface(WindowSurface& surface);

// The framebuffer that rendering to the back buffer binds.
unsigned GetDefaultFramebuffer();
WindowSurface& GetWindowSurface();
bool IsDiscardFramebufferSupported();
bool IsMultisampleSupported();
// The device's largest sample count (0 without multisampling).
int GetMaxSampleCount();

// The shell's settings: the context API (1 or 2), whether a desktop window is opened, and the
// off-screen surface's size in pixels when there is no window.
void SetShellGLContextSettings(int api, int width, int height);
void SetShellWindowed(bool windowed);
bool IsShellWindowed();
int GetShellContextAPI();

GLContext* GetShellGLContext();
// Releases the context (and closes the window); the application delegate's teardown.
void ReleaseShellGLContext();

// The surface's last rendered frame as RGBA bytes, bottom row first; false without a surface.
bool ReadWindowSurfacePixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
