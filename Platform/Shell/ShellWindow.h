#pragma once
// The shell's window on a desktop: an SDL2 window that shows the device's surface turned as a
// person holding the device would see it, and the source of the window's events (touches from the
// mouse and fingers, keys, focus changes, quit). The engine draws off-screen either way; the
// window shows each presented frame.

#include "Platform/Shell/ShellInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Why no window can be opened, in words for a message ("no display is named ...", "the display
// \":9\" does not answer"); empty when a display named in the environment (X11 or Wayland) answers.
std::string ShellDisplayProblem();

// Opens the player's window, hidden until its first frame (the screen orientation that decides
// its shape is known by then); null, with the window system's reason in error, on failure.
void* ShellWindowCreate(const char* title, std::string& error);
void ShellWindowDestroy(void* window);
// The window that is open, or null.
void* ShellWindowGetCurrent();

// Shows one frame of the device's upright surface (4-byte RGBA pixels, bottom row first, as GL
// reads them back), turned for the screen orientation (the screen manager's numbering); the window
// takes the turned size. Mouse positions are mapped back by the same turn until the next frame.
void ShellWindowPresent(const std::uint8_t* surfacePixels, int surfaceWidth, int surfaceHeight, int orientation);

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
    // A key went down or up: the input manager's key code (never 0; keys it has no name for are not reported).
    virtual void KeyEvent(int keyCode, bool down) = 0;
};

// Delivers every event waiting in the window's queue.
void ShellWindowPumpEvents(ShellWindowEventTarget& target);

// The input manager's key code of an SDL key (its keycode and scancode); 0 for a key scripts cannot name.
int ShellKeyCodeOfSDLKey(int sdlKeycode, int sdlScancode);
