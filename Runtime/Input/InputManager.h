#pragma once
// InputManager: the state of every key and mouse button by key code, the mouse, the joysticks, the
// typed text of the frame, and the game's named virtual axes (smoothed key axes, mouse, joystick
// and window axes) advanced once per player-loop step. It also holds the scripts' quit request.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/BitSet.h"

class InputManager;

enum
{
    // Key codes 0..529; 0 is no key.
    kKeyCodeCount = 530,
    kMouseButtonKeyCode = 323,
    kJoystickButtonKeyCode = 330,
    kJoystickCount = 10,
    kJoystickAxisCount = 20,
};

// One named virtual axis.
class InputAxis
{
public:
    enum Type { kKeyOrMouseButton = 0, kMouseMovement = 1, kJoystickAxis = 2, kWindowMovement = 3 };

    InputAxis() {}
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() {}

    // Advances the axis by one step of deltaTime seconds from the manager's state.
    virtual void Update(const InputManager& input, float deltaTime);

    const std::string& GetName() const { return m_Name; }
    float GetValue() const { return value; }
    // The raw value of a key axis; the value of the other types.
    float GetValueRaw() const { return type == kKeyOrMouseButton ? rawValue : value; }
    // The serialized form; reading keeps the dead zone inside [0, 1).
    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kKeyOrMouseButton;
    // Both stored already negated when invert is set.
    float value = 0.0f;
    float rawValue = 0.0f;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void ApplyGravity(float deltaTime);
};

class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager, 13)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit InputManager(BaseAllocator* allocator);
    ~InputManager() override;

    // Calls ResetInputState.
    void CheckConsistency() override;
    // The default axes; empties the composition string.
    void Reset() override;

    // Class init and cleanup: mouse emulation writes into the input manager meanwhile.
    static void InitializeClass();
    static void CleanupClass();

    void MakeDefaultInputAxes();
    // Advances every axis, in list order, by the time manager's delta time.
    void ProcessInput();
    // End of a step: clears the went-down and went-up bits, the mouse and window deltas and the
    // typed text.
    void ClearFrameState();
    // Zeroes every axis, key and joystick value and the deltas.
    void ResetInputState();

    // Codes outside 0..529 are ignored.
    void SetKeyState(int key, bool down);
    // Held, or went down this frame; false for codes outside 0..529.
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    // Of the axes with that name, the value of largest magnitude; 0 when none.
    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    // Whether the settings hold an axis of that name: one they lack reads 0 without a word.
    bool HasAxis(const std::string& name) const;
    bool GetAnyKeyDown() const;
    // 0 when either index is out of range.
    float GetJoystickAxis(int joystick, int axis) const;
    void SetJoystickAxis(int joystick, int axis, float value);

    Vector3f GetMousePosition() const { return Vector3f(m_MousePosition[0], m_MousePosition[1], 0.0f); }
    void SetMousePosition(float x, float y);
    // x, y and scroll wheel (index 0..2) of the current frame; 0 for another index.
    float GetMouseDelta(int index) const { return index >= 0 && index < 3 ? m_MouseDelta[index] : 0.0f; }
    void SetMouseDelta(float x, float y, float wheel);
    // x and y (index 0..1); zero on this platform.
    float GetWindowDelta(int index) const { return index >= 0 && index < 2 ? m_WindowDelta[index] : 0.0f; }

    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    void GetTextFieldCursorPos(float* x, float* y) const;
    void SetTextFieldCursorPos(float x, float y);
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    const std::string& GetInputString() const { return m_InputString; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

private:
    std::vector<InputAxis> m_Axes;
    BitSet m_CurrentKeyState;
    BitSet m_ThisFrameKeyDown;
    BitSet m_ThisFrameKeyUp;
    float m_MouseDelta[3];
    float m_MousePosition[2];
    float m_WindowDelta[2];
    float m_JoystickPos[kJoystickCount][kJoystickAxisCount];
    std::string m_InputString;
    std::string m_CompositionString;
    float m_TextFieldCursorPos[2];
    bool m_TextFieldInput;
    bool m_ShouldQuit;
};

// The name of a key code, "" when it has none.
std::string KeyToString(int key);
// The code of a key name (exact match), 0 when none.
int StringToKey(const std::string& name);

// Manager-table entry 1, or null.
InputManager* GetInputManagerPtr();
InputManager& GetInputManager();

DECLARE_REGISTER_CLASS(InputManager);
