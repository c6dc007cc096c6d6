#pragma once
// What a binding does with its managed wrapper arguments. Required arguments raise the managed
// NullReferenceException (pending; the binding returns at once) when the wrapper is null, its engine
// object is gone or the object is not of the class the binding needs; optional arguments count as null
// then; a component's game object raises when the component has none.
//
//     Transform* transform = ObjectFromScriptingAs<Transform>(self);   // required, class-checked
//     if (transform == nullptr) return;                                // the exception is pending
//     Transform* parent = static_cast<Transform*>(OptionalObjectFromScripting(arg, Transform::GetClassIDStatic()));
//
// The converters for the common classes (GameObjectFromScripting, ComponentFromScripting,
// BehaviourFromScripting, ...) are in Runtime/Mono/ScriptingObjectConverters.h.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectConverters.h"

// Null for a null wrapper, a destroyed object or one that does not derive from the class; never raises.
inline Object* OptionalObjectFromScripting(MonoObject* wrapper, int classID)
{
    return ScriptingWrapperToObject(wrapper, classID);
}

// The game object of a component argument; null with a pending exception when the component is
// gone or detached.
inline GameObject* GameObjectOfComponentFromScripting(MonoObject* wrapper)
{
    Component* component = ComponentFromScripting(wrapper);
    if (component == nullptr)
        return nullptr;
    GameObject* go = component->GetGameObjectPtr();
    if (go == nullptr)
        RaiseVemtaException("The component is not attached to any game object!");
    return go;
}
