#pragma once
// Native objects from managed references: the converters that bindings use to turn a managed
// wrapper into its engine object, and two type-testing casts. A null wrapper, a wrapper whose
// object is gone, and a wrapper whose object is not of the converter's class all raise a managed
// NullReferenceException: the exception becomes pending and the converter returns null, so the
// binding returns at once (it is thrown into the managed caller when the internal call returns).

#include <mono/metadata/object.h>

class Object;
class GameObject;
class Component;
class Behaviour;
class MonoBehaviour;
class Transform;

// The engine object behind the wrapper when it is of the class (or derived from it): the cached
// pointer, else the object its instance ID names (loaded when needed). Null otherwise; raises nothing.
// This is also the resolution of an optional argument: a null wrapper, a destroyed object and an object
// of another class all count as null.
Object* ScriptingWrapperToObject(MonoObject* wrapper, int classID);

// A required argument that must be of the class (or derived from it): raises otherwise.
Object* ObjectFromScriptingOfClass(MonoObject* const& wrapper, int classID);
template <class T>
T* ObjectFromScriptingAs(MonoObject* const& wrapper)
{
    return static_cast<T*>(ObjectFromScriptingOfClass(wrapper, T::GetClassIDStatic()));
}

Object* ObjectFromScripting(MonoObject* const& wrapper);
GameObject* GameObjectFromScripting(MonoObject* const& wrapper);
Component* ComponentFromScripting(MonoObject* const& wrapper);
Behaviour* BehaviourFromScripting(MonoObject* const& wrapper);
MonoBehaviour* MonoBehaviourFromScripting(MonoObject* const& wrapper);
// Audio classes by class ID, so that the audio headers stay out of here.
Object* AudioSourceFromScripting(MonoObject* const& wrapper);
Object* AudioClipFromScripting(MonoObject* const& wrapper);

// The object when it is a Transform (class 4) / an AudioClip (class 83), else null.
Transform* CastToTransformOrNull(Object* object);
Object* CastToAudioClipOrNull(Object* object);
