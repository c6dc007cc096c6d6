#include "Platform/Shell/ShellWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Shell/ShellServices.h"
#include "Platform/Shell/WindowSystemErrors.h"
#include "Platform/Shell/WindowTurn.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
SDL_Window* s_Window = nullptr;
bool s_Shown = false;
// The turn of the frame on show, which mouse positions go back through.
WindowTurn s_Turn(1, 1, 1);
// The frame on show, turned, kept to draw again when the window is uncovered.
std::vector<std::uint8_t> s_Picture;
bool s_SurfaceFailureLogged = false;
ShellTouchTracker s_Touches;
// The mouse is one finger of its own, apart from SDL's finger IDs.
const std::uint64_t kMouseTouchID = ~std::uint64_t(0);
bool s_MouseDown = false;
const char kDesktopURLOpener[] = "xdg-open";

double NowSeconds()
{
    return SDL_GetTicks() / 1000.0;
}

struct DesktopDisplay
{
    const char* variable;  // the environment variable that names it
    const char* driver;    // SDL's video driver for it
    bool inRuntimeFolder;  // a relative name is found in XDG_RUNTIME_DIR
};
// X11 first, where both are named.
const DesktopDisplay kDesktopDisplays[] = {{"DISPLAY", "x11", false}, {"WAYLAND_DISPLAY", "wayland", true}};
const char kNoDisplayNamed[] = "no display is named (DISPLAY and WAYLAND_DISPLAY are not set)";

// A display given by a relative name in the user's runtime folder cannot be found without an
// absolute XDG_RUNTIME_DIR; the Wayland client library, asked to, prints its own complaint about
// that before anything else can be said.
bool HasRuntimeFolderFor(const char* name)
{
    const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
    return name[0] == '/' || (runtimeFolder && runtimeFolder[0] == '/');
}

// The drivers of the displays the environment names that can be tried ("x11,wayland"), and the
// names themselves ("DISPLAY=:9"). A driver whose display is not named, or cannot be found, is
// not tried: the Wayland client library, looking for a display it cannot find, prints its own
// complaint about the environment.
void NamedDisplays(std::string& drivers, std::string& names)
{
    for (const DesktopDisplay& display : kDesktopDisplays)
    {
        const char* value = std::getenv(display.variable);
        if (!value || !*value)
            continue;
        names += (names.empty() ? "" : ", ") + std::string(display.variable) + "=" + value;
        if (display.inRuntimeFolder && !HasRuntimeFolderFor(value))
        {
            names += " without XDG_RUNTIME_DIR";
            continue;
        }
        drivers += (drivers.empty() ? "" : ",") + std::string(display.driver);
    }
}

std::string NoDisplayAnswers(const std::string& names)
{
    return "no display answers (" + names + ")";
}

// Starts SDL's video on a named desktop display only. Left to itself SDL falls through to drivers
// that need no display, which would make an unreachable display look like one that answers. A
// driver named by the user still wins.
bool InitDesktopVideo(Uint32 flags)
{
    std::string drivers, names;
    NamedDisplays(drivers, names);
    if (drivers.empty())
    {
        SDL_SetError("%s", names.empty() ? kNoDisplayNamed : NoDisplayAnswers(names).c_str());
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    return SDL_InitSubSystem(flags) == 0;
}

void Report(ShellWindowEventTarget& target, std::uint64_t id, int phase, float windowX, float windowY)
{
    // A drag that leaves the window stays on the screen's edge.
    const float x = std::min(std::max(windowX, 0.0f), float(s_Turn.GetWindowWidth()));
    const float y = std::min(std::max(windowY, 0.0f), float(s_Turn.GetWindowHeight()));
    float surfaceX = 0.0f, surfaceY = 0.0f;
    s_Turn.WindowPointToSurface(x, y, surfaceX, surfaceY);
    std::vector<ShellTouch> all;
    ShellTouch touch = s_Touches.Report(id, phase, surfaceX, surfaceY, NowSeconds(), 1, all);
    target.TouchEvent(touch, all.data(), all.size());
}

void ShowPicture()
{
    if (!s_Window || s_Picture.empty())
        return;
    SDL_Surface* surface = SDL_GetWindowSurface(s_Window);
    if (!surface)
    {
        if (!s_SurfaceFailureLogged)
            ErrorString(std::string("The player's window cannot show frames: ") + SDL_GetError());
        s_SurfaceFailureLogged = true;
        return;
    }
    // A window manager may hold the window at another size: the picture keeps its pixels, cut or
    // bordered, so that mouse positions still match what is shown.
    const int width = std::min(surface->w, s_Turn.GetWindowWidth());
    const int height = std::min(surface->h, s_Turn.GetWindowHeight());
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, s_Picture.data(), s_Turn.GetWindowWidth() * 4,
                      surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(s_Window);
}

const char* NameOfKeypadKey(int scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_KP_0: return "[0]";
    case SDL_SCANCODE_KP_1: return "[1]";
    case SDL_SCANCODE_KP_2: return "[2]";
    case SDL_SCANCODE_KP_3: return "[3]";
    case SDL_SCANCODE_KP_4: return "[4]";
    case SDL_SCANCODE_KP_5: return "[5]";
    case SDL_SCANCODE_KP_6: return "[6]";
    case SDL_SCANCODE_KP_7: return "[7]";
    case SDL_SCANCODE_KP_8: return "[8]";
    case SDL_SCANCODE_KP_9: return "[9]";
    case SDL_SCANCODE_KP_PERIOD: return "[.]";
    case SDL_SCANCODE_KP_DIVIDE: return "[/]";
    case SDL_SCANCODE_KP_MULTIPLY: return "[*]";
    case SDL_SCANCODE_KP_MINUS: return "[-]";
    case SDL_SCANCODE_KP_PLUS: return "[+]";
    case SDL_SCANCODE_KP_ENTER: return "enter";
    case SDL_SCANCODE_KP_EQUALS: return "equals";
    default: return nullptr;
    }
}

const char* NameOfOtherKey(int keycode)
{
    switch (keycode)
    {
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_CLEAR: return "clear";
    case SDLK_RETURN: return "return";
    case SDLK_PAUSE: return "pause";
    case SDLK_ESCAPE: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_DELETE: return "delete";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_RIGHT: return "right";
    case SDLK_LEFT: return "left";
    case SDLK_INSERT: return "insert";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "page up";
    case SDLK_PAGEDOWN: return "page down";
    case SDLK_F1: return "f1";
    case SDLK_F2: return "f2";
    case SDLK_F3: return "f3";
    case SDLK_F4: return "f4";
    case SDLK_F5: return "f5";
    case SDLK_F6: return "f6";
    case SDLK_F7: return "f7";
    case SDLK_F8: return "f8";
    case SDLK_F9: return "f9";
    case SDLK_F10: return "f10";
    case SDLK_F11: return "f11";
    case SDLK_F12: return "f12";
    case SDLK_F13: return "f13";
    case SDLK_F14: return "f14";
    case SDLK_F15: return "f15";
    case SDLK_NUMLOCKCLEAR: return "numlock";
    case SDLK_CAPSLOCK: return "caps lock";
    case SDLK_SCROLLLOCK: return "scroll lock";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RCTRL: return "right ctrl";
    case SDLK_LCTRL: return "left ctrl";
    case SDLK_RALT: return "right alt";
    case SDLK_LALT: return "left alt";
    case SDLK_LGUI: return "left super";
    case SDLK_RGUI: return "right super";
    case SDLK_MODE: return "alt gr";
    case SDLK_HELP: return "help";
    case SDLK_PRINTSCREEN: return "print screen";
    case SDLK_SYSREQ: return "sys req";
    case SDLK_APPLICATION: return "menu";
    case SDLK_MENU: return "menu";
    case SDLK_POWER: return "power";
    case SDLK_UNDO: return "undo";
    default: return nullptr;
    }
}
}  // namespace

int ShellKeyCodeOfSDLKey(int sdlKeycode, int sdlScancode)
{
    // The keypad by its place, whatever Num Lock makes of it; printable keys by the character they
    // type, as scripts name them; the rest by name.
    std::string name;
    if (const char* keypad = NameOfKeypadKey(sdlScancode))
        name = keypad;
    else if (sdlKeycode > ' ' && sdlKeycode < 0x7F)
        name = std::string(1, char(sdlKeycode));
    else if (const char* other = NameOfOtherKey(sdlKeycode))
        name = other;
    return name.empty() ? 0 : StringToKey(name);
}

std::string ShellDisplayProblem()
{
    std::string drivers, names;
    NamedDisplays(drivers, names);
    if (names.empty())
        return kNoDisplayNamed;
    // A display that is named but cannot be reached counts as none.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (drivers.empty() || !InitDesktopVideo(SDL_INIT_VIDEO))
        return NoDisplayAnswers(names);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return std::string();
}

void* ShellWindowCreate(const char* title, std::string& error)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Frames arrive as pixels: the window system's own image path shows them. Left to itself SDL
    // may put a GL renderer of its own behind the window surface, a second GL stack for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Before the display opens: SDL's own error handler passes errors on to the one it found.
    WatchWindowSystemErrors();
    if (!InitDesktopVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
    {
        error = SDL_GetError();
        StopWatchingWindowSystemErrors();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1, 1, SDL_WINDOW_HIDDEN);
    if (!window)
    {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        StopWatchingWindowSystemErrors();
        return nullptr;
    }
    WatchPlayerWindow(window);
    s_Window = window;
    s_Shown = false;
    s_Turn = WindowTurn(1, 1, 1);
    s_Picture.clear();
    s_SurfaceFailureLogged = false;
    s_Touches.Clear();
    s_MouseDown = false;
    // With a window there is a desktop, and its opener takes the URLs that scripts open.
    ShellSetURLOpener(kDesktopURLOpener);
    return window;
}

void ShellWindowDestroy(void* window)
{
    if (!window)
        return;
    if (window == s_Window)
    {
        s_Window = nullptr;
        s_Picture.clear();
        ShellSetURLOpener("");
    }
    // Without its connection the window system can be asked nothing more.
    if (IsWindowSystemLost())
        return;
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    StopWatchingWindowSystemErrors();
}

void* ShellWindowGetCurrent()
{
    return s_Window;
}

void ShellWindowPresent(const std::uint8_t* surfacePixels, int surfaceWidth, int surfaceHeight, int orientation)
{
    if (!s_Window || surfaceWidth <= 0 || surfaceHeight <= 0)
        return;
    const WindowTurn turn(surfaceWidth, surfaceHeight, orientation);
    const int width = turn.GetWindowWidth(), height = turn.GetWindowHeight();
    if (!s_Shown || width != s_Turn.GetWindowWidth() || height != s_Turn.GetWindowHeight())
    {
        SDL_SetWindowSize(s_Window, width, height);
        SDL_SetWindowPosition(s_Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (!s_Shown)
    {
        SDL_ShowWindow(s_Window);
        s_Shown = true;
    }
    s_Turn = turn;
    s_Picture.resize(std::size_t(width) * height * 4);
    turn.TurnIntoWindow(surfacePixels, s_Picture.data());
    ShowPicture();
}

void ShellWindowPumpEvents(ShellWindowEventTarget& target)
{
    if (!s_Window)
        return;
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
            else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
                ShowPicture();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key's repeats are not new presses.
            if (event.key.repeat == 0)
            {
                const int code = ShellKeyCodeOfSDLKey(event.key.keysym.sym, event.key.keysym.scancode);
                if (code != 0)
                    target.KeyEvent(code, event.type == SDL_KEYDOWN);
            }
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
            Report(target, std::uint64_t(event.tfinger.fingerId), phase,
                   event.tfinger.x * s_Turn.GetWindowWidth(), event.tfinger.y * s_Turn.GetWindowHeight());
            break;
        }
        default:
            break;
        }
    }
}
