// The component queries that need the managed classes of components: by script asset, and by
// managed class. Declared with GameObject and Component; built here, beside the scripting classes.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/class.h>

namespace
{
// Null on either side gives false, so callers may pass a class that could not be resolved. The
// false argument leaves interfaces out: only base classes count.
bool IsClassOrSubclass(MonoClass* candidate, MonoClass* managedClass)
{
    return candidate != nullptr && managedClass != nullptr &&
           (candidate == managedClass || mono_class_is_subclass_of(candidate, managedClass, false));
}
}  // namespace

Component* GameObject::QueryComponentOrScript(int classID, const MonoScript* script) const
{
    // Only the exact MonoBehaviour class ID takes the script path; with any other ID the script
    // argument is ignored.
    if (classID != MonoBehaviour::GetClassIDStatic())
        return QueryComponentByClassID(classID);
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        // This check is what makes the static_cast below valid.
        if (!Object::IsDerivedFromClassID(GetComponentClassIDAtIndex(i), classID))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(GetComponentPtrAtIndex(i));
        if (behaviour != nullptr && IsClassOrSubclass(behaviour->GetClass(), scriptClass))
            return behaviour;
    }
    return nullptr;
}

bool Component::IsInstanceOfManagedClass(MonoClass* managedClass) const
{
    // A component that is not a MonoBehaviour has no script class of its own, so the scripting
    // class looked up by its class ID is compared instead.
    MonoClass* own = IsDerivedFrom(MonoBehaviour::GetClassIDStatic())
                         ? static_cast<const MonoBehaviour*>(this)->GetClass()
                         : GetScriptingClassForClassID(GetClassID());
    return IsClassOrSubclass(own, managedClass);
}
