// Internal calls of VemtaEngine.MonoBehaviour: starting and stopping coroutines.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <mono/metadata/object.h>

// Script instances are made by the engine with their component; a script constructed with new is
// bound to nothing.
static void MonoBehaviour_CUSTOM_Ctor(MonoObject* self)
{
}

// Starts a coroutine from an enumerator the script has already made, and returns whatever object
// the behaviour gives for it.
static MonoObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    MonoBehaviour* behaviour = ObjectFromScriptingAs<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return nullptr;
    // The behaviour is resolved first, so a null routine raises only for a script that has a
    // native object.
    if (routine == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    return behaviour->StartCoroutineWithEnumerator(routine);
}

// The form by method name: value is passed on as it is, null included, as the method's argument.
static MonoObject* MonoBehaviour_CUSTOM_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
{
    MonoBehaviour* behaviour = ObjectFromScriptingAs<MonoBehaviour>(self);
    if (behaviour == nullptr)
        return nullptr;
    // The converted name lives only until this call returns; the behaviour must copy it to use it
    // later.
    return behaviour->StartCoroutineManaged(StringFromScripting(methodName).c_str(), value);
}

static void MonoBehaviour_CUSTOM_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    // Stopping through a wrapper with no behaviour does nothing.
    if (MonoBehaviour* behaviour = ObjectFromScriptingAs<MonoBehaviour>(self))
        behaviour->StopCoroutine(StringFromScripting(methodName).c_str());
}

static void MonoBehaviour_CUSTOM_StopAllCoroutines(MonoObject* self)
{
    if (MonoBehaviour* behaviour = ObjectFromScriptingAs<MonoBehaviour>(self))
        behaviour->StopAllCoroutines();
}

// The constructor is registered too, because the managed side declares it as an internal call; its
// empty body makes construction from a script do nothing native.
void RegisterBindings_MonoBehaviour()
{
    RegisterInternalCall<&MonoBehaviour_CUSTOM_Ctor>("VemtaEngine.MonoBehaviour::.ctor");
    RegisterInternalCall<&MonoBehaviour_CUSTOM_StartCoroutine_Auto>("VemtaEngine.MonoBehaviour::StartCoroutine_Auto");
    RegisterInternalCall<&MonoBehaviour_CUSTOM_StartCoroutine>("VemtaEngine.MonoBehaviour::StartCoroutine");
    RegisterInternalCall<&MonoBehaviour_CUSTOM_StopCoroutine>("VemtaEngine.MonoBehaviour::StopCoroutine");
    RegisterInternalCall<&MonoBehaviour_CUSTOM_StopAllCoroutines>("VemtaEngine.MonoBehaviour::StopAllCoroutines");
}
