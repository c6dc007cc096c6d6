#pragma once
// Resolvers that turn the managed wrapper arguments of internal calls into engine objects: required
// arguments raise the null-reference exception (pending; the binding returns at once), optional
// arguments give null, and a component's game object raises when the component has none.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoUtility.h"

// Null when the wrapper is null or its engine object is gone; then the exception is pending.
inline Object* ObjectFromScripting(MonoObject* wrapper)
{
    Object* object = wrapper != nullptr ? ScriptingObjectToObject(wrapper) : nullptr;
    if (object == nullptr)
        RaiseNullReferenceException();
    return object;
}

// The managed parameter type guarantees the class, so no class check is made.
template <class T>
inline T* ObjectFromScriptingAs(MonoObject* wrapper)
{
    return static_cast<T*>(ObjectFromScripting(wrapper));
}

inline GameObject* GameObjectFromScripting(MonoObject* wrapper) { return ObjectFromScriptingAs<GameObject>(wrapper); }
inline Component* ComponentFromScripting(MonoObject* wrapper) { return ObjectFromScriptingAs<Component>(wrapper); }

// Null for a null wrapper, a destroyed object or one that does not derive from the class; never raises.
inline Object* OptionalObjectFromScripting(MonoObject* wrapper, int classID)
{
    if (wrapper == nullptr)
        return nullptr;
    Object* object = ScriptingObjectToObject(wrapper);
    if (object == nullptr || !object->IsDerivedFrom(classID))
        return nullptr;
    return object;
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
