#pragma once
// ScreenManagerIPhone: the device's screen manager. It knows the two sides of the device's surface
// and turns the screen orientation into width and height; a resolution change picks the
// orientation, resizes the render manager's window and remembers the size in the preferences.

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone();

    // ScreenManager slots this platform overrides.
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int GetWidth() const override;
    int GetHeight() const override;
    // 1 to 4; other values and the current orientation change nothing.
    void SetOrientation(int orientation) override;

    // The surface's sides in pixels, in either order; set when the graphics device is made.
    void SetScreenSize(int width, int height);
    int GetLongSide() const { return m_LongSide; }
    int GetShortSide() const { return m_ShortSide; }

private:
    int m_LongSide;
    int m_ShortSide;
};
