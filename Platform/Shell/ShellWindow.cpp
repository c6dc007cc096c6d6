#include "Platform/Shell/ShellWindow.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
SDL_Window* s_Window = nullptr;
ShellTouchTracker s_Touches;
// The mouse is one finger of its own, apart from SDL's finger IDs.
const std::uint64_t kMouseTouchID = ~std::uint64_t(0);
bool s_MouseDown = false;

double NowSeconds()
{
    return SDL_GetTicks() / 1000.0;
}

// Starts SDL's video on a desktop display only. Left to itself SDL falls through to drivers that
// need no display (an off-screen one that opens the GL driver on its own), which would make an
// unreachable display look like one that answers. A driver named by the user still wins.
bool InitDesktopVideo(Uint32 flags)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return SDL_InitSubSystem(flags) == 0;
}

void Report(ShellWindowEventTarget& target, std::uint64_t id, int phase, float x, float y)
{
    std::vector<ShellTouch> all;
    ShellTouch touch = s_Touches.Report(id, phase, x, y, NowSeconds(), 1, all);
    target.TouchEvent(touch, all.data(), all.size());
}
}  // namespace

bool ShellHasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!((x11 && *x11) || (wayland && *wayland)))
        return false;
    // A display that is named but cannot be reached counts as none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!InitDesktopVideo(SDL_INIT_VIDEO))
        return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

void* ShellWindowCreate(int api, int width, int height, const char* title)
{
    // EGL under X11 too, so that the window's context is the same kind as the off-screen one.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!InitDesktopVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
    {
        ErrorString(std::string("Could not open the window system: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, api == 1 ? 1 : 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window)
    {
        ErrorString(std::string("Could not open the player's window: ") + SDL_GetError());
        return nullptr;
    }
    s_Window = window;
    s_Touches.Clear();
    s_MouseDown = false;
    return window;
}

void ShellWindowDestroy(void* window)
{
    if (!window)
        return;
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    if (window == s_Window)
        s_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void* ShellWindowGetCurrent()
{
    return s_Window;
}

void ShellWindowPumpEvents(ShellWindowEventTarget& target)
{
    if (!s_Window)
        return;
    int width = 1, height = 1;
    SDL_GetWindowSize(s_Window, &width, &height);
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            target.QuitRequested();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                target.FocusLost();
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                target.FocusGained();
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                target.QuitRequested();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && !s_MouseDown)
            {
                s_MouseDown = true;
                Report(target, kMouseTouchID, kShellTouchBegan, float(event.button.x), float(event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && s_MouseDown)
                Report(target, kMouseTouchID, kShellTouchMoved, float(event.motion.x), float(event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && s_MouseDown)
            {
                s_MouseDown = false;
                Report(target, kMouseTouchID, kShellTouchEnded, float(event.button.x), float(event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const int phase = event.type == SDL_FINGERDOWN     ? kShellTouchBegan
                              : event.type == SDL_FINGERMOTION ? kShellTouchMoved
                                                               : kShellTouchEnded;
            Report(target, std::uint64_t(event.tfinger.fingerId), phase, event.tfinger.x * width,
                   event.tfinger.y * height);
            break;
        }
        default:
            break;
        }
    }
}
