/*
 * Adds components to game objects and destroys objects, with the scripting layer reached only
 * through an optional table of hooks. The by-name entry points resolve a class or a script and end
 * in AddComponent, which checks the request, adds required components by calling itself, and only
 * then produces the new one. Destruction goes through DestroyObjectNow, which splits into single
 * components, whole game-object hierarchies and other objects; the delayed form ends in the same
 * function. Because handlers run in the middle of destroying a component, that path looks the
 * object up again by instance ID before touching it further.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
enum
{
    kMonoBehaviourClassID = 114,
    // Delayed destruction runs after fixed steps and after the Update and LateUpdate passes.
    kDelayedDestroyMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate,
};

// Script type codes of a script asset.
enum
{
    kScriptNotCompiled = -1,
    kScriptIsBehaviour = 0,
    kScriptClassNameMismatch = 4,
    kScriptAbstractOrInterface = 5,
};

// The trailing dot is part of the prefix: it is cut from incoming class names and put in front of
// engine class names in descriptions.
const char kEnginePrefix[] = "VemtaEngine.";
const char kDestroyedTwiceMessage[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

// Borrowed, so the table must outlive its use here. Both this pointer and each entry can be null,
// which is why callers test the two before a call.
const ScriptComponentHooks* gScriptHooks = nullptr;

void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
}

bool HasComponentOfClass(const GameObject& go, int classID)
{
    // Counts components of derived classes too, so a requirement for a base class is met by any
    // component derived from it.
    return go.CountDerivedComponents(classID) != 0;
}

// An abstract class can't be produced to satisfy a requirement, so the user has to choose a
// concrete one. The message lists the candidates: with concrete classes A and B it asks for 'A' or
// 'B'. A class without type information passes here and is left to AddComponent.
bool CheckConcreteRequiredClass(GameObject& go, int requiredClassID, std::string* error)
{
    const Object::RTTI* required = Object::FindClassRTTI(requiredClassID);
    if (required == nullptr || !required->isAbstract)
        return true;

    std::vector<int> concreteClasses;
    Object::FindAllDerivedClasses(requiredClassID, concreteClasses, true);
    std::string list;
    for (size_t i = 0; i < concreteClasses.size(); ++i)
    {
        if (i != 0)
            list += " or ";
        list += "'" + Object::ClassIDToString(concreteClasses[i]) + "'";
    }
    SetError(error, FormatString("Adding component failed. Add required component of type %s to the game object "
                                 "'%s' first.",
                                 list.c_str(), go.GetName()));
    return false;
}

// Handed to the scripting hook as its callback. It has no result to return, so a refusal is only
// logged, and adding the script that asked for the component continues.
void AddRequiredComponentOfScript(GameObject& go, int classID, MonoScript* script)
{
    std::string error;
    if (!CheckConcreteRequiredClass(go, classID, &error) || AddComponent(go, classID, script, &error) == nullptr)
        ErrorStringObject(error, go.GetInstanceID());
}

// The script checks; false with the message when the script cannot be attached.
bool CheckScriptForBehaviour(GameObject& go, MonoScript* script, std::string* error)
{
    if (script == nullptr || gScriptHooks == nullptr || gScriptHooks->GetScriptAssetInfo == nullptr)
    {
        SetError(error, "Can't add script behaviour because the script couldn't be found.");
        return false;
    }
    ScriptAssetInfo info;
    gScriptHooks->GetScriptAssetInfo(*script, info);
    const char* name = info.name.c_str();

    // The type code decides before the class is looked at. Within the refusals below, the
    // editor-script test comes first, so an editor script gets that message even when it is also
    // uncompiled or abstract.
    if (info.scriptType == kScriptClassNameMismatch)
    {
        SetError(error, FormatString("Can't add script behaviour %s. The scripts file name does not match the name "
                                     "of the class defined in the script!",
                                     name));
        return false;
    }
    if (info.scriptType != kScriptIsBehaviour)
    {
        if (info.isEditorScript)
            SetError(error, FormatString("Can't add script behaviour %s because it is an editor script. To attach a "
                                         "script it needs to be outside the 'Editor' folder.",
                                         name));
        else if (info.scriptType == kScriptNotCompiled)
            SetError(error, FormatString("Script %s has not finished compilation yet. Please wait until compilation "
                                         "of the script has finished and try again.",
                                         name));
        else if (info.scriptType == kScriptAbstractOrInterface && info.classIsInterface)
            SetError(error, FormatString("Can't add script behaviour %s. The script can't be an interface!", name));
        else if (info.scriptType == kScriptAbstractOrInterface)
            SetError(error, FormatString("Can't add script behaviour %s. The script class can't be abstract!", name));
        else
            SetError(error,
                     FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name));
        return false;
    }
    if (!info.hasClass)
    {
        SetError(error,
                 FormatString("Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!", name));
        return false;
    }

    // Reached only once the script itself is accepted, so a refused script adds none of the
    // components it requires.
    if (gScriptHooks->AddRequiredComponentsOfScript != nullptr)
        gScriptHooks->AddRequiredComponentsOfScript(go, *script, &AddRequiredComponentOfScript);
    return true;
}

// Expects a request that AddComponent has already checked. The order matters: the component is
// attached and given its script before the second Reset, and Awake comes last, so it runs on a
// component that has its game object, script and reset values.
Component* ProduceAndAddComponent(GameObject& go, int classID, MonoScript* script, std::string* error)
{
    Component* component = static_cast<Component*>(Object::Produce(classID));
    if (component == nullptr)
    {
        SetError(error, FormatString("Can't add component because the component '%s' can't be produced.",
                                     Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }
    component->Reset();
    go.AddComponentInternal(*component);
    if (classID == kMonoBehaviourClassID && gScriptHooks != nullptr && gScriptHooks->SetBehaviourScript != nullptr)
        gScriptHooks->SetBehaviourScript(*component, script);
    component->Reset();
    component->ResetFromContext();
    component->Awake(kInstantiateOrCreateFromCodeAwake);
    return component;
}

// Destroys one component in stages: refuse a repeated destruction, check that no rule forbids the
// removal, deactivate, give notice, detach, delete. A component without a game object skips the
// removal check and the detaching. With force, only the CanRemoveComponent check is left out; the
// tests for a destruction already under way still apply.
void DestroyComponentNow(Component& component, bool force)
{
    if (component.GetClassID() == kMonoBehaviourClassID && gScriptHooks != nullptr &&
        gScriptHooks->IsBehaviourBeingDestroyed != nullptr && gScriptHooks->IsBehaviourBeingDestroyed(component))
    {
        ErrorStringObject(kDestroyedTwiceMessage, component.GetInstanceID());
        return;
    }

    GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr)
    {
        component.WillDestroyComponent();
        Object::DestroyAndDelete(&component);
        return;
    }
    if (go->IsDestroying())
    {
        ErrorStringObject(kDestroyedTwiceMessage, component.GetInstanceID());
        return;
    }

    // Saved while the component is certain to exist, since the later lookups must not read it from
    // an object that a handler may have deleted.
    const int instanceID = component.GetInstanceID();
    if (!force)
    {
        std::string error;
        if (!CanRemoveComponent(component, &error))
        {
            ErrorStringObject(error, instanceID);
            return;
        }
    }

    // Handlers of the deactivation and of the destroy notice may destroy the component themselves.
    if (go->IsActive())
    {
        component.Deactivate(kDestroySingleComponentDeactivate);
        // Only the address is compared here. If the ID no longer leads to this component, a
        // handler has deleted it, and going on would use freed memory and delete twice.
        if (FindLoadedObject(instanceID) != &component)
            return;
    }
    component.WillDestroyComponent();
    if (FindLoadedObject(instanceID) != &component)
        return;

    // Owner and index are read afresh because the handlers may have changed the component list; an
    // index taken earlier could remove the wrong entry.
    go = component.GetGameObjectPtr();
    const int index = go != nullptr ? go->GetComponentIndex(&component) : -1;
    if (index == -1)
        ErrorStringObject("Component Removing internal failure", instanceID);
    else
        go->RemoveComponentAtIndex(index);
    Object::DestroyAndDelete(&component);
}

void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectNow(object, false);
}

// One level of the pending path. nextChild is the position to resume at once the subtree of the
// previous child is finished.
struct HierarchyFrame
{
    GameObject* go;
    Transform* transform;
    int nextChild;
};

// The game object of the next child of the frame's transform that has one, or null when the
// children are exhausted.
GameObject* NextChildGameObject(HierarchyFrame& frame)
{
    while (frame.transform != nullptr && frame.nextChild < frame.transform->GetChildrenCount())
    {
        Transform* child = frame.transform->GetChild(frame.nextChild++);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            return child->GetGameObjectPtr();
    }
    return nullptr;
}

// Depth-first walks over the game objects below root's transform, children in list order:
// preVisit on the way down (before a game object's children are read), postVisit on the way up
// (after all its children). The pending path lives on the heap, so depth costs no call stack.
template <class PreVisit, class PostVisit>
void WalkGameObjectHierarchy(GameObject& root, PreVisit preVisit, PostVisit postVisit)
{
    // For a root with children A and B, where A has a child C, preVisit sees root, A, C, B and
    // postVisit sees C, A, B, root.
    std::vector<HierarchyFrame> stack;
    preVisit(root);
    stack.push_back(HierarchyFrame{&root, root.QueryComponent<Transform>(), 0});
    while (!stack.empty())
    {
        GameObject* child = NextChildGameObject(stack.back());
        if (child == nullptr)
        {
            // The pointer is copied and the frame popped before postVisit, which may delete the
            // game object; nothing on the stack refers to it afterwards.
            GameObject* finished = stack.back().go;
            stack.pop_back();
            postVisit(*finished);
            continue;
        }
        preVisit(*child);
        stack.push_back(HierarchyFrame{child, child->QueryComponent<Transform>(), 0});
    }
}

void DeleteGameObjectAndComponents(GameObject& go)
{
    // The game object supplies the component list, so it has to be deleted after its components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
        Object::DestroyAndDelete(go.GetComponentPtrAtIndex(i));
    Object::DestroyAndDelete(&go);
}
}

void SetScriptComponentHooks(const ScriptComponentHooks* hooks)
{
    gScriptHooks = hooks;
}

// Returns the new component, or null on refusal. The checks run from the class itself to its
// requirements, the script and finally abstractness. Nothing is rolled back: required components
// added along the way stay on the game object when a later check refuses the request.
Component* AddComponent(GameObject& go, int classID, MonoScript* script, std::string* error)
{
    if (!Object::IsDerivedFromClassID(classID, Component::GetClassIDStatic()))
    {
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.",
                                     Object::ClassIDToString(classID).c_str()));
        return nullptr;
    }

    // The count includes derived classes, so an existing derived component also blocks a second
    // one of a class that allows only a single instance.
    if (HasComponentOfClass(go, classID) && !DoesComponentAllowMultiple(classID))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to "
                                     "the game object!",
                                     Object::ClassIDToString(classID).c_str(), go.GetName()));
        return nullptr;
    }

    const std::vector<int>& requiredClasses = GetComponentRelationList(classID);
    for (size_t i = 0; i < requiredClasses.size(); ++i)
    {
        if (HasComponentOfClass(go, requiredClasses[i]))
            continue;
        std::string requiredError;
        // The recursive call applies every check to the required class and adds that class's own
        // requirements first. Its failure is logged here, so the caller can receive null with its
        // error string unchanged.
        if (!CheckConcreteRequiredClass(go, requiredClasses[i], &requiredError) ||
            AddComponent(go, requiredClasses[i], nullptr, &requiredError) == nullptr)
        {
            ErrorStringObject(requiredError, go.GetInstanceID());
            return nullptr;
        }
    }

    if (classID == kMonoBehaviourClassID && !CheckScriptForBehaviour(go, script, error))
        return nullptr;

    const Object::RTTI* rtti = Object::FindClassRTTI(classID);
    if (rtti->isAbstract)
    {
        const char* name = rtti->className.c_str();
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                                     "type that is derived from '%s' instead.",
                                     name, name));
        return nullptr;
    }

    return ProduceAndAddComponent(go, classID, script, error);
}

Component* AddComponentByName(GameObject& go, const char* className, std::string* error)
{
    if (className == nullptr)
        className = "";
    // The array size counts the terminating null, so one is taken off: 13 bytes give 12 characters
    // to compare and skip, and "VemtaEngine.Light" becomes "Light".
    const size_t prefixLength = sizeof(kEnginePrefix) - 1;
    if (std::strncmp(className, kEnginePrefix, prefixLength) == 0)
        className += prefixLength;

    const int classID = Object::StringToClassID(className);
    if (classID != -1 && Object::IsDerivedFromClassID(classID, Component::GetClassIDStatic()))
        return AddComponent(go, classID, nullptr, error);

    // Also reached when the name belongs to an engine class that is not a component, so a script
    // of the same name can still be added.
    MonoScript* script = nullptr;
    if (gScriptHooks != nullptr && gScriptHooks->FindScriptByClassName != nullptr)
        script = gScriptHooks->FindScriptByClassName(className);
    if (script != nullptr)
        return AddComponent(go, kMonoBehaviourClassID, script, error);

    // className was moved past the prefix, so the messages show the short name.
    if (classID == -1)
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", className));
    else
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
    return nullptr;
}

void AddComponentsByNames(GameObject& go, const std::vector<std::string>& classNames)
{
    for (size_t i = 0; i < classNames.size(); ++i)
    {
        std::string error;
        if (AddComponentByName(go, classNames[i].c_str(), &error) == nullptr)
            ErrorStringObject(error, go.GetInstanceID());
    }
}

GameObject& CreateGameObjectWithComponents(const char* name, const std::vector<std::string>& classNames)
{
    GameObject& go = *static_cast<GameObject*>(Object::Produce(GameObject::GetClassIDStatic()));
    InitializeNewGameObject(go, name);
    AddComponentsByNames(go, classNames);
    return go;
}

// The ban on immediate destruction is tested before null, so even a null object logs the error
// during a physics callback, with instance ID 0. Outside that, null is ignored. The force flag
// matters for components only; game objects and other objects disregard it.
void DestroyObjectNow(Object* object, bool force)
{
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying object immediately is not permitted during physics trigger and contact "
                          "callbacks. You must use Destroy instead.",
                          object != nullptr ? object->GetInstanceID() : 0);
        return;
    }
    if (object == nullptr)
        return;

    if (object->IsDerivedFrom(Component::GetClassIDStatic()))
    {
        DestroyComponentNow(*static_cast<Component*>(object), force);
        return;
    }
    if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
    {
        GameObject& go = *static_cast<GameObject*>(object);
        if (go.IsDestroying())
            ErrorStringObject(kDestroyedTwiceMessage, go.GetInstanceID());
        else
            DestroyGameObjectHierarchy(go);
        return;
    }
    Object::DestroyAndDelete(object);
}

void QueueDelayedDestroy(Object* object, float delaySeconds)
{
    // The queue is given an instance ID instead of an address, so it holds no raw pointer to an
    // object that may be destroyed before the delay ends. A null object is queued as ID 0.
    const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    GetDelayedCallManager().CallDelayed(&DelayedDestroyCallback, PPtr<Object>::FromInstanceID(instanceID), delaySeconds,
                                        nullptr, 0.0f, nullptr, kDelayedDestroyMode);
}

std::string GetObjectDescription(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    if (object->GetClassID() == kMonoBehaviourClassID)
    {
        // Without the hook the type name stays empty, so a script behaviour on "Door" reads "Door
        // ()", while an engine Light named "Lamp" reads "Lamp (VemtaEngine.Light)".
        if (gScriptHooks != nullptr && gScriptHooks->GetBehaviourTypeName != nullptr)
            typeName = gScriptHooks->GetBehaviourTypeName(*static_cast<Component*>(object));
    }
    else
        typeName = kEnginePrefix + object->GetClassName();
    return FormatString("%s (%s)", object->GetName(), typeName.c_str());
}

void DestroyGameObjectHierarchy(GameObject& root)
{
    // Giving notice is a walk of its own so that each handler runs while the whole hierarchy still
    // exists; in a single walk, some would run after other game objects had been deleted.
    WalkGameObjectHierarchy(
        root, [](GameObject& go) { go.WillDestroyGameObject(); }, [](GameObject&) {});

    // Must happen before the second walk, which deletes the root's transform; otherwise the
    // parent's child list would keep a pointer to it.
    if (Transform* transform = root.QueryComponent<Transform>())
        transform->RemoveFromParentChildren();

    WalkGameObjectHierarchy(
        root, [](GameObject&) {}, [](GameObject& go) { DeleteGameObjectAndComponents(go); });
}
