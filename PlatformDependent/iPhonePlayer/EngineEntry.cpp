#include "PlatformDependent/iPhonePlayer/EngineEntry.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Shell/ShellInput.h"
#include "Platform/Shell/UserNotice.h"
#include "Platform/Shell/WebViewController.h"
#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/WindowSurface.h"
#include "Runtime/Camera/RenderPlayerLoopHooks.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingStartupHook.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
void* s_MainWindow = nullptr;
bool s_EngineInitialized = false;

// The first line of the text.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The line the console adds after a log entry: "(Filename: F Line: N)" or "(Error: E Filename: ...)".
bool IsLogEntryTrailer(const std::string& line)
{
    return line.compare(0, 10, "(Filename:") == 0 || line.compare(0, 7, "(Error:") == 0;
}

// Why a start-up step that read the source failed, in the words the step logged: its first error
// that names the source (the reader's report of a damaged file), else the last line it printed
// (the engine's reason for giving up); empty when it said nothing.
std::string ReasonGivenBy(const ScopedLogCapture& step, const std::string& source)
{
    for (const CapturedLogEntry& entry : step.Entries())
    {
        const bool isError =
            entry.logType == kLogTypeError || entry.logType == kLogTypeAssert || entry.logType == kLogTypeException;
        if (isError && !source.empty() && entry.message.find(source) != std::string::npos)
            return FirstLine(entry.message);
    }
    std::string reason;
    std::istringstream printed(step.ConsoleText());
    for (std::string line; std::getline(printed, line);)
        if (line.find_first_not_of(" ") != std::string::npos && !IsLogEntryTrailer(line))
            reason = line;
    return reason;
}

// Runs one step of the start-up, which reads what is at source (if anything). A step that fails
// ends the process: "   <failure>" goes to the console as the engine's other lines do, and the
// person who started the player reads on the error stream that it could not start, from what, and why.
void RunStartUpStep(const std::function<bool()>& step, const char* failure, const std::string& source = "")
{
    std::string reason;
    {
        ScopedLogCapture watched(ScopedLogCapture::kEchoConsole);
        if (step())
            return;
        reason = ReasonGivenBy(watched, source);
    }
    PrintConsole("   %s\n", failure);
    std::fflush(stdout);
    const std::string line = "the player could not start" + (source.empty() ? "" : " from \"" + source + "\"") +
                             " (" + failure + ")";
    TellPlayerUser(reason.empty() ? line + "." : line + ": " + reason);
    std::exit(kStartUpFailureStatus);
}

// The screen manager's orientation codes for the player settings' default orientation.
int OrientationFromPlayerSetting(int defaultScreenOrientation)
{
    switch (defaultScreenOrientation)
    {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    default: return 0;
    }
}

// What PresentFrameToShell hands the shell: the player loop's statistics and the device's counters.
struct ShellFrameStatistics
{
    PlayerFrameStatistics player;
    GfxDeviceStats::DrawStats draws;
};

// What the web view's Close does to the player.
void ResumePlayer()
{
    SetPlayerPause(kPlayerRunning);
}

// The extension string of the shell's context, fetched once per context.
GLFunctions s_ExtensionGL = {};
const void* s_ExtensionContext = nullptr;
}  // namespace

void SetMainWindow(void* window)
{
    s_MainWindow = window;
}

void* GetMainWindow()
{
    return s_MainWindow;
}

bool IsSupportedContextAPI(int api)
{
    return api == 1 || api == 2;
}

bool IsEngineInitialized()
{
    return s_EngineInitialized;
}

void EngineInit(const char* bundlePath, const std::function<void()>& engineStarted)
{
    const std::string appPath = bundlePath ? bundlePath : "";
    // The played folder is the bundle: scripts' data path and the folder queries start from it.
    SetBundlePath(appPath);
    const std::string dataPath = JoinPath(appPath, "Data");
    const std::string managedPath = JoinPath(dataPath, "Managed");

    const std::string mainDataPath = JoinPath(dataPath, "mainData");
    RunStartUpStep([&] { return InitializeScriptingRuntime(std::vector<std::string>{managedPath}, managedPath, 1, ""); },
                   "mono intialization failed", managedPath);
    RunStartUpStep([&] { return PlayerInitEngineNoGraphics(dataPath, appPath); }, "engine intialization failed",
                   mainDataPath);
    RunStartUpStep(&InitializeGfxDevice, "gfx device intialization failed");
    RunStartUpStep([] { return PlayerInitEngineGraphics(false); }, "gfx intialization failed", mainDataPath);
    if (engineStarted)
        engineStarted();
    InputInit();
    PlayerLoadFirstScene();
    GetGfxDevice().GetFrameStats().StartStopStatsTimer(true);
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    GetScreenManager().SetOrientation(OrientationFromPlayerSetting(settings ? settings->defaultScreenOrientation : 0));
    WebViewController::SetResumePlayerFunction(&ResumePlayer);
    s_EngineInitialized = true;
}

void EngineUpdateTouches()
{
    if (GetPlayerPause() == 0)
        RetireFinishedTouches();
}

void EngineRunFrame()
{
    if (GetPlayerPause() != 0)
        return;
    // Releases that the runtime's finalizer thread queued since the last frame.
    ProcessMainThreadQueue();
    PlayerLoop(false, true);
    // Progress reaches the disk while the game runs, not only at a clean exit: a player that is
    // killed loses at most the last second's changes.
    PlayerPrefs::SyncChangesWhenDue(GetRealTimeSeconds());
    const InputManager* input = GetInputManagerPtr();
    if (input && input->GetShouldQuit())
    {
        const bool saved = EngineCleanup();
        std::fflush(stdout);
        std::exit(saved ? 0 : kUnsavedAtQuitStatus);
    }
}

void EnginePause(bool pause)
{
    SetPlayerPause(pause ? 2 : 0);
    PlayerPrefs::Sync();
}

bool EngineCleanup()
{
    if (!CleanupPlayer(true, true))
        return true;
    // The last write of the run: what it could not save is lost once the process ends, so the
    // person who ran the player hears of it, not only the log.
    std::string problem;
    if (!PlayerPrefs::LastSyncFailed(&problem))
        return true;
    TellPlayerUser(problem);
    return false;
}

void EngineTouchesBegan(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount)
{
    ProcessTouches(touches, touchCount, allTouches, allTouchCount);
}

void EngineTouchesMoved(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount)
{
    ProcessTouches(touches, touchCount, allTouches, allTouchCount);
}

void EngineTouchesEnded(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount)
{
    ProcessTouches(touches, touchCount, allTouches, allTouchCount);
}

void EngineTouchesCancelled(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                            std::size_t allTouchCount)
{
    ProcessTouches(touches, touchCount, allTouches, allTouchCount);
}

void EngineKeyEvent(int keyCode, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, down);
}

void EngineAccelerometerEvent(float x, float y, float z, double timestamp)
{
    AddAccelerationSample(x, y, z, timestamp);
}

int EngineGetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->targetResolution : 0;
}

int EngineGetMSAASamples(int defaultSamples)
{
    if (!s_EngineInitialized)
        return defaultSamples;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (!quality)
        return defaultSamples;
    const int samples = quality->GetCurrent().antiAliasing;
    return samples < 0 ? 0 : samples > 4 ? 4 : samples;
}

bool EngineHasGLExtension(const char* name)
{
    // The shell's context answers, so the test works before the device exists (window creation).
    const void* context = GetShellGLContext();
    if (!context)
        return false;
    if (context != s_ExtensionContext)
    {
        s_ExtensionGL = GLFunctions();
        LoadGLFunctionsFromContext(s_ExtensionGL);
        s_ExtensionContext = context;
    }
    return HasGLExtension(s_ExtensionGL, name);
}

GfxDevice* EngineCreateGfxDevice()
{
    void* window = nullptr;
    int width = 0, height = 0, api = 0;
    if (!CreateWindowAndContext(&window, &width, &height, &api))
        return nullptr;
    SetMainWindow(window);
    if (ScreenManagerIPhone* screen = dynamic_cast<ScreenManagerIPhone*>(&GetScreenManager()))
        screen->SetScreenSize(width, height);
    const Rectf windowRect(0, 0, float(width), float(height));
    GetRenderPlayerLoopHooks().SetWindowRect(windowRect, windowRect);
    if (api == 1)
        return CreateGfxDeviceGLES();
    if (api == 2)
        return CreateGfxDeviceGLES20();
    return nullptr;
}

void PresentFrameToShell()
{
    ShellFrameStatistics statistics;
    statistics.player = *GetPlayerFrameStatistics();
    GfxDevice* device = GetGfxDevicePtr();
    statistics.draws = device ? device->GetFrameStats().GetDrawStats() : GfxDeviceStats::DrawStats();
    PresentContext(&statistics);
}
