/*
 * Turns touches into mouse buttons, a mouse position and GUI mouse events. UpdateMouseEmulation
 * writes the buttons and the average touch position to the current input, then GenerateMouseEvents
 * reads them back and queues events for movement and button changes. Both steps compare with what
 * the previous call left in file-level variables, so it is meant to run once per frame. Input and
 * queue can be swapped through their setters, with built-in defaults otherwise.
 */
#include "Runtime/Input/MouseEmulation.h"

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "Runtime/Input/TouchInput.h"

#include <algorithm>

namespace
{
MouseEmulationInput gDefaultInput;
MouseEmulationInput* gInput = &gDefaultInput;
GUIEventQueue gDefaultQueue;
GUIEventQueue* gQueue = &gDefaultQueue;

std::uint32_t gPreviousLiveTouchCount = 0;
Vector2f gPreviousAverage;
// The button states last sent as events, which let ReportButtonChange queue one event per change
// however long a button is held.
bool gReportedButton[2] = {false, false};

void ReportButtonChange(int button)
{
    MouseEmulationInput& input = GetMouseEmulationInput();
    const bool held = input.GetKey(kMouseButton0Key + button);
    if (held == gReportedButton[button])
        return;
    EventRecord event;
    // FillMouseEvent replaces the whole record, so button and type have to be set after it.
    FillMouseEvent(event);
    event.button = button;
    event.type = held ? EventRecord::kMouseDown : EventRecord::kMouseUp;
    GetGUIEventQueue().QueueEvent(event);
    gReportedButton[button] = held;
}
}

void MouseEmulationInput::SetKeyState(int key, bool down)
{
    if (key >= kMouseButton0Key && key <= kMouseButton2Key)
        m_Buttons[key - kMouseButton0Key] = down;
}

bool MouseEmulationInput::GetKey(int key) const
{
    return key >= kMouseButton0Key && key <= kMouseButton2Key && m_Buttons[key - kMouseButton0Key];
}

void UpdateMouseEmulation()
{
    MouseEmulationInput& input = GetMouseEmulationInput();
    const std::uint32_t liveCount = CountLiveTouches();
    // The number of live touches decides the buttons: going from three to two keeps buttons 0 and
    // 1 down and releases button 2. Where no touch was or is involved, the button is left alone.
    for (std::uint32_t k = 0; k < 3; ++k)
    {
        if (liveCount > k)
            input.SetKeyState(kMouseButton0Key + static_cast<int>(k), true);
        else if (gPreviousLiveTouchCount > k)
            input.SetKeyState(kMouseButton0Key + static_cast<int>(k), false);
    }
    gPreviousLiveTouchCount = liveCount;

    const std::uint32_t count = GetActiveTouchCount();
    Vector2f sum(0.0f, 0.0f);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        Touch touch;
        if (GetTouchByIndex(i, touch))
            sum += touch.position;
    }
    // Avoids dividing by zero. Without touches the position, the delta and the stored average all
    // stay as they were.
    if (count > 0)
    {
        const Vector2f average = sum * (1.0f / static_cast<float>(count));
        input.SetMousePosition(average);
        // Touches at (100, 200) and (300, 200) average to (200, 200); after a previous average of
        // (190, 200) the delta is (10, 0).
        input.SetMouseDelta(Vector3f(average.x - gPreviousAverage.x, average.y - gPreviousAverage.y, 0.0f));
        gPreviousAverage = average;
    }

    GenerateMouseEvents();
}

void FillMouseEvent(EventRecord& event)
{
    event = EventRecord();
    const Vector2f mouse = GetMouseEmulationInput().GetMousePosition();
    const float height = static_cast<float>(GetScreenManager().GetHeight());
    // Flips y, as GUI coordinates start at the top: on a screen 640 high, y 100 becomes 540.
    event.mousePosition = Vector2f(mouse.x, height - mouse.y);
    event.pressure = 1.0f;
    event.clickCount = 1;
    const std::uint32_t liveCount = CountLiveTouches();
    for (std::uint32_t i = 0; i < liveCount; ++i)
    {
        Touch touch;
        if (GetTouchByIndex(i, touch))
            event.clickCount = std::max(event.clickCount, touch.tapCount);
    }
}

void GenerateMouseEvents()
{
    MouseEmulationInput& input = GetMouseEmulationInput();
    const Vector3f delta = input.GetMouseDelta();
    // Compares the squared length, so movement of 0.001 or less queues nothing.
    if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 1e-6f)
    {
        EventRecord event;
        FillMouseEvent(event);
        event.button = 0;
        event.type = EventRecord::kMouseMove;
        if (input.GetKey(kMouseButton0Key))
            event.type = EventRecord::kMouseDrag;
        if (input.GetKey(kMouseButton1Key))
        {
            event.type = EventRecord::kMouseDrag;
            event.button |= 1;
        }
        GetGUIEventQueue().QueueEvent(event);
    }
    // Queued after the movement event. Button 2 is tracked in the input but gets no event of its
    // own.
    ReportButtonChange(0);
    ReportButtonChange(1);
}

MouseEmulationInput& GetMouseEmulationInput()
{
    return *gInput;
}

// The input isn't owned and must outlive its use here. Button states and position aren't carried
// over from the old one.
void SetMouseEmulationInput(MouseEmulationInput* input)
{
    gInput = input != nullptr ? input : &gDefaultInput;
}

GUIEventQueue& GetGUIEventQueue()
{
    return *gQueue;
}

void SetGUIEventQueue(GUIEventQueue* queue)
{
    gQueue = queue != nullptr ? queue : &gDefaultQueue;
}

void ResetMouseEmulationForTesting()
{
    // Clears only the remembered touch and button state; the installed input and queue stay.
    gPreviousLiveTouchCount = 0;
    gPreviousAverage = Vector2f(0.0f, 0.0f);
    gReportedButton[0] = gReportedButton[1] = false;
}
