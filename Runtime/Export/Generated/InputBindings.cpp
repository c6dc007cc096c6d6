// Internal calls of VemtaEngine.Input: keys, mouse buttons, axes, buttons and touches, read from
// the input manager's key sets and the touch table.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// Polls input for scripts: a query arrives from managed code, is checked, and is answered at once
// from native state; no state is kept here. Key and mouse queries share a path, where CheckedKey
// or MouseButton bounds the code and TestKey then reads the set that KeySet names. Axis and button
// queries turn the managed name into a native string and ask the input manager. Touch queries go
// to the touch table instead. Without an input manager, the queries that need one answer false or
// zero.
enum KeySet
{
    kHeld,
    kWentDown,
    kWentUp,
};

// Hands the key on without a range test, so a caller must first have brought it within 0 to
// kKeyCodeCount - 1, as CheckedKey and MouseButton do.
bool TestKey(int key, KeySet set)
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return false;
    switch (set)
    {
    case kHeld: return input->GetKey(key);
    case kWentDown: return input->GetKeyDown(key);
    // Stands for kWentUp; an enumerator added to KeySet without its own case would end up here and
    // be answered as a key release.
    default: return input->GetKeyUp(key);
    }
}

// Code 0 is no key; other codes outside the key sets are refused.
MonoBoolean CheckedKey(int key, KeySet set)
{
    // Zero would pass the range test below, so without this line it would be looked up like a real
    // key.
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
    {
        RaiseVemtaException("Invalid KeyCode enum.");
        return false;
    }
    return TestKey(key, set);
}

// Mouse button b is key 323 + b; buttons whose code lies outside the key sets are up.
MonoBoolean MouseButton(int button, KeySet set)
{
    // The sum is made in 64 bits because button comes unchecked from the script: 323 + 2147483647
    // is 2147483970, which overflows an int. Button 0 gives 323 and button 1 gives 324.
    const std::int64_t key = static_cast<std::int64_t>(kMouseButtonKeyCode) + button;
    if (key < 0 || key >= kKeyCodeCount)
        return false;
    // Narrowing back to int loses nothing, since the key now lies below kKeyCodeCount.
    return TestKey(static_cast<int>(key), set);
}

MonoBoolean Input_CUSTOM_GetKeyInt(int key)
{
    return CheckedKey(key, kHeld);
}

MonoBoolean Input_CUSTOM_GetKeyDownInt(int key)
{
    return CheckedKey(key, kWentDown);
}

MonoBoolean Input_CUSTOM_GetKeyUpInt(int key)
{
    return CheckedKey(key, kWentUp);
}

// Unlike GetKeyInt, a button number that is too large gives false and raises nothing.
MonoBoolean Input_CUSTOM_GetMouseButton(int button)
{
    return MouseButton(button, kHeld);
}

MonoBoolean Input_CUSTOM_GetMouseButtonDown(int button)
{
    return MouseButton(button, kWentDown);
}

MonoBoolean Input_CUSTOM_GetMouseButtonUp(int button)
{
    return MouseButton(button, kWentUp);
}

MonoBoolean Input_Get_Custom_PropAnyKeyDown()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetAnyKeyDown();
}

Vector3f Input_Get_Custom_PropMousePosition()
{
    const InputManager* input = GetInputManagerPtr();
    // Without a manager the answer is the zero vector, which a script can't tell from a real
    // position at the origin.
    return input != nullptr ? input->GetMousePosition() : Vector3f::zero;
}

float Input_CUSTOM_GetAxis(MonoString* name)
{
    const InputManager* input = GetInputManagerPtr();
    // The name is converted only once a manager is known to exist; otherwise the axis reads as 0.
    return input != nullptr ? input->GetAxis(StringFromScripting(name)) : 0.0f;
}

float Input_CUSTOM_GetAxisRaw(MonoString* name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetAxisRaw(StringFromScripting(name)) : 0.0f;
}

MonoBoolean Input_CUSTOM_HasAxis(MonoString* name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->HasAxis(StringFromScripting(name));
}

MonoBoolean Input_CUSTOM_GetButton(MonoString* name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButton(StringFromScripting(name));
}

MonoBoolean Input_CUSTOM_GetButtonDown(MonoString* name)
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetButtonDown(StringFromScripting(name));
}

int Input_Get_Custom_PropTouchCount()
{
    return static_cast<int>(GetActiveTouchCount());
}

Touch Input_CUSTOM_GetTouch(int index)
{
    // Zeroed first, so that the refusal path below returns a defined value.
    Touch touch = {};
    // The sign is tested before the cast, which would turn -1 into 4294967295. With two active
    // touches, indices 0 and 1 pass and 2 raises.
    if (index < 0 || static_cast<std::uint32_t>(index) >= GetActiveTouchCount())
    {
        RaiseVemtaException("Index out of bounds.");
        return touch;
    }
    // Reached when the index was in range but the table still gave no touch.
    if (!GetTouchByIndex(static_cast<std::uint32_t>(index), touch))
        RaiseVemtaException("Internal error.");
    return touch;
}
} // namespace

// Each string must match the managed declaration's namespace, class and method, since the runtime
// finds an internal call by that name; properties go under their get_ accessor.
void RegisterBindings_Input()
{
    RegisterInternalCall<&Input_CUSTOM_GetKeyInt>("VemtaEngine.Input::GetKeyInt");
    RegisterInternalCall<&Input_CUSTOM_GetKeyDownInt>("VemtaEngine.Input::GetKeyDownInt");
    RegisterInternalCall<&Input_CUSTOM_GetKeyUpInt>("VemtaEngine.Input::GetKeyUpInt");
    RegisterInternalCall<&Input_CUSTOM_GetMouseButton>("VemtaEngine.Input::GetMouseButton");
    RegisterInternalCall<&Input_CUSTOM_GetMouseButtonDown>("VemtaEngine.Input::GetMouseButtonDown");
    RegisterInternalCall<&Input_CUSTOM_GetMouseButtonUp>("VemtaEngine.Input::GetMouseButtonUp");
    RegisterInternalCall<&Input_Get_Custom_PropAnyKeyDown>("VemtaEngine.Input::get_anyKeyDown");
    RegisterInternalCall<&Input_Get_Custom_PropMousePosition>("VemtaEngine.Input::get_mousePosition");
    RegisterInternalCall<&Input_CUSTOM_GetAxis>("VemtaEngine.Input::GetAxis");
    RegisterInternalCall<&Input_CUSTOM_GetAxisRaw>("VemtaEngine.Input::GetAxisRaw");
    RegisterInternalCall<&Input_CUSTOM_HasAxis>("VemtaEngine.Input::HasAxis");
    RegisterInternalCall<&Input_CUSTOM_GetButton>("VemtaEngine.Input::GetButton");
    RegisterInternalCall<&Input_CUSTOM_GetButtonDown>("VemtaEngine.Input::GetButtonDown");
    RegisterInternalCall<&Input_Get_Custom_PropTouchCount>("VemtaEngine.Input::get_touchCount");
    RegisterInternalCall<&Input_CUSTOM_GetTouch>("VemtaEngine.Input::GetTouch");
}
