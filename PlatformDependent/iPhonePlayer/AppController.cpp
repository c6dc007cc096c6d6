/*
 * Connects the shell's callbacks to the engine's entry functions. Launching leads through
 * CommonInit to StartVemta, which starts the engine and then the display link that calls Repaint
 * for later frames. Window events come in beside that: touches and keys go straight to the engine,
 * while focus changes use the same methods as the shell's activation callbacks.
 */
#include "PlatformDependent/iPhonePlayer/AppController.h"

#include <cstdio>
#include <map>
#include <string>

#include "Platform/Shell/DisplayLink.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"

namespace
{
const char kSocialDisplayName[] = "Brantel Company";
const char kLaunchEventName[] = "Application Launched";

// Flushes after the line, so that it is out at once even when stdout is a pipe and buffers whole
// blocks.
void Trace(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
}  // namespace

AppController::AppController(const std::string& bundlePath)
    : m_BundlePath(bundlePath)
    , m_WasPaused(false)
    , m_FrameCount(0)
    , m_FrameObserver(nullptr)
{
}

// The link's callback and the window events both hold this object, so they are cut off before
// anything is released. The surface goes before the GL context.
AppController::~AppController()
{
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    ShellRunLoopSetWindowEvents(nullptr);
    DestroyWindowSurface();
    ReleaseShellGLContext();
}

// The link is kept, not reset, so the destructor invalidates it a second time.
void AppController::StopFrames()
{
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
}

void AppController::RegisterAccelerometer()
{
    // No accelerometer delegate: no samples arrive.
}

void AppController::Repaint()
{
    // Between a request to terminate and the terminate path no frame runs.
    if (ShellIsTerminateRequested())
        return;
    // Kept in a local because the count moves on before DidRunFrame: for the first frame both
    // callbacks get 0, while GetFrameCount already gives 1 in the second. A paused engine skips
    // its own work, but the frame is still counted and observed.
    const std::uint32_t frame = m_FrameCount;
    if (m_FrameObserver)
        m_FrameObserver->WillRunFrame(frame);
    EngineUpdateTouches();
    EngineRunFrame();
    ++m_FrameCount;
    if (m_FrameObserver)
        m_FrameObserver->DidRunFrame(frame);
}

void AppController::StartVemta()
{
    // A start-up step that fails ends the process inside EngineInit, so the lines below can rely
    // on a started engine. The callback runs before the first scene loads.
    EngineInit(m_BundlePath.c_str(), [this] { StartLaunchServices(); });
    // Linux is past every system version without a display link: always drive frames with one.
    m_DisplayLink.reset(new ShellDisplayLink([this]() { Repaint(); }));
    m_DisplayLink->SetFrameInterval(1);
    m_DisplayLink->AddToRunLoop();
    if (IsShellWindowed())
        ShellRunLoopSetWindowEvents(this);
    RegisterAccelerometer();
    CreateKeyboardController();
    // These two frames run directly, without waiting for the link. An observer set before
    // launching sees them as frames 0 and 1.
    Repaint();
    Repaint();
}

void AppController::ApplicationDidFinishLaunching()
{
    CommonInit();
    RateAppApplicationLaunched();
}

void AppController::CommonInit()
{
    // This delegate always starts the engine itself; there is no older shell to ask for an upgrade.
    StartVemta();
}

void AppController::StartLaunchServices()
{
    const LaunchServiceSettings& settings = GetLaunchServiceSettings();
    AnalyticsStartSession(settings.analyticsSessionKey);
    AnalyticsRecordEvent(kLaunchEventName);
    // Read, changed and set back, so that the platform's other fields keep their values. This
    // comes before the overlay is initialised.
    VelvoriaPlatform overlayPlatform = GetVelvoriaPlatform();
    overlayPlatform.bundleFolder = m_BundlePath.empty() ? "." : m_BundlePath;
    SetVelvoriaPlatform(overlayPlatform);
    Velvoria::initializeWithProductKey(settings.socialProductKey, settings.socialProductSecret, kSocialDisplayName,
                                       std::map<std::string, std::string>(),
                                       VelvoriaDelegatesContainer::containerWithVelvoriaDelegate(this));
}

void AppController::ApplicationWillEnterForeground()
{
    Trace("-> applicationWillEnterForeground()");
    RateAppApplicationEnteredForeground();
}

void AppController::ApplicationDidEnterBackground()
{
    Trace("-> applicationDidEnterBackground()");
}

void AppController::ApplicationWillTerminate()
{
    Trace("-> applicationWillTerminate()");
    // False means that the last write of the preferences failed, which the exit status then
    // reports. The overlay is shut down in either case.
    if (!EngineCleanup())
        ShellRequestTerminateWithFailure(kUnsavedAtQuitStatus);
    // Only what launching started: a refused initialisation leaves nothing to shut down.
    if (Velvoria::isInitialized())
        Velvoria::shutdown();
}

void AppController::ApplicationWillResignActive()
{
    Velvoria::applicationWillResignActive();
    Trace("-> applicationDidResignActive()");
    // EnginePause also syncs the preferences, so losing focus writes them too.
    EnginePause(true);
    m_WasPaused = true;
}

void AppController::ApplicationDidBecomeActive()
{
    Trace("-> applicationDidBecomeActive()");
    // The first activation has no pause before it, so the engine's pause state is left alone.
    if (m_WasPaused)
        EnginePause(false);
    m_WasPaused = false;
    Velvoria::applicationDidBecomeActive();
}

void AppController::ApplicationDidReceiveMemoryWarning()
{
    Trace("WARNING -> applicationDidReceiveMemoryWarning()");
}

void AppController::velvoriaWillAppear()
{
    EnginePause(true);
}

void AppController::velvoriaWillDisappear()
{
    EnginePause(false);
}

void AppController::QuitRequested()
{
    ShellRequestTerminate();
}

void AppController::FocusLost()
{
    ApplicationWillResignActive();
}

void AppController::FocusGained()
{
    ApplicationDidBecomeActive();
}

void AppController::TouchEvent(const ShellTouch& touch, const ShellTouch* allTouches, std::size_t allTouchCount)
{
    // The touch goes on as an array of one, beside the full list. A stationary touch counts as
    // moved, and a phase not listed here as cancelled.
    switch (touch.phase)
    {
    case kShellTouchBegan: EngineTouchesBegan(&touch, 1, allTouches, allTouchCount); break;
    case kShellTouchMoved:
    case kShellTouchStationary: EngineTouchesMoved(&touch, 1, allTouches, allTouchCount); break;
    case kShellTouchEnded: EngineTouchesEnded(&touch, 1, allTouches, allTouchCount); break;
    default: EngineTouchesCancelled(&touch, 1, allTouches, allTouchCount); break;
    }
}

void AppController::KeyEvent(int keyCode, bool down)
{
    EngineKeyEvent(keyCode, down);
}
