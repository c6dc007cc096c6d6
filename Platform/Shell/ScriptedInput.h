#pragma once
// Scripted input: touches and keyboard input for headless runs, read from a text file and played
// back by frame number, so that a run sees the same events every time.
//
// File format (UTF-8 text, one event per line; blank lines and lines starting with '#' are
// skipped; fields are separated by spaces or tabs):
//
//   <frame> touch <id> <phase> <x> <y> [<taps>]
//   <frame> text <characters up to the end of the line>
//   <frame> key return|backspace|done
//   <frame> keydown|keyup <key name>
//
// <frame> is the number of the frame, counting from 0, before whose player-loop step the event is
// delivered. A touch's <id> (0 .. 2^64-1) names one finger from its "began" to its "ended" or
// "cancelled"; <phase> is began, moved, stationary, ended or cancelled; <x> <y> are window points
// from the top left in portrait; <taps> defaults to 1. The previous position of a touch is its last
// scripted one and its time stamp is frame / 60 seconds. "text" types the rest of the line after one
// separator (use it for spaces too); "key done" presses the keyboard toolbar's Done button.
// "keydown" and "keyup" press and release a key of the input manager, named as scripts name it
// ("a", "space", "left shift", "up"); the name is the rest of the line after one separator.
// Events of one frame are delivered in file order; lines of several frames may be interleaved.
//
// A line that does not follow the format is logged as an error naming the file and the line, and
// skipped; the rest of the file still plays.

#include "Platform/Shell/ShellInput.h"
#include "Platform/Shell/TextEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptedInputEvent
{
    enum Kind
    {
        kTouch,
        kText,
        kKey,
        kKeyDown,
        kKeyUp,
    };

    std::uint32_t frame = 0;
    Kind kind = kTouch;
    ShellTouch touch;  // kTouch: id, phase, x, y, taps
    std::string text;  // kText
    TextEntryKey key = kTextEntryReturn;  // kKey
    int keyCode = 0;   // kKeyDown, kKeyUp: the input manager's code of the named key
    int line = 0;      // in the file, from 1
};

// Where played events go. Text and keys go to the shell's text entry unless overridden.
class ScriptedInputTarget
{
public:
    virtual ~ScriptedInputTarget() {}
    // One touch event: the touch it changed and every touch still down (the changed one included).
    virtual void TouchEvent(const ShellTouch* touches, std::size_t touchCount, const ShellTouch* allTouches,
                            std::size_t allTouchCount) = 0;
    virtual void TypeText(const std::string& text) { ShellTextEntryType(text); }
    virtual void PressKey(TextEntryKey key) { ShellTextEntryPressKey(key); }
    // A key of the input manager goes down or up (its code, see the input manager's key names);
    // the default tells the input manager, when there is one.
    virtual void KeyState(int keyCode, bool down);
};

class ScriptedInput
{
public:
    // False, with an error naming the file, only when it cannot be read; lines that do not follow
    // the format are logged and skipped as Parse does.
    bool LoadFile(const std::string& path);
    // Replaces the events with the text's; false when a line was skipped. name is used in errors.
    bool Parse(const std::string& text, const std::string& name);
    // By frame, file order within a frame.
    const std::vector<ScriptedInputEvent>& GetEvents() const { return m_Events; }

    // Delivers every event not yet delivered whose frame is at most this one.
    void PlayFrame(std::uint32_t frame, ScriptedInputTarget& target);
    // True when every event has been delivered.
    bool IsFinished() const { return m_Next >= m_Events.size(); }

private:
    std::vector<ScriptedInputEvent> m_Events;
    std::size_t m_Next = 0;
    ShellTouchTracker m_Touches;
};
