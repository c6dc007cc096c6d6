// Internal calls of VemtaEngine.iPhoneKeyboard (one native keyboard instance per managed keyboard,
// its address in the object's first field) and VemtaEngine.iPhoneSettings.

#include "PlatformDependent/iPhonePlayer/DeviceQueries.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/LiveNativeRecords.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// The managed iPhoneKeyboard_InternalConstructorHelperArguments.
struct KeyboardArguments
{
    // The runtime passes a pointer to the managed struct, so the order and 32-bit width of these
    // fields must match it. The four flags count as set for any nonzero value.
    std::int32_t keyboardType;
    std::uint32_t autocorrection;
    std::uint32_t multiline;
    std::uint32_t secure;
    std::uint32_t alert;
};

// Null covers two cases, no managed object and one whose handle Destroy has already cleared, so
// callers need only one test.
KeyboardInstance* InstanceOf(MonoObject* self)
{
    return self != nullptr ? static_cast<KeyboardInstance*>(GetScriptingNativeHandle(self)) : nullptr;
}

// One registry for the constructor helper, which adopts instances, and DeleteInstance, which
// removes them; as a function-local static it is built on first use.
LiveNativeRecords<KeyboardInstance>& GetLiveKeyboards()
{
    static LiveNativeRecords<KeyboardInstance> keyboards;
    return keyboards;
}

void DeleteInstance(void* instance)
{
    GetLiveKeyboards().Delete(static_cast<KeyboardInstance*>(instance));
}

void iPhoneKeyboard_CUSTOM_InternalConstructorHelper(MonoObject* self, const KeyboardArguments* arguments,
                                                     MonoString* text, MonoString* placeholder)
{
    if (self == nullptr || arguments == nullptr)
        return;
    // The type is clamped to 0..7: -3 becomes 0 and 12 becomes 7.
    const int type = arguments->keyboardType < 0 ? 0 : (arguments->keyboardType > 7 ? 7 : arguments->keyboardType);
    KeyboardInstance* instance = GetLiveKeyboards().Adopt(new KeyboardInstance(StringFromScripting(text), StringFromScripting(placeholder), type,
                             arguments->autocorrection != 0, arguments->multiline != 0, arguments->secure != 0,
                             arguments->alert != 0));
    // The object keeps the pointer that Adopt returned; the getters and Destroy read it back
    // through InstanceOf.
    SetScriptingNativeHandle(self, instance);
}

MonoString* iPhoneKeyboard_Get_Custom_PropText(MonoObject* self)
{
    KeyboardInstance* instance = InstanceOf(self);
    // Without an instance an empty string is converted, so reading the text after Destroy raises
    // no exception here.
    return StringToScripting(instance != nullptr ? instance->GetText() : std::string());
}

MonoBoolean iPhoneKeyboard_Get_Custom_PropDone(MonoObject* self)
{
    // IsKeyboardDone takes no instance, so the state is not per keyboard: the object only decides
    // whether it is asked at all, and after Destroy the answer is false.
    return InstanceOf(self) != nullptr && IsKeyboardDone();
}

// Reached from the managed finalizer on the runtime's finalizer thread: the instance is deleted on
// the main thread.
void iPhoneKeyboard_CUSTOM_Destroy(MonoObject* self)
{
    KeyboardInstance* instance = InstanceOf(self);
    if (instance == nullptr)
        return;
    // Cleared before the deletion is handed over, so a second call, such as the finalizer after an
    // explicit Destroy, finds null and does not queue the instance again.
    SetScriptingNativeHandle(self, nullptr);
    RunOnMainThreadOrQueue(&DeleteInstance, instance);
}

void SetAutorotateToPortrait(MonoBoolean value)
{
    // The four setters differ only in this number, 1 to 4, which has to agree with what
    // SetKeyboardAutorotation expects.
    SetKeyboardAutorotation(1, value != 0);
}

void SetAutorotateToPortraitUpsideDown(MonoBoolean value)
{
    SetKeyboardAutorotation(2, value != 0);
}

void SetAutorotateToLandscapeLeft(MonoBoolean value)
{
    SetKeyboardAutorotation(3, value != 0);
}

void SetAutorotateToLandscapeRight(MonoBoolean value)
{
    SetKeyboardAutorotation(4, value != 0);
}

int iPhoneSettings_Get_Custom_PropGeneration()
{
    return GetDeviceGeneration();
}
} // namespace

void RegisterBindings_iPhoneKeyboard()
{
    RegisterInternalCall<&iPhoneKeyboard_CUSTOM_InternalConstructorHelper>("VemtaEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper");
    RegisterInternalCall<&iPhoneKeyboard_Get_Custom_PropText>("VemtaEngine.iPhoneKeyboard::get_text");
    RegisterInternalCall<&iPhoneKeyboard_Get_Custom_PropDone>("VemtaEngine.iPhoneKeyboard::get_done");
    // Registered as thread safe because the finalizer thread calls it, unlike the other entries
    // here.
    RegisterThreadSafeInternalCall<&iPhoneKeyboard_CUSTOM_Destroy>("VemtaEngine.iPhoneKeyboard::Destroy");
    RegisterInternalCall<&SetAutorotateToPortrait>("VemtaEngine.iPhoneKeyboard::set_autorotateToPortrait");
    RegisterInternalCall<&SetAutorotateToPortraitUpsideDown>("VemtaEngine.iPhoneKeyboard::set_autorotateToPortraitUpsideDown");
    RegisterInternalCall<&SetAutorotateToLandscapeLeft>("VemtaEngine.iPhoneKeyboard::set_autorotateToLandscapeLeft");
    RegisterInternalCall<&SetAutorotateToLandscapeRight>("VemtaEngine.iPhoneKeyboard::set_autorotateToLandscapeRight");
    RegisterInternalCall<&iPhoneSettings_Get_Custom_PropGeneration>("VemtaEngine.iPhoneSettings::get_generation");
}
