#pragma once
// EventRecord: one input event for the immediate-mode GUI (mouse and key events), as mouse
// emulation fills it. Copies own their own copy of the command name.

#include "Runtime/Math/Vector2.h"

#include <cstdint>

class EventRecord
{
public:
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11,
        kUsed = 12,
    };
    // Modifier bits.
    enum { kShift = 1, kControl = 2, kAlt = 4, kCommand = 8, kFunctionKey = 64 };

    EventRecord() = default;
    EventRecord(const EventRecord& other);
    EventRecord& operator=(const EventRecord& other);
    ~EventRecord();

    // Null, or a copy of the text.
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    std::int32_t type = kIgnore;
    Vector2f mousePosition;  // GUI coordinates, origin at the top left
    Vector2f delta;
    std::int32_t button = 0;
    std::int32_t modifiers = 0;
    float pressure = 0.0f;
    std::int32_t clickCount = 0;
    std::uint16_t character = 0;
    std::uint16_t keyCode = 0;

private:
    char* commandName = nullptr;
};
