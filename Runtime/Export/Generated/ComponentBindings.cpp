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

static MonoObject* Component_Get_Custom_PropGameObject(MonoObject* self)
{
    Component* component = ComponentFromScripting(self);
    if (component == nullptr)
        return nullptr;
    return ObjectToScripting(component->GetGameObjectPtr());
}

static MonoObject* Component_Get_Custom_PropTransform(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return ObjectToScripting(go->QueryComponentByClassID(Transform::GetClassIDStatic()));
}

static MonoObject* Component_CUSTOM_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    return GetScriptingComponentOfType(*go, type != nullptr ? SystemTypeToMonoClass(type) : nullptr);
}

static MonoArray* Component_CUSTOM_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    MonoClass* klass = type != nullptr ? SystemTypeToMonoClass(type) : nullptr;
    if (go == nullptr || klass == nullptr)
        return nullptr;
    std::vector<Object*> components;
    GetScriptingComponentsOfType(*go, klass, components);
    return CreateScriptingObjectArray(GetScriptingClassForClassID(Component::GetClassIDStatic()), components);
}

static MonoString* Component_Get_Custom_PropTag(MonoObject* self)
{
    GameObject* go = GameObjectOfComponentFromScripting(self);
    if (go == nullptr)
        return nullptr;
    std::string name = GetTagName(go->GetTag());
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
    if (go != nullptr)
        SendScriptMessage(*go, StringFromScripting(name).c_str(), value);
}

void RegisterBindings_Component()
{
    RegisterInternalCall("VemtaEngine.Component::get_gameObject", (const void*)&Component_Get_Custom_PropGameObject);
    RegisterInternalCall("VemtaEngine.Component::get_transform", (const void*)&Component_Get_Custom_PropTransform);
    RegisterInternalCall("VemtaEngine.Component::GetComponent", (const void*)&Component_CUSTOM_GetComponent);
    RegisterInternalCall("VemtaEngine.Component::GetComponents", (const void*)&Component_CUSTOM_GetComponents);
    RegisterInternalCall("VemtaEngine.Component::get_tag", (const void*)&Component_Get_Custom_PropTag);
    RegisterInternalCall("VemtaEngine.Component::SendMessage", (const void*)&Component_CUSTOM_SendMessage);
}
