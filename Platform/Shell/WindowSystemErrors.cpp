// Kept apart from the window's code: Xlib's headers define macros (None, Status, Bool) that other
// headers use.
#include "Platform/Shell/WindowSystemErrors.h"

#include <X11/Xlib.h>
// The X11 part of the window system information, which SDL declares only when asked to.
#define SDL_VIDEO_DRIVER_X11
#include <SDL2/SDL_syswm.h>

#include <string>

#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/UserNotice.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kWindowSystemFailureStatus = 1;

bool s_Watching = false;
bool s_ErrorReported = false;
bool s_Lost = false;
XID s_PlayerWindow = 0;
XErrorHandler s_PreviousErrorHandler = nullptr;
XIOErrorHandler s_PreviousConnectionHandler = nullptr;

// Why the run ends: in the log, and to the person whose window went, who may not be reading it.
void SayWhyThePlayerQuits(const std::string& line)
{
    ErrorString(line);
    TellPlayerUser(line);
}

// An error about a request already sent: the run ends between two frames, by the terminate path.
int HandleXError(Display* display, XErrorEvent* error)
{
    if (s_ErrorReported)
        return 0;
    s_ErrorReported = true;
    // A window destroyed from outside (a tool or a window manager that ends it rather than asking
    // it to close) shows as the next request on it that the server refuses.
    const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (windowGone && s_PlayerWindow != 0 && error->resourceid == s_PlayerWindow)
    {
        SayWhyThePlayerQuits("The player's window was closed; the player quits.");
        ShellRequestTerminateWithFailure(kWindowSystemFailureStatus);
        return 0;
    }
    // XGetErrorText reads Xlib's own table; it sends nothing to the server.
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof(text));
    SayWhyThePlayerQuits("The window system refused a request of the player's window (X error " +
                         std::string(text) + ", request " + std::to_string(int(error->request_code)) + "." +
                         std::to_string(int(error->minor_code)) + "); the player quits.");
    ShellRequestTerminateWithFailure(kWindowSystemFailureStatus);
    return 0;
}

// Xlib ends the process when this returns, so it never does: the terminate path runs from here.
int HandleLostConnection(Display* display)
{
    s_Lost = true;
    const char* name = DisplayString(display);
    SayWhyThePlayerQuits(std::string("The connection to the window system (display ") + (name ? name : "") +
                         ") was lost; the player quits.");
    ShellTerminateNow(kWindowSystemFailureStatus);
}
}  // namespace

void WatchWindowSystemErrors()
{
    if (s_Watching)
        return;
    s_Watching = true;
    s_ErrorReported = false;
    s_Lost = false;
    s_PreviousErrorHandler = XSetErrorHandler(&HandleXError);
    s_PreviousConnectionHandler = XSetIOErrorHandler(&HandleLostConnection);
}

void WatchPlayerWindow(void* sdlWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const bool onX11 = sdlWindow != nullptr && SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) &&
                       info.subsystem == SDL_SYSWM_X11;
    s_PlayerWindow = onX11 ? info.info.x11.window : 0;
}

void StopWatchingWindowSystemErrors()
{
    if (!s_Watching)
        return;
    s_Watching = false;
    s_PlayerWindow = 0;
    XSetErrorHandler(s_PreviousErrorHandler);
    XSetIOErrorHandler(s_PreviousConnectionHandler);
}

bool IsWindowSystemLost()
{
    return s_Lost;
}
