/*
 * Turns scripted input text into a list of events and replays it by frame number. LoadFile reads a
 * file and hands its text to Parse, which parses line by line, sorts the events by frame and then
 * drops touches that break the began-to-ended order. PlayFrame walks the sorted list with m_Next,
 * which only moves forward until the next load, and passes each event to the target. Touches go
 * through m_Touches first, which supplies the list of all touches sent along with the changed one.
 */
#include "Platform/Shell/ScriptedInput.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace
{
const double kSecondsPerFrame = 1.0 / 60.0;

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Splits off the next field; false at the end of the line.
bool NextField(const std::string& line, std::size_t& position, std::string& field)
{
    while (position < line.size() && IsSeparator(line[position]))
        ++position;
    if (position >= line.size())
        return false;
    const std::size_t start = position;
    while (position < line.size() && !IsSeparator(line[position]))
        ++position;
    // position is left on the separator that ended the field, not past it. ParseLine counts on
    // this when it takes the rest of a line from position + 1.
    field = line.substr(start, position - start);
    return true;
}

bool ParseUnsigned(const std::string& field, std::uint64_t maximum, std::uint64_t& value)
{
    // strtoull would accept leading blanks and a sign, so only digits get through. Twenty digits
    // is the length of 2^64-1; a larger number of that length, such as 99999999999999999999, is
    // caught by errno below.
    if (field.empty() || field.size() > 20 || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(field.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

bool ParseCoordinate(const std::string& field, float& value)
{
    if (field.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(field.c_str(), &end);
    // The end check refuses trailing characters, as in "12px", and isfinite refuses "nan" and
    // "inf", which strtod reads as numbers. The limit applies to both signs.
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > 1e6)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool ParsePhase(const std::string& field, int& phase)
{
    // The index of the matching name becomes the phase, which other code compares with
    // kShellTouchBegan, kShellTouchEnded and kShellTouchCancelled, so the order here must agree
    // with those constants.
    static const char* const kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
    for (int i = 0; i < 5; ++i)
    {
        if (field == kNames[i])
        {
            phase = i;
            return true;
        }
    }
    return false;
}

bool ParseKey(const std::string& field, TextEntryKey& key)
{
    if (field == "return")
        key = kTextEntryReturn;
    else if (field == "backspace")
        key = kTextEntryBackspace;
    else if (field == "done")
        key = kTextEntryDone;
    else
        return false;
    return true;
}

bool IsFinishedPhase(int phase)
{
    return phase == kShellTouchEnded || phase == kShellTouchCancelled;
}

void ReportLine(const std::string& name, int line, const std::string& problem)
{
    ErrorString("Scripted input '" + name + "' line " + std::to_string(line) + ": " + problem);
}

// Parses one line that is neither blank nor a comment; the problem when it cannot.
bool ParseLine(const std::string& line, ScriptedInputEvent& event, std::string& problem)
{
    std::size_t position = 0;
    std::string field;
    std::uint64_t number = 0;
    // The result can be ignored because Parse passes only lines that hold some character other
    // than a separator.
    NextField(line, position, field);
    // The maximum is the largest 32-bit value, so the cast below loses nothing.
    if (!ParseUnsigned(field, 0xFFFFFFFFu, number))
    {
        problem = "expected a frame number, found '" + field + "'";
        return false;
    }
    event.frame = static_cast<std::uint32_t>(number);

    std::string command;
    if (!NextField(line, position, command))
    {
        problem = "expected touch, text, key, keydown or keyup after the frame number";
        return false;
    }
    if (command == "text")
    {
        event.kind = ScriptedInputEvent::kText;
        // The text is the rest of the line after one separator, spaces included.
        event.text = position < line.size() ? line.substr(position + 1) : std::string();
        if (event.text.empty())
        {
            problem = "text without characters";
            return false;
        }
        return true;
    }
    if (command == "key")
    {
        event.kind = ScriptedInputEvent::kKey;
        // The last NextField has to fail: a further field after the key name makes the line bad.
        if (!NextField(line, position, field) || !ParseKey(field, event.key) || NextField(line, position, field))
        {
            problem = "expected one key: return, backspace or done";
            return false;
        }
        return true;
    }
    if (command == "keydown" || command == "keyup")
    {
        event.kind = command == "keydown" ? ScriptedInputEvent::kKeyDown : ScriptedInputEvent::kKeyUp;
        // Key names may hold spaces ("left shift"): the name is the rest of the line.
        std::string name = position < line.size() ? line.substr(position + 1) : std::string();
        // Trailing blanks are cut so that they don't become part of the name, while blanks inside
        // it stay. For "left shift  " the last other character is at index 9 and the first 10
        // characters are kept.
        const std::size_t last = name.find_last_not_of(" \t");
        name = last == std::string::npos ? std::string() : name.substr(0, last + 1);
        event.keyCode = StringToKey(name);
        if (event.keyCode == 0)
        {
            problem = "unknown key name '" + name + "'";
            return false;
        }
        return true;
    }
    if (command != "touch")
    {
        problem = "unknown event '" + command + "'";
        return false;
    }

    event.kind = ScriptedInputEvent::kTouch;
    std::string id, phase, x, y, taps, extra;
    if (!NextField(line, position, id) || !NextField(line, position, phase) || !NextField(line, position, x) ||
        !NextField(line, position, y))
    {
        problem = "expected touch <id> <phase> <x> <y> [<taps>]";
        return false;
    }
    const bool hasTaps = NextField(line, position, taps);
    // The tap count is optional, so a fifth field is taken as taps and only a sixth is an error.
    if (NextField(line, position, extra))
    {
        problem = "unexpected '" + extra + "' after the touch";
        return false;
    }
    if (!ParseUnsigned(id, UINT64_MAX, event.touch.touchID))
    {
        problem = "bad touch id '" + id + "'";
        return false;
    }
    if (!ParsePhase(phase, event.touch.phase))
    {
        problem = "bad touch phase '" + phase + "' (began, moved, stationary, ended or cancelled)";
        return false;
    }
    if (!ParseCoordinate(x, event.touch.x) || !ParseCoordinate(y, event.touch.y))
    {
        problem = "bad touch position '" + x + " " + y + "'";
        return false;
    }
    event.touch.tapCount = 1;
    if (hasTaps)
    {
        if (!ParseUnsigned(taps, 1000000, number))
        {
            problem = "bad tap count '" + taps + "'";
            return false;
        }
        event.touch.tapCount = static_cast<int>(number);
    }
    return true;
}
}

bool ScriptedInput::LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    std::ostringstream contents;
    if (file)
        contents << file.rdbuf();
    if (!file || file.bad())
    {
        ErrorString("Could not read the scripted input file '" + path + "'");
        // A failed load leaves no events, so IsFinished is true and nothing from an earlier load
        // plays on. An empty file does not end up here: copying nothing sets the fail bit of
        // contents, not of file.
        m_Events.clear();
        m_Next = 0;
        m_Touches.Clear();
        return false;
    }
    Parse(contents.str(), path);
    return true;
}

// Works in two passes, since a touch can be checked against earlier ones only when all events are
// in frame order. A bad line costs just its own event, and the result is false if either pass
// dropped one.
bool ScriptedInput::Parse(const std::string& text, const std::string& name)
{
    m_Events.clear();
    m_Next = 0;
    m_Touches.Clear();
    bool allGood = true;

    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        // getline removes only the line feed, so the carriage return of a Windows line ending is
        // dropped here; otherwise it would stick to the last field or to typed text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptedInputEvent event;
        event.line = lineNumber;
        std::string problem;
        if (!ParseLine(line, event, problem))
        {
            ReportLine(name, lineNumber, problem);
            allGood = false;
            continue;
        }
        m_Events.push_back(event);
    }
    // The sort must be stable to keep file order within a frame, so that a touch can begin and end
    // in the same one.
    std::stable_sort(m_Events.begin(), m_Events.end(),
                     [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });

    // A touch must begin before it moves or ends, and cannot begin twice.
    std::set<std::uint64_t> down;
    std::vector<ScriptedInputEvent> kept;
    kept.reserve(m_Events.size());
    for (const ScriptedInputEvent& event : m_Events)
    {
        if (event.kind == ScriptedInputEvent::kTouch)
        {
            const std::uint64_t id = event.touch.touchID;
            const bool isDown = down.count(id) != 0;
            // A began needs the finger to be up, and the other phases need it down. A skipped
            // event leaves down unchanged: after a second began for touch 1, the first still holds
            // and a later ended is accepted. A touch that never ends is not reported.
            if (event.touch.phase == kShellTouchBegan ? isDown : !isDown)
            {
                ReportLine(name, event.line,
                           "touch " + std::to_string(id) + (isDown ? " is already down" : " is not down"));
                allGood = false;
                continue;
            }
            if (event.touch.phase == kShellTouchBegan)
                down.insert(id);
            else if (IsFinishedPhase(event.touch.phase))
                down.erase(id);
        }
        kept.push_back(event);
    }
    m_Events.swap(kept);
    return allGood;
}

void ScriptedInputTarget::KeyState(int keyCode, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, down);
}

void ScriptedInput::PlayFrame(std::uint32_t frame, ScriptedInputTarget& target)
{
    // Events of frames that were passed over are caught up on: if the calls go from frame 7 to
    // frame 10, those of 8 and 9 are delivered at 10, in order.
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame)
    {
        // m_Next moves on before the delivery, so an event is not repeated. The reference points
        // into m_Events, so the target must not load or parse new text into this object during the
        // call.
        const ScriptedInputEvent& event = m_Events[m_Next++];
        switch (event.kind)
        {
            case ScriptedInputEvent::kTouch:
            {
                std::vector<ShellTouch> all;
                const ShellTouch& scripted = event.touch;
                // The time stamp comes from the event's own frame, not the one being played: a
                // touch scripted for frame 30 gets 0.5 s even when delivered late.
                const ShellTouch touch = m_Touches.Report(scripted.touchID, scripted.phase, scripted.x, scripted.y,
                                                          event.frame * kSecondsPerFrame, scripted.tapCount, all);
                target.TouchEvent(&touch, 1, all.data(), all.size());
                break;
            }
            case ScriptedInputEvent::kText:
                target.TypeText(event.text);
                break;
            case ScriptedInputEvent::kKey:
                target.PressKey(event.key);
                break;
            case ScriptedInputEvent::kKeyDown:
            case ScriptedInputEvent::kKeyUp:
                target.KeyState(event.keyCode, event.kind == ScriptedInputEvent::kKeyDown);
                break;
        }
    }
}
