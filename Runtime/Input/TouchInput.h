#pragma once
// Touch input: turns the shell's touch events into a table of at most 16 touches that scripts read
// once per frame as a stable snapshot, and keeps the input frame number and the accelerometer.

#include "Platform/Shell/ShellInput.h"
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

// What scripts see of one touch; the finger ID is the touch's slot in the table.
struct Touch
{
    std::int32_t fingerId;
    Vector2f position;       // screen pixels, origin at the bottom left in the current orientation
    Vector2f deltaPosition;  // summed over the events of the touch's frame
    float deltaTime;         // seconds, summed over the events of the touch's frame
    std::int32_t tapCount;
    std::int32_t phase;
};

enum { kMaxTouchCount = 16 };

void InputInit();
void InputShutdown();
void ResetTouchTable();
// One touch event: the touches it changed and every touch the shell still reports.
void ProcessTouches(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                    std::size_t allTouchCount);
// Once per frame before the player-loop step: closes the input frame, then runs mouse emulation.
void RetireFinishedTouches();
// Touches of the frame that was just closed.
std::uint32_t GetActiveTouchCount();
bool GetTouchByIndex(std::uint32_t index, Touch& touch);
// Touches neither ended nor cancelled, whatever their frame.
std::uint32_t CountLiveTouches();
void AddAccelerationSample(float x, float y, float z, double timestamp);
void ClearAccelerationSamples();
void StopDeviceOrientationNotifications();
void InputLevelLoadHook();
void InputPauseHook();
// Window pixels to screen pixels for the screen manager's current orientation and size.
Vector2f TouchPointToScreen(float x, float y);

// The GL view's content scale (window points to pixels); 1 until the shell sets it.
void SetScreenContentScale(float scale);
float GetScreenContentScale();
// The current input frame number (1 after InputInit, one more after each RetireFinishedTouches).
std::uint32_t GetInputFrameNumber();
