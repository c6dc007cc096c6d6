/*
 * Holds a resolution request until the end of the frame and supplies the base behaviour for size,
 * focus and cursor. ApplyRequestedChanges passes the stored request to the virtual
 * SetResolutionImmediate, so the derived class decides what really changes.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManager.h"

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullScreen(false)
    , m_RequestedRefreshRate(-1)
    , m_IsFocused(true)
    , m_CursorInsideWindow(false)
    , m_IsFullScreen(false)
    , m_Width(0)
    , m_Height(0)
    , m_Orientation(kPortrait)
{
}

void ScreenManager::ApplyRequestedChanges()
{
    // -1 in either side means that nothing is pending. Both are set back below whatever
    // SetResolutionImmediate answers, so a refused request is not tried again.
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen, m_RequestedRefreshRate);
        m_RequestedWidth = -1;
        m_RequestedHeight = -1;
    }
}

Resolution ScreenManager::GetCurrentResolution() const
{
    Resolution resolution = {GetWidth(), GetHeight(), 0, 0};
    return resolution;
}

void ScreenManager::SetWindowSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetIsFocused(bool focused)
{
    m_IsFocused = focused;
    if (!focused)
        SetLockCursor(false);
}
