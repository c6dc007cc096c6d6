#pragma once
// What the player loop asks of the input manager each frame: advancing the axes, the GUI's
// text-field state, the end-of-frame clearing and the mouse position. The default hooks forward to
// the input manager in the manager table; without one they do nothing and report no text input
// and the mouse at 0, 0. Tests install recording versions.

class InputPlayerLoopHooks
{
public:
    virtual ~InputPlayerLoopHooks() {}

    virtual void ProcessInput() {}
    virtual bool GetTextFieldInput() { return false; }
    virtual void ClearFrameState() {}
    virtual void ResetInputState() {}
    // Screen pixels, origin at the bottom left.
    virtual void GetMousePosition(float* x, float* y)
    {
        *x = 0.0f;
        *y = 0.0f;
    }
};

InputPlayerLoopHooks& GetInputPlayerLoopHooks();
// Null restores the default. The hooks are not owned.
void SetInputPlayerLoopHooks(InputPlayerLoopHooks* hooks);
// The default: the input manager's hooks (Runtime/Input/InputManager.cpp).
InputPlayerLoopHooks& GetInputManagerPlayerLoopHooks();
