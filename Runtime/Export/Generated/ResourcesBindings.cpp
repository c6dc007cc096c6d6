// Internal calls of VemtaEngine.Resources: objects packed into the build, found by path and type.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include <mono/metadata/object.h>

#include <string>

// The first entry of the path whose wrapper is of the type, or, for a game object, its component
// of the type.
static MonoObject* Resources_CUSTOM_Load(MonoString* path, MonoReflectionType* systemTypeInstance)
{
    MonoClass* type = systemTypeInstance != nullptr ? SystemTypeToMonoClass(systemTypeInstance) : nullptr;
    if (type == nullptr)
    {
        RaiseNullReferenceException();
        return nullptr;
    }
    ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ResourceManager::Range range = manager->GetPathRange(StringFromScripting(path));
    for (ResourceManager::Container::const_iterator it = range.first; it != range.second; ++it)
    {
        Object* object = it->second.Resolve();
        if (object == nullptr)
            continue;
        MonoObject* wrapper = ObjectToScripting(object);
        if (wrapper != nullptr && mono_object_isinst(wrapper, type) != nullptr)
            return wrapper;
        if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        {
            MonoObject* component = GetScriptingComponentOfType(static_cast<GameObject&>(*object), type);
            if (component != nullptr)
                return component;
        }
    }
    return nullptr;
}

// The operation's creator reference passes to the returned handle.
static MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* handleClass = manager != nullptr ? manager->GetCommonClasses().asyncOperation : nullptr;
    MonoObject* handle = handleClass != nullptr ? mono_object_new(mono_domain_get(), handleClass) : nullptr;
    if (handle == nullptr)
        return nullptr;
    SetScriptingNativeHandle(handle, UnloadUnusedAssetsAsync());
    return handle;
}

void RegisterBindings_Resources()
{
    RegisterInternalCall<&Resources_CUSTOM_UnloadUnusedAssets>("VemtaEngine.Resources::UnloadUnusedAssets");
    RegisterInternalCall<&Resources_CUSTOM_Load>("VemtaEngine.Resources::Load");
}
