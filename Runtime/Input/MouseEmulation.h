#pragma once
// Mouse emulation: derives mouse buttons 0..2, the mouse position and delta, and the GUI's mouse
// events from the touch table once per frame, for scripts and GUI code written against a mouse.

#include "Runtime/Input/EventRecord.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Key codes of the mouse buttons 0, 1 and 2.
enum { kMouseButton0Key = 323, kMouseButton1Key = 324, kMouseButton2Key = 325 };

// What emulation needs of the input manager. The default keeps the three mouse buttons and the
// mouse on its own; the input manager's class set-up installs a version that forwards to it.
class MouseEmulationInput
{
public:
    virtual ~MouseEmulationInput() {}
    virtual void SetKeyState(int key, bool down);
    virtual bool GetKey(int key) const;
    // Screen pixels, origin at the bottom left.
    virtual Vector2f GetMousePosition() const { return m_MousePosition; }
    virtual void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    // x, y and the scroll wheel.
    virtual Vector3f GetMouseDelta() const { return m_MouseDelta; }
    virtual void SetMouseDelta(const Vector3f& delta) { m_MouseDelta = delta; }

private:
    bool m_Buttons[3] = {false, false, false};
    Vector2f m_MousePosition;
    Vector3f m_MouseDelta;
};

// The GUI's event queue; the default drops every event.
class GUIEventQueue
{
public:
    virtual ~GUIEventQueue() {}
    virtual void QueueEvent(const EventRecord& event) {}
};

// Runs at the end of RetireFinishedTouches, after the input frame number has advanced.
void UpdateMouseEmulation();
// A new record with the emulated mouse in GUI coordinates.
void FillMouseEvent(EventRecord& event);
// Queues this frame's move or drag event and the down and up events of buttons 0 and 1.
void GenerateMouseEvents();

MouseEmulationInput& GetMouseEmulationInput();
// Null restores the default. Not owned.
void SetMouseEmulationInput(MouseEmulationInput* input);
GUIEventQueue& GetGUIEventQueue();
// Null restores the default. Not owned.
void SetGUIEventQueue(GUIEventQueue* queue);
// Tests: forget the previous touch count, average position and reported buttons.
void ResetMouseEmulationForTesting();
