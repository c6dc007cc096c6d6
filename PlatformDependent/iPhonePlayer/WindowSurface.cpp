/*
 * Creates the player's OpenGL ES context and the framebuffers the engine draws into, then
 * presents, resolves and reads back their contents. CreateWindowAndContext comes first: it makes
 * the context, loads the GL calls into s_GL and builds s_Surface, on which presenting and reading
 * back depend. With two or more samples the engine draws into a multisampled framebuffer, and
 * PresentSurface resolves it into the plain one before showing it. s_DefaultFramebuffer follows
 * whichever of the two is to be drawn into. Presenting, reading back and destroying the surface
 * switch to the shell's context for the work and then restore the caller's.
 */
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/GLContext/GLContext.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/TextEntry.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"

namespace
{
typedef unsigned GLenum;
typedef unsigned GLuint;
typedef int GLint;
typedef int GLsizei;

// The OES and APPLE extensions give these names the same values as the core versions do, so one
// set serves an ES 1.1, 2.0 or 3 context.
const GLenum kGLFramebuffer = 0x8D40;
const GLenum kGLRenderbuffer = 0x8D41;
const GLenum kGLFramebufferBinding = 0x8CA6;
const GLenum kGLRenderbufferBinding = 0x8CA7;
const GLenum kGLReadFramebuffer = 0x8CA8;
const GLenum kGLDrawFramebuffer = 0x8CA9;
const GLenum kGLColorAttachment0 = 0x8CE0;
const GLenum kGLDepthAttachment = 0x8D00;
const GLenum kGLStencilAttachment = 0x8D20;
const GLenum kGLMaxSamples = 0x8D57;
const GLenum kGLTexture2D = 0x0DE1;
const GLenum kGLExtensions = 0x1F03;
const GLenum kGLColorBufferBit = 0x4000;
const GLenum kGLNearest = 0x2600;
const GLenum kGLRGBA = 0x1908;
const GLenum kGLUnsignedByte = 0x1401;
const GLenum kGLPackAlignment = 0x0D05;
// The window's own framebuffer names its buffers differently when discarding.
const GLenum kGLColorExt = 0x1800;
const GLenum kGLDepthExt = 0x1801;
const GLenum kGLStencilExt = 0x1802;

// The framebuffer calls of the shell's context: the OES names on OpenGL ES 1.1, the core ones on
// 2.0; multisampling through the APPLE extension, or the core calls of an ES 3 context.
struct SurfaceGL
{
    void (*GenRenderbuffers)(GLsizei, GLuint*);
    void (*DeleteRenderbuffers)(GLsizei, const GLuint*);
    void (*BindRenderbuffer)(GLenum, GLuint);
    void (*RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void (*GenFramebuffers)(GLsizei, GLuint*);
    void (*DeleteFramebuffers)(GLsizei, const GLuint*);
    void (*BindFramebuffer)(GLenum, GLuint);
    void (*FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void (*GetIntegerv)(GLenum, GLint*);
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    GLenum (*GetError)();
    const unsigned char* (*GetString)(GLenum);
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    void (*PixelStorei)(GLenum, GLint);
    // The next three stay null unless LoadMultisampleCalls finds a way to multisample; Resolve
    // picks its method by which pointer is set.
    void (*RenderbufferStorageMultisample)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
    void (*ResolveMultisampleFramebufferAPPLE)();
    void (*BlitFramebuffer)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, unsigned, GLenum);
    // Optional: loaded does not depend on it, so s_DiscardSupported has to be tested before a
    // call.
    void (*DiscardFramebuffer)(GLenum, GLsizei, const GLenum*);
    // True only when the required pointers were all found. Functions that may run before the
    // context exists or after it is gone test it before calling through the table.
    bool loaded;
};

SurfaceGL s_GL = {};
GLContext* s_Context = nullptr;
void* s_Window = nullptr;     // the desktop window, when there is one
WindowSurface s_Surface = {};
// The framebuffer name that stands for the screen: the multisampled one while multisampling is on,
// otherwise the surface's own, which is 0 when the context draws straight to a window.
unsigned s_DefaultFramebuffer = 0;
bool s_DiscardSupported = false;
bool s_MultisampleSupported = false;
// 0 without multisampling, which makes ClampSampleCount turn any request into 0.
int s_MaxSamples = 0;
ShellGLView s_View = {};

const char kWindowTitle[] = "Vemta Player";
// The last frame read back for the window, kept to spare an allocation per frame.
std::vector<std::uint8_t> s_WindowFrame;

int s_ContextAPI = 1;
int s_OffscreenWidth = 320;
int s_OffscreenHeight = 480;
bool s_Windowed = false;

template <typename T>
void Load(T& function, const std::string& name)
{
    function = reinterpret_cast<T>(GLContextGetProcAddress(name.c_str()));
}

// Needs a current context. The table is emptied first, so no pointer from an earlier context
// survives a failed lookup. On version 1 the framebuffer calls get the suffix, as in
// "glGenFramebuffersOES", while calls such as glViewport have the same name in both versions.
bool LoadSurfaceGL(int contextMajor)
{
    SurfaceGL& gl = s_GL;
    gl = SurfaceGL();
    const std::string suffix = contextMajor == 1 ? "OES" : "";
    Load(gl.GenRenderbuffers, "glGenRenderbuffers" + suffix);
    Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers" + suffix);
    Load(gl.BindRenderbuffer, "glBindRenderbuffer" + suffix);
    Load(gl.RenderbufferStorage, "glRenderbufferStorage" + suffix);
    Load(gl.GenFramebuffers, "glGenFramebuffers" + suffix);
    Load(gl.DeleteFramebuffers, "glDeleteFramebuffers" + suffix);
    Load(gl.BindFramebuffer, "glBindFramebuffer" + suffix);
    Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer" + suffix);
    Load(gl.FramebufferTexture2D, "glFramebufferTexture2D" + suffix);
    Load(gl.GetIntegerv, "glGetIntegerv");
    Load(gl.Viewport, "glViewport");
    Load(gl.GetError, "glGetError");
    Load(gl.GetString, "glGetString");
    Load(gl.ReadPixels, "glReadPixels");
    Load(gl.PixelStorei, "glPixelStorei");
    Load(gl.DiscardFramebuffer, "glDiscardFramebufferEXT");
    gl.loaded = gl.GenRenderbuffers && gl.DeleteRenderbuffers && gl.BindRenderbuffer && gl.RenderbufferStorage &&
                gl.GenFramebuffers && gl.DeleteFramebuffers && gl.BindFramebuffer && gl.FramebufferRenderbuffer &&
                gl.FramebufferTexture2D && gl.GetIntegerv && gl.Viewport && gl.GetError && gl.GetString &&
                gl.ReadPixels && gl.PixelStorei;
    return gl.loaded;
}

// Multisampling: the APPLE extension where the context has it, else the same calls in the core of
// an OpenGL ES 3 context (what a version-2 request gives on Mesa).
bool LoadMultisampleCalls(int contextMajor)
{
    SurfaceGL& gl = s_GL;
    // Cleared first because Resolve tests these pointers: one left from an earlier context would
    // select the wrong method.
    gl.RenderbufferStorageMultisample = nullptr;
    gl.ResolveMultisampleFramebufferAPPLE = nullptr;
    gl.BlitFramebuffer = nullptr;
    if (EngineHasGLExtension("GL_APPLE_framebuffer_multisample"))
    {
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        Load(gl.ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
        // BlitFramebuffer stays null on this path, so exactly one resolve method is available.
        return gl.RenderbufferStorageMultisample && gl.ResolveMultisampleFramebufferAPPLE;
    }
    if (contextMajor >= 3)
    {
        Load(gl.RenderbufferStorageMultisample, "glRenderbufferStorageMultisample");
        Load(gl.BlitFramebuffer, "glBlitFramebuffer");
        return gl.RenderbufferStorageMultisample && gl.BlitFramebuffer;
    }
    return false;
}

// Expects the multisampled framebuffer bound for reading and the target bound for drawing; both
// methods work on those bindings. The blit copies only colour, and its two rectangles are equal
// because a multisample resolve cannot scale.
void Resolve(const WindowSurface& surface)
{
    if (s_GL.ResolveMultisampleFramebufferAPPLE)
        s_GL.ResolveMultisampleFramebufferAPPLE();
    else if (s_GL.BlitFramebuffer)
    {
        const GLint w = GLint(surface.width), h = GLint(surface.height);
        s_GL.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, kGLColorBufferBit, kGLNearest);
    }
}

// Brings a request into the range the device offers: with a maximum of 4, a request of 8 gives 4
// and one of -1 gives 0.
int ClampSampleCount(int samples)
{
    if (samples < 0)
        return 0;
    return std::min(samples, s_MaxSamples);
}

GLint GetInteger(GLenum name)
{
    GLint value = 0;
    s_GL.GetIntegerv(name, &value);
    return value;
}

// Makes the shell's context current when another one is; answers the one to restore (or the
// shell's own when nothing must change).
GLContext* MakeShellContextCurrent()
{
    GLContext* previous = GLContextGetCurrent();
    if (previous != s_Context)
        GLContextSetCurrent(s_Context);
    return previous;
}

// Closes the pair opened by MakeShellContextCurrent and takes that function's result. Each path
// that switched must reach it, or the caller goes on drawing in the wrong context.
void RestoreContext(GLContext* previous)
{
    if (previous != s_Context)
        GLContextSetCurrent(previous);
}

// Only records the name; binding the framebuffer is left to the caller.
void SetDefaultFramebuffer(unsigned framebuffer)
{
    s_DefaultFramebuffer = framebuffer;
}

// The window shows the frame turned as the device is held: by the screen orientation.
void ShowFrameInWindow()
{
    int width = 0, height = 0;
    if (ReadWindowSurfacePixels(s_WindowFrame, width, height))
        ShellWindowPresent(s_WindowFrame.data(), width, height, GetScreenManager().GetOrientation());
}
}  // namespace

// Only stores the values; they are read when CreateWindowAndContext runs, and a context that
// already exists keeps its version.
void SetShellGLContextSettings(int api, int width, int height)
{
    s_ContextAPI = api;
    s_OffscreenWidth = width;
    s_OffscreenHeight = height;
}

void SetShellWindowed(bool windowed)
{
    s_Windowed = windowed;
}

bool IsShellWindowed()
{
    return s_Windowed;
}

int GetShellContextAPI()
{
    return s_ContextAPI;
}

GLContext* GetShellGLContext()
{
    return s_Context;
}

unsigned GetDefaultFramebuffer()
{
    return s_DefaultFramebuffer;
}

WindowSurface& GetWindowSurface()
{
    return s_Surface;
}

bool IsDiscardFramebufferSupported()
{
    return s_DiscardSupported;
}

bool IsMultisampleSupported()
{
    return s_MultisampleSupported;
}

int GetMaxSampleCount()
{
    return s_MaxSamples;
}

// Does nothing without a current context, where GL has no error to give. glGetError hands out and
// clears one error per call, so the error printed may stem from any GL call since the last check,
// not just the one before the label.
void CheckGLESError(const char* label, int line)
{
    if (!s_GL.loaded || !GLContextGetCurrent())
        return;
    const GLenum error = s_GL.GetError();
    if (error != 0)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, label, line);
}

// Answers false when the context, a required GL call or the surface cannot be had, and then leaves
// the four results unwritten. A request for version 2 that is served by a version 3 context
// reports 2, and one served by version 1 reports 1.
bool CreateWindowAndContext(void** window, int* width, int* height, int* api)
{
    // The window and its view, with the screen's bounds.
    const int boundsWidth = s_OffscreenWidth;
    const int boundsHeight = s_OffscreenHeight;
    if (s_Windowed && !s_Window)
    {
        std::string error;
        s_Window = ShellWindowCreate(kWindowTitle, error);
        if (!s_Window)
        {
            std::printf("Could not open the player's window (%s); it runs without one.\n", error.c_str());
            // Turned off so that IsShellWindowed tells the truth and a later call does not try to
            // open the window again.
            s_Windowed = false;
        }
    }
    // Content scale is supported but the scale is 1, so the surface has as many pixels as the
    // bounds have points: 320 by 480 by default.
    s_View = ShellGLView{float(boundsWidth), float(boundsHeight), true, 1.0f, 1.0f};

    // The engine draws off-screen in a window too, so that a window shows the very frames a
    // headless run reads back; each present hands the frame to the window.
    if (!s_Context && IsSupportedContextAPI(s_ContextAPI))
        s_Context = GLContextCreate(s_ContextAPI, boundsWidth, boundsHeight);
    if (!s_Context)
        return false;
    if (!GLContextSetCurrent(s_Context))
    {
        s_Context = nullptr;
        return false;
    }
    // The version actually obtained, not the one asked for, decides which function names get
    // loaded.
    const int contextMajor = GLContextGetAPI(s_Context);
    if (!LoadSurfaceGL(contextMajor))
        return false;

    if (!CreateWindowSurface(s_View, kGLRGB565, kGLDepthComponent16, EngineGetMSAASamples(0), s_Surface))
        return false;

    s_GL.Viewport(0, 0, GLsizei(s_Surface.width), GLsizei(s_Surface.height));
    ShellSetMainWindowPresent(true);

    *window = ShellGetMainWindow();
    *width = int(s_Surface.width);
    *height = int(s_Surface.height);
    // An OpenGL ES 3 context serves a 2.0 request.
    *api = contextMajor >= s_ContextAPI ? s_ContextAPI : contextMajor;
    return true;
}

// Fills the surface from scratch: GL names it held before are forgotten, not deleted. The shell's
// context must be current and its calls loaded. False means the colour buffer got no storage.
bool CreateWindowSurface(ShellGLView& view, unsigned colorFormat, unsigned depthFormat, int sampleCount,
                         WindowSurface& surface)
{
    surface = WindowSurface();
    surface.colorFormat = colorFormat;
    surface.depthFormat = depthFormat;
    surface.sampleCount = sampleCount;

    float width = std::round(view.boundsWidth);
    float height = std::round(view.boundsHeight);
    const int targetResolution = EngineGetTargetResolution();
    // Only target resolutions 0 and 2 use the screen's scale: bounds of 320 by 480 at scale 2 give
    // 640 by 960 pixels. With other values the size stays that of the bounds.
    if ((targetResolution == 0 || targetResolution == 2) && view.supportsContentScale)
    {
        const float scale = view.screenScale;
        view.contentScaleFactor = scale;
        width = std::round(view.boundsWidth * scale);
        height = std::round(view.boundsHeight * scale);
        SetScreenContentScale(scale);
    }
    surface.width = width;
    surface.height = height;

    const bool drawsToWindow = GLContextDrawsToWindow(s_Context);
    if (drawsToWindow)
    {
        // The window's drawable is its own framebuffer, name 0, with its own depth buffer.
        s_GL.BindFramebuffer(kGLFramebuffer, 0);
        SetDefaultFramebuffer(0);
    }
    else
    {
        // Remembered for the failure path alone, which deletes the new renderbuffer and puts the
        // old binding back.
        const GLint previousRenderbuffer = GetInteger(kGLRenderbufferBinding);
        s_GL.GenRenderbuffers(1, &surface.colorRenderbuffer);
        s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
        // The colour renderbuffer has to be bound by now, since the storage is made for the
        // current binding.
        if (!GLContextRenderbufferStorageFromDrawable(s_Context))
        {
            s_GL.DeleteRenderbuffers(1, &surface.colorRenderbuffer);
            surface.colorRenderbuffer = 0;
            s_GL.BindRenderbuffer(kGLRenderbuffer, GLuint(previousRenderbuffer));
            return false;
        }
        s_GL.GenFramebuffers(1, &surface.framebuffer);
        s_GL.BindFramebuffer(kGLFramebuffer, surface.framebuffer);
        SetDefaultFramebuffer(surface.framebuffer);
        s_GL.FramebufferRenderbuffer(kGLFramebuffer, kGLColorAttachment0, kGLRenderbuffer, surface.colorRenderbuffer);
    }

    s_DiscardSupported = EngineHasGLExtension("GL_EXT_discard_framebuffer") && s_GL.DiscardFramebuffer;
    s_MultisampleSupported = LoadMultisampleCalls(GLContextGetAPI(s_Context));
    // Must follow the loading of the multisample calls and come before the clamp, which uses this
    // maximum.
    s_MaxSamples = s_MultisampleSupported ? int(GetInteger(kGLMaxSamples)) : 0;
    if (!s_MultisampleSupported)
        surface.sampleCount = 0;
    // A count above what the device can do would only be refused by GL: take the largest it can.
    surface.sampleCount = ClampSampleCount(surface.sampleCount);

    CreateSurfaceAttachments(surface);
    // Building the attachments can leave a depth or multisampled renderbuffer bound, so the colour
    // one is bound again.
    s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
    CheckGLESError("CreateWindowSurface", __LINE__);
    return true;
}

// Builds everything that depends on the sample count and leaves the framebuffer to draw into bound
// and recorded as the default. It can run again on a live surface: PresentSurface calls it when
// the sample count changes, and the plain framebuffer and its colour buffer are kept.
void CreateSurfaceAttachments(WindowSurface& surface)
{
    s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
    s_GL.BindFramebuffer(kGLFramebuffer, surface.framebuffer);
    SetDefaultFramebuffer(surface.framebuffer);

    // The plain framebuffer is bound at this point because GL detaches a deleted renderbuffer only
    // from the framebuffer that is bound. This way its old depth buffer really comes off.
    DestroySurfaceAttachments(surface);
    s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
    s_GL.BindFramebuffer(kGLFramebuffer, surface.framebuffer);

    const GLsizei width = GLsizei(surface.width), height = GLsizei(surface.height);
    // A count of 1 is treated like 0: drawing goes straight into the plain framebuffer and no
    // resolve is needed.
    if (surface.sampleCount < 2)
    {
        // The window's framebuffer brings its own depth buffer.
        if (surface.depthFormat != 0 && surface.framebuffer != 0)
        {
            s_GL.GenRenderbuffers(1, &surface.depthRenderbuffer);
            s_GL.BindRenderbuffer(kGLRenderbuffer, surface.depthRenderbuffer);
            s_GL.RenderbufferStorage(kGLRenderbuffer, surface.depthFormat, width, height);
            s_GL.FramebufferRenderbuffer(kGLFramebuffer, kGLDepthAttachment, kGLRenderbuffer,
                                         surface.depthRenderbuffer);
        }
        return;
    }
    // The callers in this code clamp the count, and the clamp gives 0 without multisampling, so
    // the multisample storage call is loaded whenever they lead here.
    s_GL.GenRenderbuffers(1, &surface.msaaColorRenderbuffer);
    s_GL.GenFramebuffers(1, &surface.msaaFramebuffer);
    s_GL.BindRenderbuffer(kGLRenderbuffer, surface.msaaColorRenderbuffer);
    s_GL.BindFramebuffer(kGLFramebuffer, surface.msaaFramebuffer);
    // From here on the engine draws into the multisampled framebuffer; the plain one just receives
    // the resolved colour, so it gets no depth buffer.
    SetDefaultFramebuffer(surface.msaaFramebuffer);
    s_GL.RenderbufferStorageMultisample(kGLRenderbuffer, surface.sampleCount, surface.colorFormat, width, height);
    s_GL.FramebufferRenderbuffer(kGLFramebuffer, kGLColorAttachment0, kGLRenderbuffer, surface.msaaColorRenderbuffer);
    if (surface.depthFormat != 0)
    {
        s_GL.GenRenderbuffers(1, &surface.msaaDepthRenderbuffer);
        s_GL.BindRenderbuffer(kGLRenderbuffer, surface.msaaDepthRenderbuffer);
        s_GL.RenderbufferStorageMultisample(kGLRenderbuffer, surface.sampleCount, kGLDepthComponent16, width, height);
        s_GL.FramebufferRenderbuffer(kGLFramebuffer, kGLDepthAttachment, kGLRenderbuffer,
                                     surface.msaaDepthRenderbuffer);
    }
}

// Deletes the depth and multisample objects but not the plain framebuffer or its colour buffer.
// Each name is set to 0 once it is deleted, so a second call does nothing.
void DestroySurfaceAttachments(WindowSurface& surface)
{
    if (surface.depthRenderbuffer)
        s_GL.DeleteRenderbuffers(1, &surface.depthRenderbuffer);
    surface.depthRenderbuffer = 0;
    if (surface.msaaDepthRenderbuffer)
        s_GL.DeleteRenderbuffers(1, &surface.msaaDepthRenderbuffer);
    surface.msaaDepthRenderbuffer = 0;
    if (surface.msaaColorRenderbuffer)
        s_GL.DeleteRenderbuffers(1, &surface.msaaColorRenderbuffer);
    surface.msaaColorRenderbuffer = 0;
    if (surface.msaaFramebuffer)
        s_GL.DeleteFramebuffers(1, &surface.msaaFramebuffer);
    surface.msaaFramebuffer = 0;
}

void DestroyWindowSurface()
{
    if (!s_Context || !s_GL.loaded)
        return;
    // GL names belong to a context: deleting them while another one is current could hit that
    // context's objects instead.
    GLContext* previous = MakeShellContextCurrent();
    WindowSurface& surface = s_Surface;
    if (surface.colorRenderbuffer)
        s_GL.DeleteRenderbuffers(1, &surface.colorRenderbuffer);
    surface.colorRenderbuffer = 0;
    if (surface.framebuffer)
        s_GL.DeleteFramebuffers(1, &surface.framebuffer);
    surface.framebuffer = 0;
    DestroySurfaceAttachments(surface);
    RestoreContext(previous);
}

// Ends a frame in a fixed order: resolve the samples, discard what is no longer needed, present
// the colour buffer, show the frame in the window, then prepare the next frame's framebuffer. A
// change of the sample setting is applied at the end, between two frames, so no frame is drawn
// with two counts.
void PresentSurface(WindowSurface& surface)
{
    if (!s_Context || !s_GL.loaded)
        return;
    GLContext* previous = MakeShellContextCurrent();
    const bool multisampling = surface.sampleCount >= 2 && s_MultisampleSupported;
    if (multisampling)
    {
        s_GL.BindFramebuffer(kGLReadFramebuffer, surface.msaaFramebuffer);
        s_GL.BindFramebuffer(kGLDrawFramebuffer, surface.framebuffer);
        Resolve(surface);
        CheckGLESError("PresentSurface", __LINE__);
    }
    // Discarding tells GL that these contents need not be kept. It has to follow the resolve,
    // since the multisampled colour is among them.
    if (s_DiscardSupported)
    {
        // The window's own framebuffer names its buffers, not attachments.
        const bool windowFramebuffer = !multisampling && surface.framebuffer == 0;
        // Three is the most that can be listed: colour when multisampling, depth when the surface
        // has it, and stencil.
        GLenum attachments[3];
        GLsizei count = 0;
        if (multisampling)
            attachments[count++] = kGLColorAttachment0;
        if (surface.depthFormat != 0)
            attachments[count++] = windowFramebuffer ? kGLDepthExt : kGLDepthAttachment;
        attachments[count++] = windowFramebuffer ? kGLStencilExt : kGLStencilAttachment;
        // While multisampling, the framebuffer to discard from is still the one bound for reading
        // by the resolve step.
        s_GL.DiscardFramebuffer(multisampling ? kGLReadFramebuffer : kGLFramebuffer, count, attachments);
    }
    CheckGLESError("PresentSurface", __LINE__);
    // The present works on the colour renderbuffer, so it is bound first whatever the engine left
    // bound.
    s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
    if (multisampling)
        s_GL.BindFramebuffer(kGLFramebuffer, surface.framebuffer);
    if (!GLContextPresent(s_Context))
        std::printf("Failed to %s. Called from %s\n", "swap renderbuffer", "PresentSurface");
    if (s_Window)
        ShowFrameInWindow();

    if (s_MultisampleSupported)
    {
        // Clamped before comparing: if the engine asks for 8 and the device allows 4, the count
        // already equals 4. The raw value would differ on every frame and rebuild the buffers each
        // time.
        const int samples = ClampSampleCount(EngineGetMSAASamples(0));
        if (samples != surface.sampleCount)
        {
            surface.sampleCount = samples;
            CreateSurfaceAttachments(surface);
            s_GL.BindRenderbuffer(kGLRenderbuffer, surface.colorRenderbuffer);
        }
        if (surface.sampleCount >= 2)
        {
            // The resolve bound the plain framebuffer, so the multisampled one must be put back
            // for the next frame to draw into.
            s_GL.BindFramebuffer(kGLFramebuffer, surface.msaaFramebuffer);
            SetDefaultFramebuffer(surface.msaaFramebuffer);
        }
    }
    RestoreContext(previous);
}

void PresentContext(const void* frameStatistics)
{
    PresentSurface(s_Surface);
}

// Copies the surface's multisampled colour into another framebuffer, for instance one backed by a
// texture. A texture takes precedence over a renderbuffer, and 0 for both leaves that attachment
// as it is. It does not switch contexts, so the shell's must be current. False means that nothing
// was done: there is no multisampling, or the target is one of the surface's own framebuffers.
bool VemtaResolveMSAA(unsigned framebuffer, unsigned colorTexture, unsigned colorRenderbuffer, unsigned depthTexture,
                      unsigned depthRenderbuffer)
{
    const WindowSurface& surface = s_Surface;
    if (surface.sampleCount < 2 || !s_MultisampleSupported || framebuffer == surface.msaaFramebuffer ||
        framebuffer == surface.framebuffer)
        return false;
    const GLint previous = GetInteger(kGLFramebufferBinding);
    s_GL.BindFramebuffer(kGLDrawFramebuffer, framebuffer);
    if (colorTexture)
        s_GL.FramebufferTexture2D(kGLDrawFramebuffer, kGLColorAttachment0, kGLTexture2D, colorTexture, 0);
    else if (colorRenderbuffer)
        s_GL.FramebufferRenderbuffer(kGLDrawFramebuffer, kGLColorAttachment0, kGLRenderbuffer, colorRenderbuffer);
    if (depthTexture)
        s_GL.FramebufferTexture2D(kGLDrawFramebuffer, kGLDepthAttachment, kGLTexture2D, depthTexture, 0);
    else if (depthRenderbuffer)
        s_GL.FramebufferRenderbuffer(kGLDrawFramebuffer, kGLDepthAttachment, kGLRenderbuffer, depthRenderbuffer);
    s_GL.BindFramebuffer(kGLReadFramebuffer, surface.msaaFramebuffer);
    Resolve(surface);
    // Binding the general target sets reading and drawing together, which undoes both bindings
    // made above.
    s_GL.BindFramebuffer(kGLFramebuffer, GLuint(previous));
    CheckGLESError("VemtaResolveMSAA", __LINE__);
    return true;
}

void ReleaseShellGLContext()
{
    if (!s_Context)
        return;
    // The GL objects go with their context, so the surface is merely reset afterwards and no
    // delete calls are made.
    GLContextDestroy(s_Context);
    s_Context = nullptr;
    // Makes the functions that test it return early until a new context has loaded its calls.
    s_GL.loaded = false;
    s_Surface = WindowSurface();
    if (s_Window)
    {
        ShellWindowDestroy(s_Window);
        s_Window = nullptr;
    }
}

// Reads from the plain framebuffer, as a multisampled one cannot be read directly. While
// multisampling it therefore gives the last resolved frame, not what has been drawn since. An
// early false leaves the arguments untouched.
bool ReadWindowSurfacePixels(std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    if (!s_Context || !s_GL.loaded || s_Surface.width <= 0 || s_Surface.height <= 0)
        return false;
    GLContext* previous = MakeShellContextCurrent();
    width = int(s_Surface.width);
    height = int(s_Surface.height);
    // Four bytes per pixel with no padding between rows: 320 by 480 needs 614400 bytes. GL
    // delivers the bottom row first.
    rgba.assign(std::size_t(width) * height * 4, 0);
    const GLint bound = GetInteger(kGLFramebufferBinding);
    const GLint packAlignment = GetInteger(kGLPackAlignment);
    s_GL.BindFramebuffer(kGLFramebuffer, s_Surface.framebuffer);
    s_GL.PixelStorei(kGLPackAlignment, 1);
    s_GL.ReadPixels(0, 0, width, height, kGLRGBA, kGLUnsignedByte, rgba.data());
    // A window reads every frame back: the engine's own state stays as it was.
    s_GL.PixelStorei(kGLPackAlignment, packAlignment);
    s_GL.BindFramebuffer(kGLFramebuffer, GLuint(bound));
    // An error still pending from earlier GL calls also gives false here, even if the read itself
    // worked.
    const bool ok = s_GL.GetError() == 0;
    RestoreContext(previous);
    return ok;
}
