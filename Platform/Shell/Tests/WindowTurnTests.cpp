// The window shows the device's upright surface as the device is held: in every orientation a
// click on a window pixel touches the surface pixel shown there, and the game hears that touch at
// the screen point under the click.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL2/SDL.h>

#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/WindowTurn.h"
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Input/Tests/TouchTestSupport.h"
#include "Runtime/Input/TouchInput.h"

namespace
{
TEST(WindowTurnTest, AClickTouchesWhatThePixelUnderItShows)
{
    // A surface of 3 x 5 pixels whose every pixel holds its own column and row (from the top).
    const int surfaceWidth = 3, surfaceHeight = 5;
    std::vector<std::uint8_t> surface;
    for (int row = surfaceHeight - 1; row >= 0; --row)  // read back bottom row first
        for (int column = 0; column < surfaceWidth; ++column)
            surface.insert(surface.end(), {std::uint8_t(column), std::uint8_t(row), 7, 255});

    struct Case
    {
        int orientation;
        int windowWidth, windowHeight;
    };
    const Case cases[] = {
        {ScreenManager::kPortrait, 3, 5},      {ScreenManager::kPortraitUpsideDown, 3, 5},
        {ScreenManager::kLandscapeLeft, 5, 3}, {ScreenManager::kLandscapeRight, 5, 3},
        {0, 5, 3},
    };
    for (const Case& c : cases)
    {
        const WindowTurn turn(surfaceWidth, surfaceHeight, c.orientation);
        ASSERT_EQ(c.windowWidth, turn.GetWindowWidth()) << c.orientation;
        ASSERT_EQ(c.windowHeight, turn.GetWindowHeight()) << c.orientation;
        std::vector<std::uint8_t> window(std::size_t(c.windowWidth) * c.windowHeight * 4);
        turn.TurnIntoWindow(surface.data(), window.data());

        FixedScreen screen(c.windowWidth, c.windowHeight, c.orientation);
        ScreenManager* previous = SetScreenManagerForTesting(&screen);
        for (int y = 0; y < c.windowHeight; ++y)
            for (int x = 0; x < c.windowWidth; ++x)
            {
                float surfaceX = 0, surfaceY = 0;
                turn.WindowPointToSurface(x + 0.5f, y + 0.5f, surfaceX, surfaceY);
                const std::uint8_t* shown = &window[(std::size_t(y) * c.windowWidth + x) * 4];
                EXPECT_EQ(int(std::floor(surfaceX)), shown[0]) << c.orientation << " at " << x << "," << y;
                EXPECT_EQ(int(std::floor(surfaceY)), shown[1]) << c.orientation << " at " << x << "," << y;
                const Vector2f heard = TouchPointToScreen(surfaceX, surfaceY);
                EXPECT_FLOAT_EQ(x + 0.5f, heard.x) << c.orientation;
                EXPECT_FLOAT_EQ(c.windowHeight - y - 0.5f, heard.y) << c.orientation;
            }
        SetScreenManagerForTesting(previous);
    }
}

// Codes as the input manager's key table numbers them.
TEST(WindowKeysTest, DesktopKeysReachTheInputManagerByTheirNames)
{
    struct Case
    {
        int keycode;
        int scancode;
        int code;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 97},
        {SDLK_w, SDL_SCANCODE_W, 119},
        {SDLK_7, SDL_SCANCODE_7, 55},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, 47},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_UP, SDL_SCANCODE_UP, 273},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 276},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 306},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 305},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 304},
        {SDLK_F12, SDL_SCANCODE_F12, 293},
        // The keypad by its place, with Num Lock on or off.
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 260},
        {SDLK_LEFT, SDL_SCANCODE_KP_4, 260},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 271},
        // Keys scripts cannot name are not reported.
        {SDLK_PERCENT, SDL_SCANCODE_5, 0},
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, ShellKeyCodeOfSDLKey(c.keycode, c.scancode)) << SDL_GetKeyName(c.keycode);
}
}  // namespace
