// Internal calls of VemtaEngine.Component: the same services reached through the component's game
// object, which must exist.

#include "Runtime/Export/Generated/BindingResolvers.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

#include <string>
#include <vector>

// Serves component scripts by going from the wrapper to the component, then to its game object,
// and asking that object for the transform, other components, the tag or message delivery. Except
// for the gameObject property, the calls share GameObjectOfComponentFromScripting, which leaves an
// exception pending when the component is gone or detached. A null game object therefore means
// return at once.
static MonoObject* Component_Get_Custom_PropGameObject(MonoObject* self)
{
    Component* component = ComponentFromScripting(self);
    if (component == nullptr)
        return nullptr;
    // A detached component does not raise here, unlike in the calls below: its null game object is
    // simply passed on.
    return ObjectToScripting(component->GetGameObjectPtr());
}

static MonoObject* Component_Get_Custom_PropTransform(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return ObjectToScripting(go->QueryComponentByClassID(Transform::GetClassIDStatic()));
}

// rigidbody, light and the other component shortcuts, one per class ID.
template <int ClassID>
MonoObject* Component_Get_Custom_PropShortcut(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    // The class ID is a template argument, so each shortcut is a function of its own and needs no
    // argument from managed code.
    return GetScriptingShortcutComponent(*go, ClassID);
}

static MonoObject* Component_CUSTOM_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    // A null type is passed on as a null class, so the lookup decides what that means.
    return GetScriptingComponentOfType(*go, type != nullptr ? SystemTypeToMonoClass(type) : nullptr);
}

static MonoArray* Component_CUSTOM_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    MonoClass* klass = type != nullptr ? SystemTypeToMonoClass(type) : nullptr;
    // A missing game object has its exception pending, while a null type or class just returns
    // null.
    if (go == nullptr || klass == nullptr)
        return nullptr;
    std::vector<Object*> components;
    GetScriptingComponentsOfType(*go, klass, components);
    // The array's element type is Component whatever type was asked for, so callers get a
    // Component array even for a narrower class.
    return CreateScriptingObjectArray(GetScriptingClassForClassID(Component::GetClassIDStatic()), components);
}

static MonoString* Component_Get_Custom_PropTag(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    std::string name = GetTagName(go->GetTag());
    // An empty name means the tag number has no entry, which scripts see as an exception rather
    // than as an empty string.
    if (name.empty())
    {
        RaiseVemtaException("GameObject has undefined tag!");
        return nullptr;
    }
    return StringToScripting(name);
}

static void Component_CUSTOM_SendMessage(MonoObject* self, MonoString* name, MonoObject* value, int options)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    // The temporary string lives until the end of this statement, so its characters stay valid for
    // the whole call.
    if (go != nullptr)
        SendScriptMessageWithOptions(*go, StringFromScripting(name).c_str(), value, options);
}

void RegisterBindings_Component()
{
    RegisterInternalCall<&Component_Get_Custom_PropGameObject>("VemtaEngine.Component::get_gameObject");
    RegisterInternalCall<&Component_Get_Custom_PropTransform>("VemtaEngine.Component::get_transform");
    // The number picks the class to look up and the string picks the property; they must be
    // changed together.
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<54>>("VemtaEngine.Component::get_rigidbody");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<108>>("VemtaEngine.Component::get_light");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<25>>("VemtaEngine.Component::get_renderer");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<132>>("VemtaEngine.Component::get_guiText");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<148>>("VemtaEngine.Component::get_networkView");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<131>>("VemtaEngine.Component::get_guiTexture");
    RegisterInternalCall<&Component_Get_Custom_PropShortcut<56>>("VemtaEngine.Component::get_collider");
    RegisterInternalCall<&Component_CUSTOM_GetComponent>("VemtaEngine.Component::GetComponent");
    RegisterInternalCall<&Component_CUSTOM_GetComponents>("VemtaEngine.Component::GetComponents");
    RegisterInternalCall<&Component_Get_Custom_PropTag>("VemtaEngine.Component::get_tag");
    RegisterInternalCall<&Component_CUSTOM_SendMessage>("VemtaEngine.Component::SendMessage");
}
