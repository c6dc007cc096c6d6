/*
 * Wraps two kinds of OpenGL ES context behind one handle: an EGL pbuffer context on a display
 * shared by the process, and an SDL context bound to a window. Both creators make the new context
 * current just long enough to read its version string, then put the caller's context back.
 * GLContextSetCurrent picks SDL or EGL by the window field and keeps the thread's t_Current in
 * step, which destroying, presenting and renderbuffer storage rely on. While a window context
 * exists, GL entry points are looked up through SDL instead of EGL.
 */
#include "Platform/GLContext/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

// A non-null window marks the SDL kind, whose EGL handles hold the EGL_NO_ values. Otherwise the
// EGL handles are in use and both SDL fields are null.
struct GLContext
{
    EGLDisplay display;
    EGLContext context;
    EGLSurface surface;
    // Starts as the requested API and is replaced by the major version the context reports, if
    // that can be read.
    int api;
    int width;
    int height;
    SDL_Window* window;       // windowed contexts only
    SDL_GLContext windowContext;
};

namespace
{
// Must match what the GL library has current on this thread, so switch contexts through
// GLContextSetCurrent.
thread_local GLContext* t_Current = nullptr;
int s_WindowContextCount = 0;

typedef unsigned GLenumValue;
const GLenumValue kGLRenderbuffer = 0x8D41;
const GLenumValue kGLRGB565 = 0x8D62;
const GLenumValue kGLVersion = 0x1F02;

const char kSoftwareRasterizerThreads[] = "LP_NUM_THREADS";

// One display for the process, on Mesa's surfaceless platform (no window system needed).
EGLDisplay GetDisplay()
{
    static EGLDisplay s_Display = EGL_NO_DISPLAY;
    static bool s_Tried = false;
    if (s_Tried)
        return s_Display;
    // Set before the attempt, so that a failure is remembered too: later calls return
    // EGL_NO_DISPLAY without trying again or logging a second error.
    s_Tried = true;
    // The driver reads the setting when the display is initialised; for processes other than the
    // player (tests, benchmarks) this is the last moment.
    GLContextKeepSoftwareRasterizerOnDrawingThread();

    EGLDisplay display = EGL_NO_DISPLAY;
    // EGL without client extensions answers this query with null, hence the test before the string
    // is built.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions && std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") != std::string::npos)
    {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    // Reached both when the extension is missing and when its call gave no display.
    if (display == EGL_NO_DISPLAY)
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        ErrorString("Could not open an EGL display for OpenGL ES; check that Mesa's EGL drivers are installed.");
        return EGL_NO_DISPLAY;
    }
    s_Display = display;
    return s_Display;
}

// Converts from the first digit on, and atoi stops at the dot: "OpenGL ES 3.2" gives 3. Null, or
// text without a digit, gives 0, which the callers take as "keep the requested API".
int ParseMajorVersion(const char* version)
{
    // "OpenGL ES-CM 1.1 ...", "OpenGL ES 3.2 ..."
    if (!version)
        return 0;
    for (const char* p = version; *p; ++p)
        if (*p >= '0' && *p <= '9')
            return std::atoi(p);
    return 0;
}
}  // namespace

void GLContextKeepSoftwareRasterizerOnDrawingThread()
{
    // The last argument, 0, leaves a value that is already in the environment alone.
    setenv(kSoftwareRasterizerThreads, "0", 0);
}

GLContext* GLContextCreate(int api, int width, int height)
{
    EGLDisplay display = GetDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    if (api != 1 && api != 2)
    {
        ErrorString("OpenGL ES context: only API 1 and 2 exist.");
        return nullptr;
    }

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, api == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1)
    {
        ErrorString("No EGL configuration offers an OpenGL ES surface with RGBA8, depth and stencil.");
        return nullptr;
    }
    // eglCreateContext makes a context for the API bound on this thread, so the binding has to
    // come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, api, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        ErrorString("Could not create an OpenGL ES context of the requested API.");
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
    {
        eglDestroyContext(display, context);
        ErrorString("Could not create the off-screen OpenGL ES surface.");
        return nullptr;
    }

    GLContext* result = new GLContext{display, context, surface, api, width, height, nullptr, nullptr};
    // The reported API decides the device; read it from the context itself.
    GLContext* previous = t_Current;
    // When the switch fails the context is still returned, with api as requested. A request for 2
    // answered by "OpenGL ES 3.2" stores 3.
    if (GLContextSetCurrent(result))
    {
        auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(eglGetProcAddress("glGetString"));
        const int major = getString ? ParseMajorVersion(reinterpret_cast<const char*>(getString(kGLVersion))) : 0;
        result->api = major > 0 ? major : api;
    }
    GLContextSetCurrent(previous);
    return result;
}

void GLContextDestroy(GLContext* context)
{
    if (!context)
        return;
    // Released before the delete, so that this thread's t_Current does not point at freed memory.
    if (t_Current == context)
        GLContextSetCurrent(nullptr);
    if (context->window)
    {
        // The window itself belongs to the caller and stays.
        SDL_GL_DeleteContext(context->windowContext);
        --s_WindowContextCount;
    }
    else
    {
        eglDestroySurface(context->display, context->surface);
        eglDestroyContext(context->display, context->context);
    }
    delete context;
}

bool GLContextSetCurrent(GLContext* context)
{
    // A release has to go to the library that owns the current context, so for a null argument
    // t_Current decides between SDL and EGL.
    bool ok;
    if (context && context->window)
        ok = SDL_GL_MakeCurrent(context->window, context->windowContext) == 0;
    else if (!context && t_Current && t_Current->window)
        ok = SDL_GL_MakeCurrent(t_Current->window, nullptr) == 0;
    else if (context)
        ok = eglMakeCurrent(context->display, context->surface, context->surface, context->context);
    else
    {
        EGLDisplay display = GetDisplay();
        // Without a display there is nothing to release, which counts as success.
        ok = display == EGL_NO_DISPLAY || eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // After a failure t_Current keeps its old value.
    if (ok)
        t_Current = context;
    return ok;
}

GLContext* GLContextGetCurrent()
{
    return t_Current;
}

int GLContextGetAPI(const GLContext* context)
{
    return context ? context->api : 0;
}

int GLContextGetWidth(const GLContext* context)
{
    return context ? context->width : 0;
}

int GLContextGetHeight(const GLContext* context)
{
    return context ? context->height : 0;
}

void* GLContextGetProcAddress(const char* name)
{
    if (s_WindowContextCount > 0)
        return SDL_GL_GetProcAddress(name);
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool GLContextPresent(GLContext* context)
{
    if (!context)
        return false;
    if (context->window)
    {
        SDL_GL_SwapWindow(context->window);
        return true;
    }
    // Swapping an off-screen pbuffer does nothing, so nothing would ever hand the frame's commands
    // to the driver: the software renderer then queues every frame in memory and a long headless
    // run grows without end. Finishing the frame is what a window's swap does.
    using FinishFunction = void (*)();
    static const FinishFunction finish = reinterpret_cast<FinishFunction>(eglGetProcAddress("glFinish"));
    // glFinish acts on whatever context is current, so it is skipped when that is another one.
    if (finish != nullptr && t_Current == context)
        finish();
    return eglSwapBuffers(context->display, context->surface);
}

GLContext* GLContextCreateForWindow(int api, void* sdlWindow)
{
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window || (api != 1 && api != 2))
    {
        ErrorString("OpenGL ES context for a window: needs a window and API 1 or 2.");
        return nullptr;
    }
    GLContext* previous = t_Current;
    SDL_GLContext windowContext = SDL_GL_CreateContext(window);
    if (!windowContext)
    {
        ErrorString(std::string("Could not create an OpenGL ES context for the window: ") + SDL_GetError());
        return nullptr;
    }
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    GLContext* result = new GLContext{EGL_NO_DISPLAY, EGL_NO_CONTEXT, EGL_NO_SURFACE, api, width, height,
                                      window, windowContext};
    ++s_WindowContextCount;
    t_Current = result;  // SDL makes a new context current
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const int major = getString ? ParseMajorVersion(reinterpret_cast<const char*>(getString(kGLVersion))) : 0;
    result->api = major > 0 ? major : api;
    // Works for a null previous too: t_Current already names the window context, so the release
    // goes through SDL.
    if (previous != result)
        GLContextSetCurrent(previous);
    return result;
}

bool GLContextDrawsToWindow(const GLContext* context)
{
    return context && context->window;
}

bool GLContextRenderbufferStorageFromDrawable(GLContext* context)
{
    if (!context || context->window || context != t_Current)
        return false;
    const bool core = context->api >= 2;
    typedef void (*StorageFunction)(GLenumValue, GLenumValue, int, int);
    typedef GLenumValue (*GetErrorFunction)();
    // OpenGL ES 1.x offers this function as an extension, under the OES name.
    auto storage = reinterpret_cast<StorageFunction>(
        GLContextGetProcAddress(core ? "glRenderbufferStorage" : "glRenderbufferStorageOES"));
    auto getError = reinterpret_cast<GetErrorFunction>(GLContextGetProcAddress("glGetError"));
    if (!storage || !getError)
        return false;
    // Errors left by earlier calls are drained first, otherwise they would be blamed on the
    // storage call below.
    while (getError() != 0)
    {
    }
    storage(kGLRenderbuffer, kGLRGB565, context->width, context->height);
    bool ok = true;
    while (getError() != 0)
        ok = false;
    return ok;
}
