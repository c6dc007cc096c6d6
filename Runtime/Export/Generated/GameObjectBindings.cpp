// Internal calls of VemtaEngine.GameObject: components, activation, layer, tag, lookups, messages
// and creation.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Primitives.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

// The tag number of a name; -1 with the exception pending when the tag is not defined.
static int StringToTagOrRaise(MonoString* name)
{
    // The name is copied into a native string first because the text is needed twice: for the
    // lookup and again in the error message.
    std::string text = StringFromScripting(name);
    std::uint32_t tag = StringToTag(text);
    // An unknown name comes back from StringToTag as an unsigned value with all bits set,
    // 4294967295, so the -1 is cast before the comparison. Callers in this file see the int -1
    // instead and test for that.
    if (tag == static_cast<std::uint32_t>(-1))
    {
        // Raising does not leave this function, so the return below is what stops the failed
        // number from being used. The exception is left pending for the managed caller.
        RaiseVemtaException("Tag: %s is not defined!", text.c_str());
        return -1;
    }
    return static_cast<int>(tag);
}

// The reverse of StringToTagOrRaise: it goes from the object's tag number to its name. An empty
// name counts as "no such tag", so the result is either a non-empty managed string or null with an
// exception raised.
static MonoString* TagNameOrRaise(GameObject& go)
{
    std::string name = GetTagName(go.GetTag());
    if (name.empty())
    {
        RaiseVemtaException("GameObject has undefined tag!");
        return nullptr;
    }
    return StringToScripting(name);
}

// Shared body of the two GetComponents calls. typedResult changes only the element class of the
// returned array; the components gathered are the same either way. Null is returned, not an empty
// array, when there is no type or the type yields no class.
static MonoArray* ComponentsToScriptingArray(GameObject& go, MonoReflectionType* type, bool typedResult)
{
    MonoClass* klass = type != nullptr ? SystemTypeToMonoClass(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    std::vector<Object*> components;
    GetScriptingComponentsOfType(go, klass, components);
    // Asked for Transform, the typed form builds a Transform[] and the untyped form a Component[]
    // with the same contents. The difference matters to managed code, because a Component[] cannot
    // be cast to Transform[] even when every element is a Transform.
    MonoClass* elementClass = typedResult ? klass : GetScriptingClassForClassID(Component::GetClassIDStatic());
    return CreateScriptingObjectArray(elementClass, components);
}

// Unlike the instance calls below, self is not resolved to a native object here. It is handed on
// as the managed object that the new native one is created for.
static void GameObject_CUSTOM_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    std::string text = StringFromScripting(name);
    // A null name is passed on as a null pointer, which keeps "no name given" distinct from an
    // empty name. The pointer refers into text, so that string has to live until the call returns.
    CreateGameObjectForScript(self, name != nullptr ? text.c_str() : nullptr);
}

// Has no instance to resolve. The int goes on unchanged, so CreatePrimitive decides which values
// it accepts.
static MonoObject* GameObject_CUSTOM_CreatePrimitive(int type)
{
    return ObjectToScripting(CreatePrimitive(type));
}

// A null type is not turned away here. It reaches the lookup as a null class, and the lookup's
// answer is returned as it stands.
static MonoObject* GameObject_CUSTOM_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return GetScriptingComponentOfType(*go, type != nullptr ? SystemTypeToMonoClass(type) : nullptr);
}

// The string made from the name is a temporary that lives until the end of the return statement,
// so its c_str() pointer is valid for the whole lookup but must not be kept beyond it.
static MonoObject* GameObject_CUSTOM_GetComponentByName(MonoObject* self, MonoString* name)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return GetScriptingComponentByName(*go, StringFromScripting(name).c_str());
}

// The untyped form: the array's element class is Component whatever type was asked for.
static MonoArray* GameObject_CUSTOM_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return ComponentsToScriptingArray(*go, type, false);
}

// The typed form: the array's element class is the requested one, so managed code can cast the
// result to an array of that type.
static MonoArray* GameObject_CUSTOM_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return ComponentsToScriptingArray(*go, type, true);
}

// Looks the component up by its native class ID and wraps it with ObjectToScripting, whereas the
// component shortcuts below go through GetScriptingShortcutComponent.
static MonoObject* GameObject_Get_Custom_PropTransform(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return ObjectToScripting(go->QueryComponentByClassID(Transform::GetClassIDStatic()));
}

// camera, rigidbody, light and the other component shortcuts, one per class ID.
template <int ClassID>
MonoObject* GameObject_Get_Custom_PropShortcut(MonoObject* self)
{
    // The class ID is a template parameter because an internal call receives only the managed
    // arguments, here self. Each ID thus becomes a function of its own that can be registered
    // under its property's name.
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return GetScriptingShortcutComponent(*go, ClassID);
}

// No longer supported; the instance is not even resolved.
static void GameObject_CUSTOM_StopAnimation(MonoObject* self)
{
    // This logs an error and raises nothing, so the calling script carries on.
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// Reads as false when self does not resolve to a game object, the same value an inactive object
// gives.
static MonoBoolean GameObject_Get_Custom_PropActive(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    return go != nullptr && go->IsActive();
}

// Acts only on a real change of state. Setting true on an object that is already active returns
// before Activate is reached, so repeated writes do not run activation again.
static void GameObject_Set_Custom_PropActive(MonoObject* self, MonoBoolean value)
{
    GameObject* go = GameObjectFromScripting(self);
    // MonoBoolean is an integer type, so it is reduced to a bool with != 0 before the comparison;
    // a value of 2 would otherwise not equal true.
    if (go == nullptr || go->IsActive() == (value != 0))
        return;
    if (value != 0)
        go->Activate();
    else
        go->Deactivate(kNormalDeactivate);
}

// Falls back to 0 when self does not resolve.
static int GameObject_Get_Custom_PropLayer(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    return go != nullptr ? static_cast<int>(go->GetLayer()) : 0;
}

// A negative layer turns into a huge unsigned value, which the setter refuses with its error.
static void GameObject_Set_Custom_PropLayer(MonoObject* self, int value)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go != nullptr)
        go->SetLayer(static_cast<std::uint32_t>(value));
}

// Null can mean that self did not resolve or that the tag number has no name; in the second case
// TagNameOrRaise has also raised an exception.
static MonoString* GameObject_Get_Custom_PropTag(MonoObject* self)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return TagNameOrRaise(*go);
}

// The name is looked up before the object is touched, so an undefined tag raises an exception and
// leaves the old tag in place.
static void GameObject_Set_Custom_PropTag(MonoObject* self, MonoString* value)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return;
    int tag = StringToTagOrRaise(value);
    // This test has to come before the narrowing cast below: -1 cast to 16 bits would become 65535
    // and be stored as if it were a tag.
    if (tag == -1)
        return;
    go->SetTag(static_cast<std::uint16_t>(tag));
}

// Compares tag numbers rather than names, so the object's own tag name is never looked up. An
// undefined name is an error here and not just a mismatch: the result is false with an exception
// pending.
static MonoBoolean GameObject_CUSTOM_CompareTag(MonoObject* self, MonoString* tag)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return false;
    int number = StringToTagOrRaise(tag);
    return number != -1 && number == go->GetTag();
}

// Static on the managed side, so there is no self. An undefined tag returns null with an exception
// pending and the search is not started.
static MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(MonoString* tag)
{
    int number = StringToTagOrRaise(tag);
    if (number == -1)
        return nullptr;
    return ObjectToScripting(FindGameObjectWithTag(static_cast<std::uint16_t>(number)));
}

static MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(MonoString* tag)
{
    int number = StringToTagOrRaise(tag);
    if (number == -1)
        return nullptr;
    // Kept for the program's life so that each call reuses its storage.
    static std::vector<GameObject*> found;
    // The static vector still holds the pointers found by the previous call, so it is emptied
    // before the new search.
    found.clear();
    FindGameObjectsWithTag(static_cast<std::uint16_t>(number), found);
    // A vector of GameObject pointers does not convert to a vector of Object pointers, so the
    // elements are copied and upcast one by one for the array builder.
    std::vector<Object*> objects(found.begin(), found.end());
    return CreateScriptingObjectArray(GetScriptingClassForClassID(GameObject::GetClassIDStatic()), objects);
}

// The search yields a Transform, while scripts expect the game object, so the owner is returned.
// When nothing is found the result is null and no exception is raised here.
static MonoObject* GameObject_CUSTOM_Find(MonoString* name)
{
    Transform* transform = FindActiveTransformByPath(StringFromScripting(name).c_str());
    return transform != nullptr ? ObjectToScripting(transform->GetGameObjectPtr()) : nullptr;
}

// The managed value and the options are passed on unchanged. The name is converted only once self
// has resolved, and its temporary string lasts until the send returns.
static void GameObject_CUSTOM_SendMessage(MonoObject* self, MonoString* name, MonoObject* value, int options)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go != nullptr)
        SendScriptMessageWithOptions(*go, StringFromScripting(name).c_str(), value, options);
}

// Same argument handling as SendMessage; only the native function that delivers the message
// differs.
static void GameObject_CUSTOM_SendMessageUpwards(MonoObject* self, MonoString* name, MonoObject* value, int options)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go != nullptr)
        SendScriptMessageUpwards(*go, StringFromScripting(name).c_str(), value, options);
}

// Third of the message calls, again resolving self first and doing nothing if that gives null.
static void GameObject_CUSTOM_BroadcastMessage(MonoObject* self, MonoString* name, MonoObject* value, int options)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go != nullptr)
        BroadcastScriptMessage(*go, StringFromScripting(name).c_str(), value, options);
}

// Resolves self but ignores the result: the answer is false for every object.
static MonoBoolean GameObject_Get_Custom_PropIsStatic(MonoObject* self)
{
    GameObjectFromScripting(self);
    return false;
}

// The value is not stored, so a script that writes true still reads false back from the getter.
static void GameObject_Set_Custom_PropIsStatic(MonoObject* self, MonoBoolean value)
{
    GameObjectFromScripting(self);
}

// The class is given by name, and AddComponentWithName's result goes straight back to the script.
// Internal_AddComponentWithType is the variant that takes a type.
static MonoObject* GameObject_CUSTOM_AddComponent(MonoObject* self, MonoString* className)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return AddComponentWithName(*go, StringFromScripting(className).c_str());
}

static MonoObject* GameObject_CUSTOM_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectFromScripting(self);
    if (go == nullptr)
        return nullptr;
    // An open generic type such as Holder<T>, with T not filled in, cannot be instantiated, so it
    // is refused before a class is taken from it. A closed one such as Holder<int> passes this
    // test.
    if (ScriptingTypeContainsGenericParameters(type))
    {
        RaiseSystemException("ArgumentException", "Cannot add a component of the open generic type %s.",
                             ScriptingTypeName(type).c_str());
        return nullptr;
    }
    return AddComponentWithScriptingType(*go, type != nullptr ? SystemTypeToMonoClass(type) : nullptr);
}

// Binds each function above to the managed method it implements. Mono finds internal calls by this
// text, so a changed namespace, class or method name must be changed on both sides, and the
// binding must be in place before a script first calls the method.
void RegisterBindings_GameObject()
{
    RegisterInternalCall<&GameObject_CUSTOM_Internal_CreateGameObject>("VemtaEngine.GameObject::Internal_CreateGameObject");
    RegisterInternalCall<&GameObject_CUSTOM_CreatePrimitive>("VemtaEngine.GameObject::CreatePrimitive");
    RegisterInternalCall<&GameObject_CUSTOM_GetComponent>("VemtaEngine.GameObject::GetComponent");
    RegisterInternalCall<&GameObject_CUSTOM_GetComponentByName>("VemtaEngine.GameObject::GetComponentByName");
    RegisterInternalCall<&GameObject_CUSTOM_GetComponents>("VemtaEngine.GameObject::GetComponents");
    RegisterInternalCall<&GameObject_CUSTOM_GetComponentsWithCorrectReturnType>("VemtaEngine.GameObject::GetComponentsWithCorrectReturnType");
    RegisterInternalCall<&GameObject_Get_Custom_PropTransform>("VemtaEngine.GameObject::get_transform");
    // The number selects the native class and the string selects the managed property. The
    // compiler cannot check that the two belong together, so a wrong number would still build and
    // look up another component.
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<20>>("VemtaEngine.GameObject::get_camera");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<54>>("VemtaEngine.GameObject::get_rigidbody");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<108>>("VemtaEngine.GameObject::get_light");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<75>>("VemtaEngine.GameObject::get_constantForce");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<25>>("VemtaEngine.GameObject::get_renderer");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<132>>("VemtaEngine.GameObject::get_guiText");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<148>>("VemtaEngine.GameObject::get_networkView");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<133>>("VemtaEngine.GameObject::get_guiElement");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<131>>("VemtaEngine.GameObject::get_guiTexture");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<56>>("VemtaEngine.GameObject::get_collider");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<59>>("VemtaEngine.GameObject::get_hingeJoint");
    RegisterInternalCall<&GameObject_Get_Custom_PropShortcut<88>>("VemtaEngine.GameObject::get_particleEmitter");
    RegisterInternalCall<&GameObject_CUSTOM_StopAnimation>("VemtaEngine.GameObject::StopAnimation");
    // C# properties compile to methods named get_ and set_ plus the property name, which is why
    // accessors are registered in that form.
    RegisterInternalCall<&GameObject_Get_Custom_PropActive>("VemtaEngine.GameObject::get_active");
    RegisterInternalCall<&GameObject_Set_Custom_PropActive>("VemtaEngine.GameObject::set_active");
    RegisterInternalCall<&GameObject_Get_Custom_PropLayer>("VemtaEngine.GameObject::get_layer");
    RegisterInternalCall<&GameObject_Set_Custom_PropLayer>("VemtaEngine.GameObject::set_layer");
    RegisterInternalCall<&GameObject_Get_Custom_PropTag>("VemtaEngine.GameObject::get_tag");
    RegisterInternalCall<&GameObject_Set_Custom_PropTag>("VemtaEngine.GameObject::set_tag");
    RegisterInternalCall<&GameObject_CUSTOM_CompareTag>("VemtaEngine.GameObject::CompareTag");
    RegisterInternalCall<&GameObject_CUSTOM_FindGameObjectWithTag>("VemtaEngine.GameObject::FindGameObjectWithTag");
    RegisterInternalCall<&GameObject_CUSTOM_FindGameObjectsWithTag>("VemtaEngine.GameObject::FindGameObjectsWithTag");
    RegisterInternalCall<&GameObject_CUSTOM_Find>("VemtaEngine.GameObject::Find");
    RegisterInternalCall<&GameObject_CUSTOM_SendMessage>("VemtaEngine.GameObject::SendMessage");
    RegisterInternalCall<&GameObject_CUSTOM_SendMessageUpwards>("VemtaEngine.GameObject::SendMessageUpwards");
    RegisterInternalCall<&GameObject_CUSTOM_BroadcastMessage>("VemtaEngine.GameObject::BroadcastMessage");
    RegisterInternalCall<&GameObject_Get_Custom_PropIsStatic>("VemtaEngine.GameObject::get_isStatic");
    RegisterInternalCall<&GameObject_Set_Custom_PropIsStatic>("VemtaEngine.GameObject::set_isStatic");
    RegisterInternalCall<&GameObject_CUSTOM_AddComponent>("VemtaEngine.GameObject::AddComponent");
    RegisterInternalCall<&GameObject_CUSTOM_Internal_AddComponentWithType>("VemtaEngine.GameObject::Internal_AddComponentWithType");
}
