#pragma once
// Touch test support: a fixed-size screen in place of the process's screen manager, a GUI queue
// that records events, and a fixture that starts input afresh and sends touch events.

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class FixedScreen : public ScreenManager
{
public:
    FixedScreen(int width, int height, int orientation)
    {
        m_Width = width;
        m_Height = height;
        m_Orientation = orientation;
    }
};

class RecordingGUIQueue : public GUIEventQueue
{
public:
    void QueueEvent(const EventRecord& event) override { events.push_back(event); }
    std::vector<EventRecord> events;
};

inline ShellTouch MakeTouch(std::uint64_t id, int phase, float x, float y, float previousX, float previousY,
                            double timestamp, int tapCount = 1)
{
    ShellTouch touch;
    touch.touchID = id;
    touch.phase = phase;
    touch.x = x;
    touch.y = y;
    touch.previousX = previousX;
    touch.previousY = previousY;
    touch.timestamp = timestamp;
    touch.tapCount = tapCount;
    return touch;
}

class TouchInputFixture : public ::testing::Test
{
protected:
    TouchInputFixture() : screen(320, 480, ScreenManager::kPortrait) {}

    void SetUp() override
    {
        previousScreen = SetScreenManagerForTesting(&screen);
        SetScreenContentScale(1.0f);
        SetGUIEventQueue(&gui);
        SetMouseEmulationInput(&mouse);
        ResetMouseEmulationForTesting();
        InputInit();
    }
    void TearDown() override
    {
        InputShutdown();
        SetMouseEmulationInput(nullptr);
        SetGUIEventQueue(nullptr);
        SetScreenContentScale(1.0f);
        SetScreenManagerForTesting(previousScreen);
    }

    // One shell event: the touches it changed and every touch the shell still reports.
    void Send(std::initializer_list<ShellTouch> changed, std::initializer_list<ShellTouch> all)
    {
        std::vector<ShellTouch> changedTouches(changed);
        std::vector<ShellTouch> allTouches(all);
        ProcessTouches(changedTouches.data(), changedTouches.size(), allTouches.data(), allTouches.size());
    }
    // An event whose full set is exactly its changed touches.
    void Send(std::initializer_list<ShellTouch> changed) { Send(changed, changed); }

    // Closes the input frame as the shell does before a player-loop step, then clears the mouse
    // delta as the input manager does at the end of the step.
    void NextFrame()
    {
        RetireFinishedTouches();
        frameDelta = mouse.GetMouseDelta();
        mouse.SetMouseDelta(Vector3f(0.0f, 0.0f, 0.0f));
    }

    std::vector<Touch> Snapshot() const
    {
        std::vector<Touch> touches;
        Touch touch;
        for (std::uint32_t i = 0; GetTouchByIndex(i, touch); ++i)
            touches.push_back(touch);
        EXPECT_EQ(touches.size(), GetActiveTouchCount());
        return touches;
    }

    FixedScreen screen;
    ScreenManager* previousScreen = nullptr;
    RecordingGUIQueue gui;
    MouseEmulationInput mouse;
    Vector3f frameDelta;
};
