#pragma once
// Our small GL-context layer: an OpenGL ES context of API 1 or 2 with its drawing surface, made current
// on the calling thread, presented once per frame. Headless it draws into an off-screen surface whose
// every frame can be read back.

struct GLContext;

// Mesa's software driver, left to itself, rasterizes on threads of its own, one of which can unlock
// a finished scene's fence after the drawing thread has freed it: a late write into freed memory that
// later aborts the process. This asks it to rasterize on the drawing thread (LP_NUM_THREADS=0) unless
// the user chose a count; a hardware driver never reads the setting. The player calls it first thing,
// before any thread starts and before any GL or EGL driver loads, for a window as well as off-screen.
void GLContextKeepSoftwareRasterizerOnDrawingThread();

// Creates a context of the requested API (1 = OpenGL ES 1.1, 2 = 2.0) with a width x height RGBA8
// colour buffer, 24-bit depth and 8-bit stencil; null (with an error logged) when that is impossible.
GLContext* GLContextCreate(int api, int width, int height);
void GLContextDestroy(GLContext* context);

// Makes the context and its surface current on the calling thread (null releases the current one).
bool GLContextSetCurrent(GLContext* context);
GLContext* GLContextGetCurrent();

// The API the context reports: 1 for OpenGL ES 1.x, otherwise the major version (an ES 3.x context
// answers a version-2 request, so callers treat 2 or more as the 2.0 API).
int GLContextGetAPI(const GLContext* context);
int GLContextGetWidth(const GLContext* context);
int GLContextGetHeight(const GLContext* context);

// Entry point of a GL function by its name ("glEnable"), for the current API; null when unknown.
void* GLContextGetProcAddress(const char* name);

// Shows the finished frame; off-screen this only finishes the frame.
bool GLContextPresent(GLContext* context);

// Windowed: a context of the requested API that draws into the shell's SDL2 window (an SDL_Window,
// made with ShellWindowCreate for the same API). Its drawable is the window's own framebuffer (name 0).
GLContext* GLContextCreateForWindow(int api, void* sdlWindow);
// True for a context made for a window.
bool GLContextDrawsToWindow(const GLContext* context);
// Gives the bound renderbuffer the storage of the context's drawable: off-screen, RGB565 colour of
// the context's size. False, with the GL error cleared, when that storage cannot be allocated (and
// always for a window context, whose drawable is not a renderbuffer).
bool GLContextRenderbufferStorageFromDrawable(GLContext* context);
