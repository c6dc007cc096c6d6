/*
 * Calls the script methods named by a clip event on the components of the animated game object.
 * For each script that has the method, the parameter type decides which field of the event becomes
 * the argument, then the method is invoked through Mono. An exception is logged, and a returned
 * object is passed on to start a coroutine. Neither ends the walk over the components.
 */
#include "Runtime/Animation/AnimationEvents.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Refuses immediate destruction for its lifetime. The refusal is a count, so each scope takes
// back exactly its own: nested refusals (physics reports, nested events) end in order.
class ScopedImmediateDestructionRefusal
{
public:
    ScopedImmediateDestructionRefusal() { SetDisableImmediateDestruction(true); }
    ~ScopedImmediateDestructionRefusal() { SetDisableImmediateDestruction(false); }
    ScopedImmediateDestructionRefusal(const ScopedImmediateDestructionRefusal&) = delete;
    ScopedImmediateDestructionRefusal& operator=(const ScopedImmediateDestructionRefusal&) = delete;
};

MonoClass* EngineClass(const char* name)
{
    MonoImage* image = GetEngineImage();
    return image != nullptr ? mono_class_from_name(image, "VemtaEngine", name) : nullptr;
}

// Tests the class itself, then its parents up to the root. A null base gives false, so a failed
// engine class lookup matches nothing.
bool DerivesFrom(MonoClass* klass, MonoClass* base)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (klass == base)
            return true;
    }
    return false;
}

// The argument of one handler, chosen by its parameter type; false for a signature events
// cannot call.
struct EventArgument
{
    // The invoke call takes a pointer to an argument array, and arguments points at this slot once
    // a parameter is chosen. It stays null for a handler without parameters. The struct must
    // therefore live until the call returns.
    void* slots[1] = {nullptr};
    void** arguments = nullptr;
    MonoObject* managedEvent = nullptr;
};

bool ChooseArgument(MonoMethod* method, AnimationEvent& event, AnimationState& state, EventArgument& argument)
{
    MonoMethodSignature* signature = mono_method_signature(method);
    // A method without a signature counts as -1 parameters and so falls into the refusal below.
    const int count = signature != nullptr ? static_cast<int>(mono_signature_get_param_count(signature)) : -1;
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    argument.arguments = argument.slots;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_I4:
        // Mono takes value types by address and references as the object pointer itself. The int,
        // float and enum cases therefore pass the address of the event's field, and the string and
        // object cases pass the managed object.
        argument.slots[0] = &event.intParameter;
        return true;
    case MONO_TYPE_R4:
        argument.slots[0] = &event.floatParameter;
        return true;
    case MONO_TYPE_STRING:
        argument.slots[0] = StringToScripting(event.data);
        return true;
    case MONO_TYPE_VALUETYPE:
        // Of the value types just enums are accepted, and they are filled from the event's int.
        if (!mono_class_is_enum(mono_class_from_mono_type(type)))
            return false;
        argument.slots[0] = &event.intParameter;
        return true;
    case MONO_TYPE_CLASS:
    {
        MonoClass* klass = mono_class_from_mono_type(type);
        MonoClass* eventClass = EngineClass("AnimationEvent");
        // The null test matters: with both lookups failed, two null classes would compare equal.
        if (klass != nullptr && klass == eventClass)
        {
            // A managed event that refers to the clip's record and does not own it.
            argument.managedEvent = mono_object_new(mono_domain_get(), eventClass);
            if (argument.managedEvent == nullptr)
                return false;
            SetScriptingNativeHandle(argument.managedEvent, &event);
            event.stateSender = &state;
            argument.slots[0] = argument.managedEvent;
            return true;
        }
        if (klass != nullptr && DerivesFrom(klass, EngineClass("Object")))
        {
            argument.slots[0] = ObjectToScripting(event.objectReferenceParameter.Resolve());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
}  // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState& state, Animation& animation)
{
    GameObject* go = animation.GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return false;

    ScopedImmediateDestructionRefusal refusal;
    // A copy, because the name is needed for later components and for the error text after
    // handlers have run.
    const std::string functionName = event.functionName;
    // Handlers may add components: the count is read on every round.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != kScriptClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go->GetComponentPtrAtIndex(i));
        // A script component without a managed instance has no object to call the method on.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethod(functionName.c_str());
        // A script that lacks the method is passed over in silence, while one whose method has an
        // unsuitable signature is reported below.
        if (method == nullptr)
            continue;

        EventArgument argument;
        if (!ChooseArgument(method, event, state, argument))
        {
            ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either "
                                           "0 or 1 parameters and the parameter can only be: string, float, int, enum, "
                                           "Object and AnimationEvent.",
                                           functionName.c_str(), behaviour->GetScriptClassName().c_str()),
                              behaviour->GetInstanceID());
            continue;
        }

        MonoObject* thrown = nullptr;
        // With somewhere to store it, Mono hands a managed exception back in thrown instead of
        // treating it as unhandled.
        MonoObject* result = mono_runtime_invoke(method, behaviour->GetInstance(), argument.arguments, &thrown);
        if (argument.managedEvent != nullptr)
        {
            // A script that keeps the event sees it destroyed: the record belongs to the clip.
            event.stateSender = nullptr;
            SetScriptingNativeHandle(argument.managedEvent, nullptr);
        }
        // The exception is reported against the script that threw it. A void handler returns null,
        // so no coroutine is made for it.
        if (thrown != nullptr)
            LogException(thrown, behaviour->GetInstanceID());
        else if (result != nullptr)
            behaviour->CreateCoroutine(method, result);
    }
    // True even when no script had the method: the result tells just whether the object was
    // active.
    return true;
}
