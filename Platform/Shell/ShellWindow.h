#pragma once
// The shell's window on a desktop: an SDL2 window that carries an OpenGL ES context, and the
// source of the window's events (touches from the mouse and fingers, focus changes, quit).

#include "Platform/Shell/ShellInput.h"

#include <cstddef>

// True when a window can be opened: an X11 or Wayland display is named in the environment and answers.
bool ShellHasDisplay();

// Opens a window of width x height points for an OpenGL ES context of the API (1 or 2); the
// result is an SDL_Window* for GLContextCreateForWindow. Null, with an error logged, on failure.
void* ShellWindowCreate(int api, int width, int height, const char* title);
void ShellWindowDestroy(void* window);
// The window that is open, or null.
void* ShellWindowGetCurrent();

// What the window's events turn into.
class ShellWindowEventTarget
{
public:
    virtual ~ShellWindowEventTarget() {}
    virtual void QuitRequested() = 0;
    virtual void FocusLost() = 0;
    virtual void FocusGained() = 0;
    // One touch event: the touch it changed and every touch still down (the changed one included).
    virtual void TouchEvent(const ShellTouch& touch, const ShellTouch* allTouches, std::size_t allTouchCount) = 0;
};

// Delivers every event waiting in the window's queue.
void ShellWindowPumpEvents(ShellWindowEventTarget& target);
