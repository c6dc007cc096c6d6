/*
 * Keeps key, mouse and joystick state and turns it into named axis values once per step. Setters
 * such as SetKeyState fill the state, ProcessInput lets each axis compute its value from it, and
 * queries by name search the axis list. ClearFrameState belongs at the end of a step, because it
 * wipes the press bits and deltas that axes and queries read. Keys are numbers in memory but names
 * in the settings, so default axes and serialization share one pair of lookup tables. Two adapters
 * connect the player loop and mouse emulation to the manager currently in the table.
 */
#include "Runtime/Input/InputManager.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputPlayerLoopHooks.h"
#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Misc/SettingsFieldFlags.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/Word.h"

namespace
{
struct KeyNameTables
{
    std::map<int, std::string> nameByKey;
    std::map<std::string, int> keyByName;
};

// Numbers the names consecutively from firstKey, so a name's place in the list decides its code:
// inserting one in the middle shifts all those after it. With firstKey 271, "enter" is 271 and
// "up", two places later, is 273.
void AddKeyNames(std::map<int, std::string>& names, int firstKey, std::initializer_list<const char*> list)
{
    int key = firstKey;
    for (const char* name : list)
        names[key++] = name;
}

KeyNameTables BuildKeyNameTables()
{
    KeyNameTables tables;
    std::map<int, std::string>& names = tables.nameByKey;
    AddKeyNames(names, 8, {"backspace", "tab"});
    AddKeyNames(names, 12, {"clear", "return"});
    AddKeyNames(names, 19, {"pause"});
    AddKeyNames(names, 27, {"escape"});
    AddKeyNames(names, 32, {"space", "!", "\"", "#", "$"});
    // Starts at 38 because the run before it ends at 36 with "$"; code 37 gets no name, and
    // KeyToString returns an empty string for it.
    AddKeyNames(names, 38, {"&", "'", "(", ")", "*", "+", ",", "-", ".", "/"});
    for (int digit = 0; digit <= 9; ++digit)
        names[48 + digit] = std::string(1, static_cast<char>('0' + digit));
    AddKeyNames(names, 58, {":", ";", "<", "=", ">", "?", "@"});
    AddKeyNames(names, 91, {"[", "\\", "]", "^", "_", "`"});
    for (int letter = 0; letter < 26; ++letter)
        names[97 + letter] = std::string(1, static_cast<char>('a' + letter));
    names[127] = "delete";
    for (int world = 0; world <= 95; ++world)
        names[160 + world] = FormatString("world %d", world);
    for (int digit = 0; digit <= 9; ++digit)
        names[256 + digit] = FormatString("[%d]", digit);
    AddKeyNames(names, 266, {"[.]", "[/]", "[*]", "[-]", "[+]"});
    AddKeyNames(names, 271, {"enter", "equals", "up", "down", "right", "left", "insert", "home", "end", "page up",
                             "page down"});
    // The offset is 281 because function starts at 1: f1 is 282, right after "page down" at 281,
    // and f15 is 296.
    for (int function = 1; function <= 15; ++function)
        names[281 + function] = FormatString("f%d", function);
    AddKeyNames(names, 300, {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                             "left ctrl", "right alt", "left alt", "right cmd", "left cmd", "left super",
                             "right super", "alt gr", "compose", "help", "print screen", "sys req", "break", "menu",
                             "power", "euro", "undo"});
    for (int button = 0; button <= 6; ++button)
        names[kMouseButtonKeyCode + button] = FormatString("mouse %d", button);
    for (int button = 0; button < 20; ++button)
        names[kJoystickButtonKeyCode + button] = FormatString("joystick button %d", button);
    // Each joystick has a block of 20 codes after the block for any joystick at 330 to 349.
    // Joystick 1 button 0 is 330 + 20 + 0 = 350, and joystick 9 button 19 is 330 + 180 + 19 = 529,
    // the last code below kKeyCodeCount.
    for (int joystick = 1; joystick <= 9; ++joystick)
        for (int button = 0; button < 20; ++button)
            names[kJoystickButtonKeyCode + 20 * joystick + button] =
                FormatString("joystick %d button %d", joystick, button);

    // The reverse table is derived from the finished forward table, so the two agree. insert keeps
    // an existing entry, so if two codes ever shared a name, the lower code would win.
    for (std::map<int, std::string>::const_iterator it = names.begin(); it != names.end(); ++it)
        tables.keyByName.insert(std::make_pair(it->second, it->first));
    return tables;
}

const KeyNameTables& KeyNames()
{
    // Built on the first call and constant afterwards, so lookups work in whatever order other
    // code starts up.
    static const KeyNameTables tables = BuildKeyNameTables();
    return tables;
}

// Guards the bit sets, which hold exactly kKeyCodeCount bits. Code 0 passes as well.
bool IsValidKey(int key)
{
    return key >= 0 && key < kKeyCodeCount;
}

// A dead zone of 1 or more (or NaN) would divide by zero in the joystick response.
float ClampDeadZone(float dead)
{
    // Written as a negated test so that NaN, which fails every comparison, ends up at 0 together
    // with the negative values.
    if (!(dead >= 0.0f))
        return 0.0f;
    // The largest float below 1 keeps the divisor 1 - dead above zero.
    if (dead >= 1.0f)
        return std::nextafter(1.0f, 0.0f);
    return dead;
}

// One row of the default axis table. Buttons are key names here and become codes in
// MakeDefaultInputAxes; type holds the number of an InputAxis::Type.
struct DefaultAxis
{
    const char* name;
    int type;
    const char* buttons[4];  // positive, negative, alt positive, alt negative
    int axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// Several names appear twice, once for keys or mouse and once for a joystick; the queries by name
// combine them. A sensitivity of 3 takes a third of a second to go from 0 to 1, while 1000 gets
// there in a single step of a millisecond or more, which makes the Fire and Jump axes act as
// switches.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, {"right", "left", "d", "a"}, 0, 3, 0.001f, 3, true, false},
    {"Vertical", 0, {"up", "down", "w", "s"}, 0, 3, 0.001f, 3, true, false},
    {"Fire1", 0, {"left ctrl", "", "mouse 0", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", 0, {"left alt", "", "mouse 1", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", 0, {"left cmd", "", "mouse 2", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Jump", 0, {"space", "", "", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Mouse X", 1, {"", "", "", ""}, 0, 0, 0, 0.1f, false, false},
    {"Mouse Y", 1, {"", "", "", ""}, 1, 0, 0, 0.1f, false, false},
    {"Mouse ScrollWheel", 1, {"", "", "", ""}, 2, 0, 0, 0.1f, false, false},
    {"Window Shake X", 3, {"", "", "", ""}, 0, 0, 0, 0.1f, false, false},
    {"Window Shake Y", 3, {"", "", "", ""}, 1, 0, 0, 0.1f, false, false},
    {"Horizontal", 2, {"", "", "", ""}, 0, 0, 0.19f, 1, false, false},
    {"Vertical", 2, {"", "", "", ""}, 1, 0, 0.19f, 1, false, true},
    {"Fire1", 0, {"joystick button 0", "", "", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire2", 0, {"joystick button 1", "", "", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Fire3", 0, {"joystick button 2", "", "", ""}, 0, 1000, 0.001f, 1000, false, false},
    {"Jump", 0, {"joystick button 3", "", "", ""}, 0, 1000, 0.001f, 1000, false, false},
};

// The player loop's input step, answered by the input manager when the table has one.
class InputManagerPlayerLoopHooks : public InputPlayerLoopHooks
{
public:
    void ProcessInput() override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ProcessInput();
    }
    bool GetTextFieldInput() override
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetTextFieldInput();
    }
    void ClearFrameState() override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ClearFrameState();
    }
    void ResetInputState() override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->ResetInputState();
    }
    void GetMousePosition(float* x, float* y) override
    {
        InputManager* input = GetInputManagerPtr();
        // The outputs are written even without a manager, so the caller always gets defined
        // values.
        const Vector3f position = input != nullptr ? input->GetMousePosition() : Vector3f(0.0f, 0.0f, 0.0f);
        *x = position.x;
        *y = position.y;
    }
};

// Mouse emulation writes the mouse buttons, position and delta into the input manager in the
// table; without one it keeps them on its own.
class InputManagerMouseEmulationInput : public MouseEmulationInput
{
public:
    void SetKeyState(int key, bool down) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(key, down);
        else
            MouseEmulationInput::SetKeyState(key, down);
    }
    bool GetKey(int key) const override
    {
        InputManager* input = GetInputManagerPtr();
        // The fallback calls name the base class explicitly; an unqualified call would dispatch
        // back to this override and recurse.
        return input != nullptr ? input->GetKey(key) : MouseEmulationInput::GetKey(key);
    }
    Vector2f GetMousePosition() const override
    {
        InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return MouseEmulationInput::GetMousePosition();
        const Vector3f position = input->GetMousePosition();
        return Vector2f(position.x, position.y);
    }
    void SetMousePosition(const Vector2f& position) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetMousePosition(position.x, position.y);
        else
            MouseEmulationInput::SetMousePosition(position);
    }
    Vector3f GetMouseDelta() const override
    {
        InputManager* input = GetInputManagerPtr();
        if (input == nullptr)
            return MouseEmulationInput::GetMouseDelta();
        // Index 2 is the scroll wheel, carried in z.
        return Vector3f(input->GetMouseDelta(0), input->GetMouseDelta(1), input->GetMouseDelta(2));
    }
    void SetMouseDelta(const Vector3f& delta) override
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetMouseDelta(delta.x, delta.y, delta.z);
        else
            MouseEmulationInput::SetMouseDelta(delta);
    }
};
InputManagerMouseEmulationInput gMouseEmulationInput;
}

// The lookup uses find, so asking about an unknown code doesn't add an entry.
std::string KeyToString(int key)
{
    const std::map<int, std::string>& names = KeyNames().nameByKey;
    std::map<int, std::string>::const_iterator found = names.find(key);
    return found != names.end() ? found->second : std::string();
}

int StringToKey(const std::string& name)
{
    const std::map<std::string, int>& keys = KeyNames().keyByName;
    std::map<std::string, int>::const_iterator found = keys.find(name);
    return found != keys.end() ? found->second : 0;
}

InputPlayerLoopHooks& GetInputManagerPlayerLoopHooks()
{
    // A function-local static, so the hooks exist from the first request until the program ends
    // and callers may keep the reference.
    static InputManagerPlayerLoopHooks hooks;
    return hooks;
}

// ---------------------------------------------------------------------------------------------
// InputAxis

void InputAxis::ApplyGravity(float deltaTime)
{
    // Moves value towards 0 by gravity units per second and stops there instead of crossing over.
    // With gravity 3 and a step of 0.02 s the fall is 0.06: 0.5 becomes 0.44, and 0.05 becomes 0.
    const float fall = deltaTime * gravity;
    if (value > 0.0f)
        value = std::max(value - fall, 0.0f);
    else if (value < 0.0f)
        value = std::min(value + fall, 0.0f);
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored values are already negated for an inverted axis, and key axes continue from the
    // previous value. Undoing the negation first lets the code below work in plain directions: a
    // stored -0.4 becomes 0.4, advances, and is negated again at the end. Dropping either negation
    // would flip the sign on every step.
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }

    switch (type)
    {
    case kKeyOrMouseButton:
    {
        // GetKey also reports a key that was pressed and released within the same frame, so a
        // quick tap still moves the axis for one step.
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        if (positive && negative)
        {
            // With both directions held, only the raw value drops to 0. The smoothed value stays
            // where it was, since gravity isn't applied in this branch.
            rawValue = 0.0f;
        }
        else if (positive)
        {
            rawValue = 1.0f;
            // Snapping uses up the whole step: an axis at -0.6 goes to 0 now and starts to rise on
            // the next step.
            if (snap && value < 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value += deltaTime * sensitivity;
                // Without snap, a value still on the opposite side also gets the pull of gravity,
                // so reversing is faster than building up. With sensitivity and gravity both 3 and
                // a step of 0.02 s, -0.5 goes to -0.44 and then to -0.38.
                if (value < 0.0f)
                    value += deltaTime * gravity;
                value = std::min(value, 1.0f);
            }
        }
        else if (negative)
        {
            rawValue = -1.0f;
            // Mirror image of the positive case; a change to one side's response is needed on the
            // other too.
            if (snap && value > 0.0f)
            {
                value = 0.0f;
            }
            else
            {
                value -= deltaTime * sensitivity;
                if (value > 0.0f)
                    value -= deltaTime * gravity;
                value = std::max(value, -1.0f);
            }
        }
        else
        {
            rawValue = 0.0f;
            ApplyGravity(deltaTime);
        }
        break;
    }
    case kMouseMovement:
        rawValue = input.GetMouseDelta(axis == 0 ? 0 : axis == 1 ? 1 : 2);
        // No deltaTime here: the delta is already the movement of this frame, and scaling it by
        // time would make it depend on the frame rate.
        value = rawValue * sensitivity;
        break;
    case kJoystickAxis:
    {
        rawValue = input.GetJoystickAxis(joyNum, axis);
        // Sensitivity is applied before the limits and the dead zone, so dead is measured against
        // the scaled value, not the raw position.
        const float scaled = rawValue * sensitivity;
        if (scaled > 1.0f)
            value = 1.0f;
        else if (scaled < -1.0f)
            value = -1.0f;
        else if (std::fabs(scaled) < dead)
            value = 0.0f;
        else if (scaled > 0.0f)
            value = (scaled - dead) / (1.0f - dead);
        else
            value = -((-scaled - dead) / (1.0f - dead));
        break;
    }
    case kWindowMovement:
        rawValue = input.GetWindowDelta(axis == 0 ? 0 : 1);
        value = rawValue * sensitivity;
        break;
    // type can be read from the settings as any integer. An unknown one leaves both values
    // unchanged, as the two negations cancel out.
    default:
        break;
    }

    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // The same function reads and writes, so the order of the calls below is the order of the
    // stored fields, and the field name strings are part of the format.
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");

    // Buttons are stored by key name.
    int* const buttons[4] = {&negativeButton, &positiveButton, &altNegativeButton, &altPositiveButton};
    // The three arrays run in parallel: index i must mean the same button in each of them.
    const char* const buttonFields[4] = {"negativeButton", "positiveButton", "altNegativeButton", "altPositiveButton"};
    const TransferMetaFlags buttonFlags[4] = {kSettingsFieldMask, kSettingsFieldMask, kNoTransferFlags,
                                              kNoTransferFlags};
    for (int i = 0; i < 4; ++i)
    {
        // When writing, this is the name to store. When reading, the transferred name is turned
        // back into a code, and a name missing from the tables becomes 0.
        std::string name = KeyToString(*buttons[i]);
        transfer.Transfer(name, buttonFields[i], buttonFlags[i]);
        if (transfer.IsReading())
            *buttons[i] = StringToKey(name);
    }

    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kSettingsFieldMask);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kSettingsFieldMask);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");

    // Only values that come in need the clamp; Update divides by 1 - dead.
    if (transfer.IsReading())
        dead = ClampDeadZone(dead);
}

// ---------------------------------------------------------------------------------------------
// InputManager

InputManager::InputManager(BaseAllocator* allocator)
    : GlobalGameManager(allocator)
    , m_MouseDelta()
    , m_MousePosition()
    , m_WindowDelta()
    , m_JoystickPos()
    , m_TextFieldCursorPos()
    , m_TextFieldInput(false)
    , m_ShouldQuit(false)
{
    // The bit sets get their size here, before any key can be tested or set; every valid code
    // needs a bit in all three.
    m_CurrentKeyState.Reset(kKeyCodeCount);
    m_ThisFrameKeyDown.Reset(kKeyCodeCount);
    m_ThisFrameKeyUp.Reset(kKeyCodeCount);
    // Builds the name tables during construction; MakeDefaultInputAxes looks up its key codes in
    // them.
    KeyNames();
    MakeDefaultInputAxes();
}

InputManager::~InputManager() {}

void InputManager::InitializeClass()
{
    // The adapter is a global without state of its own for the manager, so one instance serves
    // whichever manager is in the table.
    SetMouseEmulationInput(&gMouseEmulationInput);
}

void InputManager::CleanupClass()
{
    SetMouseEmulationInput(nullptr);
}

void InputManager::CheckConsistency()
{
    ResetInputState();
}

void InputManager::Reset()
{
    // MakeDefaultInputAxes appends, so without this clear a reset would leave the old axes in
    // front of the defaults. Key, mouse and joystick state is not touched.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultInputAxes();
}

void InputManager::MakeDefaultInputAxes()
{
    for (const DefaultAxis& source : kDefaultAxes)
    {
        InputAxis axis(source.name);
        axis.type = source.type;
        axis.positiveButton = StringToKey(source.buttons[0]);
        axis.negativeButton = StringToKey(source.buttons[1]);
        axis.altPositiveButton = StringToKey(source.buttons[2]);
        axis.altNegativeButton = StringToKey(source.buttons[3]);
        axis.axis = source.axis;
        axis.gravity = source.gravity;
        axis.dead = source.dead;
        axis.sensitivity = source.sensitivity;
        axis.snap = source.snap;
        axis.invert = source.invert;
        m_Axes.push_back(axis);
    }
}

void InputManager::ProcessInput()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    // Without a time manager the step is 0 seconds: key axes stop ramping, though snapping still
    // works, while mouse, joystick and window axes update as usual because they don't use time.
    const float deltaTime = timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick positions, the mouse position and the computed axis values survive into the
// next frame. Calling this before ProcessInput would hide quick taps and mouse movement from the
// axes.
void InputManager::ClearFrameState()
{
    m_ThisFrameKeyDown.Reset(kKeyCodeCount);
    m_ThisFrameKeyUp.Reset(kKeyCodeCount);
    m_MouseDelta[0] = m_MouseDelta[1] = m_MouseDelta[2] = 0.0f;
    m_WindowDelta[0] = m_WindowDelta[1] = 0.0f;
    m_InputString.clear();
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    // Held keys are dropped without setting their release bits, so GetKeyUp doesn't report them. A
    // later SetKeyState(key, true) counts as a new press, even if the key was down all along.
    m_CurrentKeyState.Reset(kKeyCodeCount);
    m_ThisFrameKeyDown.Reset(kKeyCodeCount);
    m_ThisFrameKeyUp.Reset(kKeyCodeCount);
    for (float(&joystick)[kJoystickAxisCount] : m_JoystickPos)
        for (float& position : joystick)
            position = 0.0f;
    m_MouseDelta[0] = m_MouseDelta[1] = m_MouseDelta[2] = 0.0f;
    m_WindowDelta[0] = m_WindowDelta[1] = 0.0f;
}

void InputManager::SetKeyState(int key, bool down)
{
    if (!IsValidKey(key))
        return;
    // The old state must be read before Assign overwrites it, since press and release are found by
    // comparing the two. Repeated downs set no new press bit. A press and release in one frame set
    // both bits and leave the key up, yet GetKey stays true until ClearFrameState.
    const bool held = m_CurrentKeyState.Test(key);
    if (down && !held)
        m_ThisFrameKeyDown.Set(key);
    if (!down && held)
        m_ThisFrameKeyUp.Set(key);
    m_CurrentKeyState.Assign(key, down);
}

bool InputManager::GetKey(int key) const
{
    return IsValidKey(key) && (m_CurrentKeyState.Test(key) || m_ThisFrameKeyDown.Test(key));
}

bool InputManager::GetKeyDown(int key) const
{
    return IsValidKey(key) && m_ThisFrameKeyDown.Test(key);
}

bool InputManager::GetKeyUp(int key) const
{
    return IsValidKey(key) && m_ThisFrameKeyUp.Test(key);
}

// Any axis of that name can answer, whatever its type. With the defaults, "Fire1" is down for left
// ctrl, mouse 0 or joystick button 0.
bool InputManager::GetButton(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name && (GetKey(axis.positiveButton) || GetKey(axis.negativeButton) ||
                                    GetKey(axis.altPositiveButton) || GetKey(axis.altNegativeButton)))
            return true;
    }
    return false;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        // Unlike GetButton, this considers only axes of the key type.
        if (axis.m_Name == name && axis.type == InputAxis::kKeyOrMouseButton &&
            (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
             GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton)))
            return true;
    }
    return false;
}

float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // The comparison is by magnitude but the signed value is returned: 0.5 and -0.8 give -0.8.
        // It is strict, so on a tie such as 0.5 and -0.5 the axis earlier in the list wins.
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    }
    return result;
}

bool InputManager::HasAxis(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.m_Name == name)
            return true;
    }
    return false;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        // Picks like GetAxis, but key axes contribute their unsmoothed -1, 0 or 1.
        if (axis.m_Name == name && std::fabs(axis.GetValueRaw()) > std::fabs(result))
            result = axis.GetValueRaw();
    }
    return result;
}

// Tests whole words instead of single codes. Mouse and joystick buttons share the bit set, so they
// count as keys here.
bool InputManager::GetAnyKeyDown() const
{
    const std::uint32_t* words = m_ThisFrameKeyDown.GetWords();
    for (std::uint32_t i = 0; i < m_ThisFrameKeyDown.GetWordCount(); ++i)
    {
        if (words[i] != 0)
            return true;
    }
    return false;
}

float InputManager::GetJoystickAxis(int joystick, int axis) const
{
    // axis and joyNum come straight from the settings, so this check is what keeps Update inside
    // the array.
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickPos[joystick][axis];
}

void InputManager::SetJoystickAxis(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickPos[joystick][axis] = value;
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

// Replaces the delta instead of adding to it, so of several calls in one frame the last one
// counts.
void InputManager::SetMouseDelta(float x, float y, float wheel)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = wheel;
}

void InputManager::GetTextFieldCursorPos(float* x, float* y) const
{
    *x = m_TextFieldCursorPos[0];
    *y = m_TextFieldCursorPos[1];
}

void InputManager::SetTextFieldCursorPos(float x, float y)
{
    m_TextFieldCursorPos[0] = x;
    m_TextFieldCursorPos[1] = y;
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromTable(ManagerTable::kInputManager));
}

// Only for callers that know a manager is in the table; others should use GetInputManagerPtr and
// test for null.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Beyond the base class data only the axes are stored; key, mouse and joystick state lasts
    // only as long as the object.
    transfer.Transfer(m_Axes, "m_Axes", kSettingsFieldMask);
}

IMPLEMENT_CLASS_HAS_INIT(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)
