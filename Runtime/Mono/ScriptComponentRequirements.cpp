/*
 * Lets engine code that adds and removes components deal with script behaviours without knowing
 * about Mono. InstallMonoBehaviourHooks hands over two tables of function pointers. Behind them,
 * GetRequiredComponentClasses asks a managed helper which classes a script needs, and
 * IsComponentInstanceOfManagedClass tells whether a component satisfies one of them. Adding uses
 * the pair to create what is absent, removing uses it to name the scripts that still depend on a
 * component.
 */
#include "Runtime/Mono/ScriptComponentRequirements.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <strings.h>

namespace
{
const std::uint32_t kInterfaceClassFlag = 0x20;

// The class id is compared exactly, which is what makes the static_cast valid.
MonoBehaviour* AsScriptBehaviour(Component& component)
{
    return component.GetClassID() == MonoBehaviour::kClassID ? static_cast<MonoBehaviour*>(&component) : nullptr;
}

// Searches the manager's scripts in order, comparing class pointers; entries that don't resolve
// are skipped.
MonoScript* FindScriptForClass(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return nullptr;
    for (const PPtr<MonoScript>& entry : manager->GetScripts())
    {
        MonoScript* script = entry.Resolve();
        if (script != nullptr && script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

// The engine component class a "VemtaEngine" class names, or -1.
int EngineComponentClassID(MonoClass* klass)
{
    // The namespace is compared without regard to case. An engine class that is not a component
    // gives -1 too, and the caller then looks for a script.
    if (strcasecmp(mono_class_get_namespace(klass), "VemtaEngine") != 0)
        return -1;
    const int classID = Object::StringToClassID(mono_class_get_name(klass));
    return classID != -1 && Object::IsDerivedFromClassID(classID, Component::GetClassIDStatic()) ? classID : -1;
}

void GetScriptAssetInfoHook(MonoScript& script, ScriptAssetInfo& info)
{
    info.scriptType = script.GetScriptType();
    info.isEditorScript = script.IsEditorScript();
    info.hasClass = script.GetClass() != nullptr;
    // The class may be null when the script has none, so it is tested before its flags are read.
    info.classIsInterface = script.GetClass() != nullptr && (mono_class_get_flags(script.GetClass()) & kInterfaceClassFlag);
    info.name = script.GetName();
}

void AddRequiredComponentsOfScriptHook(GameObject& go, MonoScript& script, RequiredComponentAdder* add)
{
    std::vector<MonoClass*> required;
    GetRequiredComponentClasses(script.GetClass(), required);
    for (MonoClass* klass : required)
    {
        bool present = false;
        // The components are searched again for each required class, so one added for an earlier
        // requirement can satisfy a later one. A component of a derived class counts as present.
        for (int i = 0; i < go.GetComponentCount() && !present; ++i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            present = component != nullptr && IsComponentInstanceOfManagedClass(*component, klass);
        }
        if (present)
            continue;
        const int classID = EngineComponentClassID(klass);
        // An engine component needs just its class id; a script is added as a MonoBehaviour
        // together with its script asset. A class that is neither is passed over silently.
        if (classID != -1)
            add(go, classID, nullptr);
        else if (MonoScript* requiredScript = FindScriptForClass(klass))
            add(go, MonoBehaviour::kClassID, requiredScript);
    }
}

void SetBehaviourScriptHook(Component& behaviour, MonoScript* script)
{
    // The cast is unchecked: callers must pass a script behaviour. The same holds for the other
    // hooks that cast this way.
    static_cast<MonoBehaviour&>(behaviour).SetScriptReference(PPtr<MonoScript>(script));
}

MonoScript* FindScriptByClassNameHook(const char* className)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr || className == nullptr)
        return nullptr;
    for (const PPtr<MonoScript>& entry : manager->GetScripts())
    {
        MonoScript* script = entry.Resolve();
        // If several scripts share the class name, the first in the manager's list wins.
        if (script != nullptr && script->GetScriptClassName() == className)
            return script;
    }
    return nullptr;
}

bool IsBehaviourBeingDestroyedHook(Component& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour).IsDestroying();
}

std::string GetBehaviourTypeNameHook(Component& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour).GetScriptFullClassName();
}

// Returns false, with both outputs untouched, when entry is not a script behaviour with a class.
// True means entry was examined, not that it depends on the removed component.
bool AppendScriptDependentsHook(Component& entry, Component& removed, std::string& dependents, bool& sameScript)
{
    MonoBehaviour* behaviour = AsScriptBehaviour(entry);
    MonoClass* klass = behaviour != nullptr ? behaviour->GetClass() : nullptr;
    if (klass == nullptr)
        return false;
    std::vector<MonoClass*> required;
    GetRequiredComponentClasses(klass, required);
    for (MonoClass* requiredClass : required)
    {
        if (!IsComponentInstanceOfManagedClass(removed, requiredClass))
            continue;
        // The text grows over several calls, so the separator depends on what is already there:
        // "Mover (Script)" becomes "Mover (Script), Turret (Script)".
        if (!dependents.empty())
            dependents += ", ";
        dependents += std::string(mono_class_get_name(klass)) + " (Script)";
    }
    MonoBehaviour* removedBehaviour = AsScriptBehaviour(removed);
    // Set whether or not a dependency was found. Two behaviours count as the same script when
    // their classes are equal.
    sameScript = removedBehaviour != nullptr && removedBehaviour->GetClass() == klass;
    return true;
}

bool DescribeScriptHook(Component& component, std::string& description)
{
    MonoScript* script = static_cast<MonoBehaviour&>(component).GetScript();
    if (script == nullptr)
        return false;
    description = std::string(script->GetName()) + " (Script)";
    return true;
}

// Filled by position, so the order must follow the fields of the hook structs.
const ScriptComponentHooks kComponentHooks = {&GetScriptAssetInfoHook,   &AddRequiredComponentsOfScriptHook,
                                              &SetBehaviourScriptHook,   &FindScriptByClassNameHook,
                                              &IsBehaviourBeingDestroyedHook, &GetBehaviourTypeNameHook};
const ScriptRequirementHooks kRequirementHooks = {&AppendScriptDependentsHook, &DescribeScriptHook};
}

void GetRequiredComponentClasses(MonoClass* scriptClass, std::vector<MonoClass*>& out)
{
    // Cleared first, so the early return below leaves an empty list and not the caller's old
    // entries.
    out.clear();
    MonoManager* manager = GetMonoManagerOrNull();
    MonoMethod* method = manager != nullptr ? manager->GetCommonClasses().getRequiredComponents : nullptr;
    if (scriptClass == nullptr || method == nullptr)
        return;
    MonoReflectionType* type = mono_type_get_object(mono_domain_get(), mono_class_get_type(scriptClass));
    // The helper is called with no instance and gets the script class as a System.Type object.
    MonoObject* result = CallMethodWithArgumentCheck(mono_method_get_class(method), nullptr, method,
                                                     reinterpret_cast<MonoObject*>(type), nullptr);
    MonoArray* types = reinterpret_cast<MonoArray*>(result);
    const int count = GetMonoArrayLengthOrZero(types);
    for (int i = 0; i < count; ++i)
    {
        MonoReflectionType* element = mono_array_get(types, MonoReflectionType*, i);
        if (element != nullptr)
            if (MonoClass* klass = SystemTypeToMonoClass(element))
                out.push_back(klass);
    }
}

bool IsComponentInstanceOfManagedClass(Component& component, MonoClass* klass)
{
    if (MonoBehaviour* behaviour = AsScriptBehaviour(component))
    {
        MonoObject* instance = behaviour->GetInstance();
        // A behaviour without a script instance matches nothing, even if its script names the
        // right class. The last argument makes interfaces count as well.
        return instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), klass, true);
    }
    MonoClass* engineClass = GetScriptingClassForClassID(component.GetClassID());
    return engineClass != nullptr && mono_class_is_subclass_of(engineClass, klass, true);
}

void InstallMonoBehaviourHooks()
{
    // The engine is given addresses, which stay valid because both tables have static storage.
    SetScriptComponentHooks(&kComponentHooks);
    SetScriptRequirementHooks(&kRequirementHooks);
}

void RemoveMonoBehaviourHooks()
{
    // Both are reset to null, so neither hook table stays installed alone.
    SetScriptComponentHooks(nullptr);
    SetScriptRequirementHooks(nullptr);
}
