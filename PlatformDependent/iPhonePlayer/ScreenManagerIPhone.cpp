/*
 * Derives the screen size from two fixed sides and the current orientation, so turning the device
 * swaps width and height without storing either. Orientation changes and resolution requests both
 * end in SetResolutionImmediate, which settles the orientation, tells the renderer its rectangles
 * and records the result in the preferences. The end of the file owns the process's instance and
 * lets tests put another in front of it.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"

namespace
{
const int kRefreshRate = 60;
}

ScreenManagerIPhone::ScreenManagerIPhone()
    : m_LongSide(480)
    , m_ShortSide(320)
{
}

int ScreenManagerIPhone::GetWidth() const
{
    // With sides 480 and 320, both portrait orientations give a width of 320; any other value, 0
    // included, gives 480.
    return m_Orientation == kPortrait || m_Orientation == kPortraitUpsideDown ? m_ShortSide : m_LongSide;
}

int ScreenManagerIPhone::GetHeight() const
{
    return m_Orientation == kPortrait || m_Orientation == kPortraitUpsideDown ? m_LongSide : m_ShortSide;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    // Stays upright, short side first, whatever the orientation; GetWidth and GetHeight are the
    // ones that turn.
    Resolution resolution = {m_ShortSide, m_LongSide, kRefreshRate, 0};
    return resolution;
}

void ScreenManagerIPhone::SetOrientation(int orientation)
{
    if (orientation == m_Orientation || orientation > kLandscapeRight || orientation < 0)
        return;
    m_Orientation = orientation;
    // The size already matches the new orientation, so this call keeps it, landscape right
    // included, and only updates the renderer and the preferences.
    SetResolutionImmediate(GetWidth(), GetHeight(), true, kRefreshRate);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate)
{
    bool widthIsASide = width == m_LongSide || width == m_ShortSide;
    bool heightIsASide = height == m_LongSide || height == m_ShortSide;
    if (widthIsASide && heightIsASide)
    {
        // In portrait a request for 480 by 320 is wider than 320 and turns to landscape left. In
        // landscape right the same request equals the current width and changes nothing.
        if (width > GetWidth())
            m_Orientation = kLandscapeLeft;
        if (width < GetWidth())
            m_Orientation = kPortrait;
    }
    else if (width > height && m_Orientation == kLandscapeRight)
    {
        m_Orientation = kLandscapeLeft;
    }
    else if (width < height && m_Orientation == kPortraitUpsideDown)
    {
        m_Orientation = kPortrait;
    }

    // The window turns with the orientation while the viewport stays upright: in landscape 480 by
    // 320 against 320 by 480.
    Rectf window(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
    Rectf viewport(0.0f, 0.0f, static_cast<float>(m_ShortSide), static_cast<float>(m_LongSide));
    GetRenderPlayerLoopHooks().SetWindowRect(window, viewport);

    // Records the size that resulted, not the one requested.
    PlayerPrefs::SetInt("Screenmanager Resolution Width", GetWidth());
    PlayerPrefs::SetInt("Screenmanager Resolution Height", GetHeight());
    PlayerPrefs::SetInt("Screenmanager Is Fullscreen mode", GetIsFullScreen() ? 1 : 0);
    return true;
}

void ScreenManagerIPhone::SetScreenSize(int width, int height)
{
    m_LongSide = width > height ? width : height;
    m_ShortSide = width > height ? height : width;
}

// The process's instance: made by a load-time initialiser, deleted at exit.
namespace
{
ScreenManagerIPhone* gScreenManager = nullptr;
ScreenManager* gScreenManagerForTesting = nullptr;

void InitScreenManager()
{
    // Runs from the load-time initialiser and from GetScreenManager, whichever comes first; the
    // check keeps the second from making another instance.
    if (gScreenManager == nullptr)
        gScreenManager = new ScreenManagerIPhone();
}

struct ScreenManagerLifetime
{
    ScreenManagerLifetime() { InitScreenManager(); }
    ~ScreenManagerLifetime()
    {
        delete gScreenManager;
        gScreenManager = nullptr;
    }
};
ScreenManagerLifetime gScreenManagerLifetime;
}

ScreenManager& GetScreenManager()
{
    if (gScreenManagerForTesting != nullptr)
        return *gScreenManagerForTesting;
    // Another load-time initialiser may ask before this file's has run.
    InitScreenManager();
    return *gScreenManager;
}

ScreenManager* SetScreenManagerForTesting(ScreenManager* screenManager)
{
    ScreenManager* previous = gScreenManagerForTesting != nullptr ? gScreenManagerForTesting : gScreenManager;
    gScreenManagerForTesting = screenManager;
    return previous;
}
