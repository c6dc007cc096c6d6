#pragma once
// The engine entry block: the plain calls through which the shell drives the engine (start, one
// frame, pause, clean up, touches) and through which the graphics device reaches back into the
// shell (device creation, present). Main thread only.

#include <cstddef>
#include <functional>

struct ShellTouch;

// The exit status of a start-up that failed.
const int kStartUpFailureStatus = 1;

// Starts the engine from the application bundle's folder; on failure prints why (the step's line
// on the console, and a line with the reason on the error stream) and ends the process with
// kStartUpFailureStatus. engineStarted runs once the graphics half of the start-up has succeeded,
// before the first level loads: what a launch records belongs there, so that a start that fails
// records nothing.
void EngineInit(const char* bundlePath, const std::function<void()>& engineStarted = {});
void EngineUpdateTouches();
// The exit status of a run whose changes could not be saved when it ended.
const int kUnsavedAtQuitStatus = 1;

// One player-loop step unless paused; a quit request ends the process after cleanup (exit code 0,
// or kUnsavedAtQuitStatus as EngineCleanup says).
void EngineRunFrame();
void EnginePause(bool pause);
// False when the preferences could not be saved at the end: that is said in one line on the error
// stream, and the run should end with kUnsavedAtQuitStatus.
bool EngineCleanup();
void EngineTouchesBegan(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount);
void EngineTouchesMoved(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount);
void EngineTouchesEnded(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                        std::size_t allTouchCount);
void EngineTouchesCancelled(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                            std::size_t allTouchCount);
// A key of the input manager (its key code) went down or up, from the window or scripted input;
// codes the input manager does not know are ignored.
void EngineKeyEvent(int keyCode, bool down);
void EngineAccelerometerEvent(float x, float y, float z, double timestamp);
int EngineGetTargetResolution();
// The quality level's anti-aliasing clamped to 0..4 once the engine runs; the default before.
int EngineGetMSAASamples(int defaultSamples);
bool EngineHasGLExtension(const char* name);

void SetMainWindow(void* window);
void* GetMainWindow();
// True for 1 (OpenGL ES 1.1) and 2 (OpenGL ES 2.0).
bool IsSupportedContextAPI(int api);
bool IsEngineInitialized();

// Called by the graphics devices: see ShellGfxServices.h.
class GfxDevice;
GfxDevice* EngineCreateGfxDevice();
void PresentFrameToShell();
