#pragma once
// How the desktop window shows the device's upright surface: turned by the screen orientation, so
// that a person at a desk sees what someone holding the device sees, and how a point of the window
// goes back to the device's touch points.
//
// Orientations are the screen manager's: 1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right; any other value is taken as 4, as the touch conversion does.

#include <cstdint>

class WindowTurn
{
public:
    WindowTurn(int surfaceWidth, int surfaceHeight, int orientation);

    // The window's size: the surface's sides, swapped in landscape.
    int GetWindowWidth() const;
    int GetWindowHeight() const;
    int GetOrientation() const { return m_Orientation; }

    // A window point (from the window's top left) as the device's touch point (from the upright
    // surface's top left).
    void WindowPointToSurface(float windowX, float windowY, float& surfaceX, float& surfaceY) const;

    // Writes the window's picture, top row first, from the surface's pixels as GL reads them back
    // (bottom row first). Both hold 4-byte pixels; window holds GetWindowWidth x GetWindowHeight.
    void TurnIntoWindow(const std::uint8_t* surfacePixels, std::uint8_t* windowPixels) const;

private:
    bool IsLandscape() const { return m_Orientation != 1 && m_Orientation != 2; }

    int m_SurfaceWidth;
    int m_SurfaceHeight;
    int m_Orientation;
};
