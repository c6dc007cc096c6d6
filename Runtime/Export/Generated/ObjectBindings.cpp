// Internal calls of VemtaEngine.Object: identity, name, cloning, destruction and type queries.

#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

#include <string>

// A side counts as null when its reference is null or its engine object is gone.
static MonoBoolean Object_CUSTOM_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    Object* left = OptionalObjectFromScripting(lhs, Object::GetClassIDStatic());
    Object* right = OptionalObjectFromScripting(rhs, Object::GetClassIDStatic());
    // Reached when at least one side is null, where left == right holds only if both are. Two null
    // or destroyed objects therefore compare equal, and a live object never equals a null one.
    if (left == nullptr || right == nullptr)
        return left == right;
    // Both sides are live here, so equality rests on the instance ID and not on which wrapper the
    // script holds.
    return left->GetInstanceID() == right->GetInstanceID();
}

// Answers a null string, not an empty one, when the wrapper does not resolve to an engine object.
static MonoString* Object_Get_Custom_PropName(MonoObject* self)
{
    Object* object = ObjectFromScripting(self);
    if (object == nullptr)
        return nullptr;
    return StringToScripting(object->GetName());
}

static void Object_Set_Custom_PropName(MonoObject* self, MonoString* value)
{
    Object* object = ObjectFromScripting(self);
    if (object == nullptr)
        return;
    object->SetName(StringFromScripting(value).c_str());
}

// Uses the optional lookup, so a null or destroyed object prints as "null".
static MonoString* Object_CUSTOM_ToString(MonoObject* self)
{
    Object* object = OptionalObjectFromScripting(self, Object::GetClassIDStatic());
    if (object == nullptr)
        return StringToScripting("null");
    std::string typeName;
    // A script is reported under its own full class name, other objects under the engine class
    // name with the namespace put in front. A Rigidbody named "Door" gives "Door
    // (VemtaEngine.Rigidbody)".
    if (object->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
        typeName = static_cast<MonoBehaviour*>(object)->GetScriptFullClassName();
    else
        typeName = "VemtaEngine." + object->GetClassName();
    return StringToScripting(std::string(object->GetName()) + " (" + typeName + ")");
}

static void Object_CUSTOM_DontDestroyOnLoad(MonoObject* target)
{
    Object* object = OptionalObjectFromScripting(target, Object::GetClassIDStatic());
    if (object != nullptr)
        MarkDontDestroyOnLoad(object);
}

// Taken by the instance ID in the wrapper, not the cached pointer: a destroyed object is silently
// ignored.
static void Object_CUSTOM_Destroy(MonoObject* target, float delaySeconds)
{
    // The ID is read out of the wrapper itself, so there has to be a wrapper before the next call.
    if (target == nullptr)
        return;
    DestroyObjectDelayed(GetScriptingObjectInstanceID(target), delaySeconds);
}

// A null type is passed on as a null class, which leaves its meaning to FindAllObjectsOfType.
static MonoArray* Object_CUSTOM_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type != nullptr ? SystemTypeToMonoClass(type) : nullptr);
}

static MonoObject* Object_CUSTOM_Internal_CloneSingle(MonoObject* data)
{
    Object* source = ObjectFromScripting(data);
    if (source == nullptr)
        return nullptr;
    return ObjectToScripting(CloneObject(*source));
}

// Differs from Internal_CloneSingle in that the copy is placed: position and rotation arrive by
// address and are read only once the source has resolved.
static MonoObject* Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data, const Vector3f* position,
                                                                         const Quaternionf* rotation)
{
    Object* source = ObjectFromScripting(data);
    if (source == nullptr)
        return nullptr;
    Vector3f placedAt = *position;
    Quaternionf placedRotation = *rotation;
    return ObjectToScripting(InstantiateObject(*source, placedAt, placedRotation));
}

// Mono finds an internal call by its full name, so each string must match the managed declaration
// exactly, and the function's parameters must match that declaration in order and type. Renaming
// or changing one side means changing the other.
void RegisterBindings_Object()
{
    RegisterInternalCall<&Object_CUSTOM_CompareBaseObjects>("VemtaEngine.Object::CompareBaseObjects");
    RegisterInternalCall<&Object_Get_Custom_PropName>("VemtaEngine.Object::get_name");
    RegisterInternalCall<&Object_Set_Custom_PropName>("VemtaEngine.Object::set_name");
    RegisterInternalCall<&Object_CUSTOM_ToString>("VemtaEngine.Object::ToString");
    RegisterInternalCall<&Object_CUSTOM_DontDestroyOnLoad>("VemtaEngine.Object::DontDestroyOnLoad");
    RegisterInternalCall<&Object_CUSTOM_Destroy>("VemtaEngine.Object::Destroy");
    RegisterInternalCall<&Object_CUSTOM_FindObjectsOfType>("VemtaEngine.Object::FindObjectsOfType");
    RegisterInternalCall<&Object_CUSTOM_Internal_CloneSingle>("VemtaEngine.Object::Internal_CloneSingle");
    RegisterInternalCall<&Object_CUSTOM_INTERNAL_CALL_Internal_InstantiateSingle>("VemtaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle");
}
