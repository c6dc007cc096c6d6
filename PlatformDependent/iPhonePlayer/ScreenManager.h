#pragma once
// ScreenManager: what the screen looks like to the engine (size for the current orientation,
// resolution, full-screen state, focus, cursor) and the changes requested of it, applied at the
// end of the frame. The platform class derives from it; one instance lives for the whole process.

#include <vector>

struct Resolution
{
    int width;
    int height;
    int refreshRate;
    int reserved;  // always 0
};

class ScreenManager
{
public:
    // Screen orientations: 0 means none of these.
    enum
    {
        kPortrait = 1,
        kPortraitUpsideDown = 2,
        kLandscapeLeft = 3,
        kLandscapeRight = 4,
    };

    ScreenManager();
    virtual ~ScreenManager() {}

    // Virtual operations, in slot order.
    // Applies a pending resolution request; once per frame, at its end.
    virtual void ApplyRequestedChanges();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) { return false; }
    virtual std::vector<Resolution> GetResolutions() const { return std::vector<Resolution>(); }
    virtual Resolution GetCurrentResolution() const;
    // The cursor does nothing on this platform; the player still calls these.
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool show) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool lock) {}
    virtual bool GetCursorOptionA() const { return true; }
    virtual void SetCursorOptionA(bool value) {}
    virtual bool GetCursorOptionB() const { return true; }
    virtual void SetCursorOptionB(bool value) {}
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual bool GetIsFullScreen() const { return m_IsFullScreen; }
    virtual int GetOrientation() const { return m_Orientation; }
    virtual void SetOrientation(int orientation) { m_Orientation = orientation; }
    virtual void SetWindowSize(int width, int height);

    // Stored now, applied at the end of the frame; a later request in the same frame wins.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    // Stores it, then re-applies the cursor visibility.
    void SetCursorInsideWindow(bool inside);
    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Stores it; losing the focus releases the cursor lock.
    void SetIsFocused(bool focused);
    bool GetIsFocused() const { return m_IsFocused; }

protected:
    int m_RequestedWidth;
    int m_RequestedHeight;
    bool m_RequestedFullScreen;
    int m_RequestedRefreshRate;
    bool m_IsFocused;
    bool m_CursorInsideWindow;
    bool m_IsFullScreen;
    int m_Width;
    int m_Height;
    int m_Orientation;
};

// The process's screen manager, made before main runs.
ScreenManager& GetScreenManager();
// Tests: put another screen manager in its place (null puts the process's own back); answers the
// one that was in place. Not owned.
ScreenManager* SetScreenManagerForTesting(ScreenManager* screenManager);
