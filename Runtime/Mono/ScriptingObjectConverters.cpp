/*
 * Turns managed wrappers into native objects along one path: each typed converter gives Convert
 * its class ID, and ObjectFromScriptingOfClass then asks ScriptingWrapperToObject, which tests the
 * class. The exception is raised only in the middle step, so direct callers of
 * ScriptingWrapperToObject just get null.
 */
#include "Runtime/Mono/ScriptingObjectConverters.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

namespace
{
// The static casts below rest on these numbers, so they must agree with the class IDs that
// IsDerivedFrom tests.
enum
{
    kObjectClassID = 0,
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassID = 4,
    kBehaviourClassID = 8,
    kAudioSourceClassID = 82,
    kAudioClipClassID = 83,
};

Object* Convert(MonoObject* wrapper, int classID)
{
    return ObjectFromScriptingOfClass(wrapper, classID);
}
}

Object* ObjectFromScriptingOfClass(MonoObject* const& wrapper, int classID)
{
    Object* object = ScriptingWrapperToObject(wrapper, classID);
    if (object == nullptr)
        RaiseNullReferenceException();
    return object;
}

Object* ScriptingWrapperToObject(MonoObject* wrapper, int classID)
{
    // The cached object is trusted only after a class test: a wrapper of one class passed where
    // another is expected must not be used as that other class.
    Object* object = ScriptingObjectToObject(wrapper);
    // Derived classes pass: a Transform (4) is accepted where a Component (2) is expected, but a
    // plain Component is not accepted as a Transform.
    if (object == nullptr || !object->IsDerivedFrom(classID))
        return nullptr;
    return object;
}

Object* ObjectFromScripting(MonoObject* const& wrapper)
{
    return Convert(wrapper, kObjectClassID);
}

GameObject* GameObjectFromScripting(MonoObject* const& wrapper)
{
    return static_cast<GameObject*>(Convert(wrapper, kGameObjectClassID));
}

Component* ComponentFromScripting(MonoObject* const& wrapper)
{
    return static_cast<Component*>(Convert(wrapper, kComponentClassID));
}

Behaviour* BehaviourFromScripting(MonoObject* const& wrapper)
{
    return static_cast<Behaviour*>(Convert(wrapper, kBehaviourClassID));
}

MonoBehaviour* MonoBehaviourFromScripting(MonoObject* const& wrapper)
{
    return static_cast<MonoBehaviour*>(Convert(wrapper, MonoBehaviour::kClassID));
}

Object* AudioSourceFromScripting(MonoObject* const& wrapper)
{
    return Convert(wrapper, kAudioSourceClassID);
}

Object* AudioClipFromScripting(MonoObject* const& wrapper)
{
    return Convert(wrapper, kAudioClipClassID);
}

Transform* CastToTransformOrNull(Object* object)
{
    // The class test has to come before the cast, and reinterpret_cast does not adjust the
    // pointer, so this relies on the Object part lying at the start of Transform.
    return object != nullptr && object->IsDerivedFrom(kTransformClassID) ? reinterpret_cast<Transform*>(object)
                                                                         : nullptr;
}

Object* CastToAudioClipOrNull(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kAudioClipClassID) ? object : nullptr;
}
