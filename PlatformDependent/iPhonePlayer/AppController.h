#pragma once
// The application delegate: starts the engine when launching finishes, drives one frame per display
// refresh, forwards the window's touches, and turns activation changes into engine pause and resume.

#include "Platform/Analytics/LaunchServices.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellWindow.h"
#include "Scripts/plugins/social_overlay/Native/Velvoria.h"

#include <cstdint>
#include <memory>
#include <string>

class ShellDisplayLink;

// Sees every frame the delegate runs (the player's scripted input, screenshots and frame limit).
class AppFrameObserver
{
public:
    virtual ~AppFrameObserver() {}
    // frame counts from 0.
    virtual void WillRunFrame(std::uint32_t frame) {}
    virtual void DidRunFrame(std::uint32_t frame) {}
};

class AppController : public ShellApplicationDelegate, public ShellWindowEventTarget, public VelvoriaDelegate
{
public:
    // bundlePath: the folder that holds "Data".
    explicit AppController(const std::string& bundlePath);
    ~AppController() override;

    void RegisterAccelerometer();
    void Repaint();
    void StartVemta();
    void ApplicationDidEnterBackground() override;
    void ApplicationDidReceiveMemoryWarning() override;

    // Launch and life cycle.
    void ApplicationDidFinishLaunching() override;
    void CommonInit();
    // The analytics session, its launch event and the social overlay: started once the engine has,
    // so that a start that fails is not recorded as a launch.
    void StartLaunchServices();
    void ApplicationWillEnterForeground() override;
    void ApplicationWillTerminate() override;
    void ApplicationWillResignActive() override;
    void ApplicationDidBecomeActive() override;
    // The social overlay opens and closes.
    void velvoriaWillAppear() override;
    void velvoriaWillDisappear() override;

    // Window events.
    void QuitRequested() override;
    void FocusLost() override;
    void FocusGained() override;
    void TouchEvent(const ShellTouch& touch, const ShellTouch* allTouches, std::size_t allTouchCount) override;
    void KeyEvent(int keyCode, bool down) override;

    void SetFrameObserver(AppFrameObserver* observer) { m_FrameObserver = observer; }
    // Runs no more frames: the window keeps the last one and its events still arrive (closing it quits).
    void StopFrames();
    std::uint32_t GetFrameCount() const { return m_FrameCount; }
    bool WasPaused() const { return m_WasPaused; }

private:
    std::string m_BundlePath;
    std::unique_ptr<ShellDisplayLink> m_DisplayLink;
    bool m_WasPaused;
    std::uint32_t m_FrameCount;
    AppFrameObserver* m_FrameObserver;
};
