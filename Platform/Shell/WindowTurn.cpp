/*
 * Turns the upright surface into the picture a desktop window shows, and window points back into
 * surface points. The constructor fixes the orientation, and the window's size, the point mapping
 * and the pixel copy follow from it. The two switches describe the same turn, one for points and
 * one for pixels, so a change to a case in one needs the matching change in the other.
 */
#include "Platform/Shell/WindowTurn.h"

#include <cstring>

namespace
{
const int kPortrait = 1;
const int kPortraitUpsideDown = 2;
const int kLandscapeLeft = 3;
const int kLandscapeRight = 4;
}  // namespace

WindowTurn::WindowTurn(int surfaceWidth, int surfaceHeight, int orientation)
    : m_SurfaceWidth(surfaceWidth)
    , m_SurfaceHeight(surfaceHeight)
    , m_Orientation(orientation >= kPortrait && orientation <= kLandscapeLeft ? orientation : kLandscapeRight)
{
}

int WindowTurn::GetWindowWidth() const
{
    return IsLandscape() ? m_SurfaceHeight : m_SurfaceWidth;
}

int WindowTurn::GetWindowHeight() const
{
    return IsLandscape() ? m_SurfaceWidth : m_SurfaceHeight;
}

void WindowTurn::WindowPointToSurface(float windowX, float windowY, float& surfaceX, float& surfaceY) const
{
    // Points are positions between the edges, so the far side is w or h, not w - 1 as for pixels.
    // On a 320 x 480 surface in orientation 3, window point (0, 0) becomes (320, 0).
    const float w = float(m_SurfaceWidth), h = float(m_SurfaceHeight);
    switch (m_Orientation)
    {
    case kPortrait:
        surfaceX = windowX;
        surfaceY = windowY;
        break;
    case kPortraitUpsideDown:
        surfaceX = w - windowX;
        surfaceY = h - windowY;
        break;
    case kLandscapeLeft:
        surfaceX = w - windowY;
        surfaceY = windowX;
        break;
    default:
        surfaceX = windowY;
        surfaceY = h - windowX;
        break;
    }
}

void WindowTurn::TurnIntoWindow(const std::uint8_t* surfacePixels, std::uint8_t* windowPixels) const
{
    // The source pixel of window pixel (x, y) is base + x * stepX + y * stepY, counted in pixels of
    // the bottom-up surface.
    const long w = m_SurfaceWidth, h = m_SurfaceHeight;
    long base = 0, stepX = 0, stepY = 0;
    switch (m_Orientation)
    {
    case kPortrait:
        base = (h - 1) * w, stepX = 1, stepY = -w;
        break;
    case kPortraitUpsideDown:
        base = w - 1, stepX = -1, stepY = w;
        break;
    // On a 2 x 3 surface base is 5, stepX -2 and stepY -1: the window's first row reads pixels 5,
    // 3, 1 and its second 4, 2, 0.
    case kLandscapeLeft:
        base = (h - 1) * w + w - 1, stepX = -w, stepY = -1;
        break;
    default:
        base = 0, stepX = w, stepY = 1;
        break;
    }
    const int windowWidth = GetWindowWidth(), windowHeight = GetWindowHeight();
    std::uint8_t* out = windowPixels;
    for (int y = 0; y < windowHeight; ++y)
    {
        long source = base + y * stepY;
        for (int x = 0; x < windowWidth; ++x, source += stepX, out += 4)
            std::memcpy(out, surfacePixels + source * 4, 4);
    }
}
