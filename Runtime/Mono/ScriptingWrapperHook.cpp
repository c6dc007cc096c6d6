/*
 * Clears the native pointer cached in a managed wrapper, by writing null at a fixed byte offset
 * inside the object. The accessor picks the installed hook, or this Mono-backed one while none is
 * installed.
 */
#include "Runtime/Mono/ScriptingWrapperHook.h"

#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

namespace
{
// Clears the cached native pointer of wrappers of the engine API's Object class; other managed
// objects have no such field.
class MonoWrapperFields : public ScriptingWrapperHook
{
public:
    void ClearCachedNativePointer(MonoObject* wrapper) override
    {
        MonoImage* engineImage = GetEngineImage();
        if (wrapper == nullptr || engineImage == nullptr)
            return;
        MonoClass* engineObject = mono_class_from_name(engineImage, "VemtaEngine", "Object");
        MonoClass* klass = mono_object_get_class(wrapper);
        // The exact class or a subclass passes. In an object of another class the same offset
        // would hold unrelated data, or lie past its end, and the write would corrupt the managed
        // heap.
        if (engineObject == nullptr || (klass != engineObject && !mono_class_is_subclass_of(klass, engineObject, false)))
            return;
        *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + kScriptingWrapperCachedPtrOffset) = nullptr;
    }
};

MonoWrapperFields gMonoWrapperFields;
ScriptingWrapperHook* gInstalledHook = nullptr;
}

ScriptingWrapperHook& GetScriptingWrapperHook()
{
    return gInstalledHook != nullptr ? *gInstalledHook : gMonoWrapperFields;
}

void SetScriptingWrapperHook(ScriptingWrapperHook* hook)
{
    gInstalledHook = hook;
}
