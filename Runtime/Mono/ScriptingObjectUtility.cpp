/*
 * Carries out what scripts ask of game objects and components: finding and adding components,
 * sending messages, delayed destruction, searching objects by type, and giving scriptable objects
 * made with new their native side. A managed class takes one of two routes: engine classes are
 * mapped by name to a class ID, while script classes are matched through their MonoScript or the
 * class of a live instance. Message walks across a hierarchy keep instance IDs between steps,
 * because receivers can destroy or move objects.
 */
#include "Runtime/Mono/ScriptingObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <limits>

// Tested as a bit, so flags of 5 or 12 match as well as 4 itself.
static const int kHideAndDontSaveFlag = 4;

// An engine class of the engine assembly (not a script type): looked up by its class name.
static bool IsEngineClassType(MonoClass* type)
{
    // A class from another image is not an engine class, whatever its name, and so takes the
    // script route.
    if (mono_class_get_image(type) != GetEngineImage())
        return false;
    MonoManager* manager = GetMonoManagerOrNull();
    MonoClass* monoBehaviour = manager != nullptr ? manager->GetCommonClasses().monoBehaviour : nullptr;
    // MonoBehaviour and its subclasses count as script types even inside the engine image, because
    // their components are told apart by script class and not by class ID.
    return type != monoBehaviour && !mono_class_is_subclass_of(type, monoBehaviour, false);
}

// The script instance of a script component whose class is the type or derives from it.
static MonoObject* MatchingScriptInstance(Component& component, MonoClass* type)
{
    if (!component.IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
        return nullptr;
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
    MonoObject* instance = behaviour.GetInstance();
    MonoClass* scriptClass = behaviour.GetClass();
    // The wanted type goes first: a script class that derives from it matches, and so does one
    // that implements it when the type is an interface. A component without a live instance
    // matches nothing.
    if (instance == nullptr || scriptClass == nullptr || !mono_class_is_assignable_from(type, scriptClass))
        return nullptr;
    return instance;
}

// Collects the first (or every) component matching the type; the engine branch by class ID, the
// script branch by the script class.
static void CollectComponentsOfType(GameObject& go, MonoClass* type, bool firstOnly, std::vector<Object*>& out)
{
    // Matches are appended in component order and out is not cleared, so a caller's earlier
    // entries stay.
    if (IsEngineClassType(type))
    {
        int classID = Object::StringToClassID(mono_class_get_name(type));
        // An engine class whose name has no class ID has no native counterpart to look for, so
        // nothing is added.
        if (classID == -1)
            return;
        for (int i = 0; i < go.GetComponentCount(); ++i)
        {
            Component* component = go.GetComponentPtrAtIndex(i);
            // Derived classes count, so asking for Component itself with firstOnly set yields the
            // first non-null component of the game object.
            if (component != nullptr && component->IsDerivedFrom(classID))
            {
                out.push_back(component);
                if (firstOnly)
                    return;
            }
        }
        return;
    }
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component != nullptr && MatchingScriptInstance(*component, type) != nullptr)
        {
            out.push_back(component);
            if (firstOnly)
                return;
        }
    }
}

static MonoScript* FindKnownScript(MonoClass* klass, const char* className)
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return nullptr;
    for (const PPtr<MonoScript>& reference : manager->GetScripts())
    {
        MonoScript* script = reference;
        if (script == nullptr)
            continue;
        // With a class given, scripts are compared by class identity and the name is ignored; the
        // name decides only when klass is null. The first match in the manager's list wins.
        if (klass != nullptr ? script->GetClass() == klass : script->GetScriptClassName() == className)
            return script;
    }
    return nullptr;
}

// The script is null for engine classes. On failure AddComponent's error text is logged against
// the game object and the managed caller gets null.
static MonoObject* AddComponentAndWrap(GameObject& go, int classID, MonoScript* script)
{
    std::string error;
    Component* component = AddComponent(go, classID, script, &error);
    if (component == nullptr)
    {
        LogStringObject(error, go.GetInstanceID());
        return nullptr;
    }
    return ObjectToScripting(component);
}

static void DisableBehavioursOf(GameObject& go)
{
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Component* component = go.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

// Hidden objects, assets, inactive game objects and components of inactive game objects are left
// out; scriptable objects are always kept.
static bool IsVisibleToTypeQuery(Object& object)
{
    // This test comes before the scriptable object case below, so a hidden or persistent
    // scriptable object is left out too.
    if ((object.GetHideFlags() & kHideAndDontSaveFlag) != 0 || object.IsPersistent())
        return false;
    if (object.IsDerivedFrom(GameObject::GetClassIDStatic()))
        return static_cast<GameObject&>(object).IsActive();
    if (object.IsDerivedFrom(Component::GetClassIDStatic()))
    {
        // A scriptable object is a MonoBehaviour without a game object, so it must be let through
        // here; the game object test below would drop it.
        if (object.IsDerivedFrom(MonoBehaviour::GetClassIDStatic())
            && static_cast<MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObjectDerived)
            return true;
        GameObject* go = static_cast<Component&>(object).GetGameObjectPtr();
        // A component that is not attached to a game object is treated like one on an inactive
        // game object.
        return go != nullptr && go->IsActive();
    }
    return true;
}

MonoObject* GetScriptingComponentOfType(GameObject& go, MonoClass* type)
{
    if (type == nullptr)
        return nullptr;
    std::vector<Object*> found;
    CollectComponentsOfType(go, type, true, found);
    return found.empty() ? nullptr : ObjectToScripting(found[0]);
}

void GetScriptingComponentsOfType(GameObject& go, MonoClass* type, std::vector<Object*>& out)
{
    if (type != nullptr)
        CollectComponentsOfType(go, type, false, out);
}

MonoObject* GetScriptingComponentByName(GameObject& go, const char* name)
{
    int classID = Object::StringToClassID(name);
    // A name that belongs to an engine class but not to a component class falls through to the
    // scripts, since a script may carry that name.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, Component::GetClassIDStatic()))
        return ObjectToScripting(go.QueryComponentByClassID(classID));

    MonoScript* script = FindKnownScript(nullptr, name);
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    return GetScriptingComponentOfType(go, script->GetClass());
}

MonoObject* GetScriptingShortcutComponent(GameObject& go, int classID)
{
    MonoClass* promised = GetScriptingClassForClassID(classID);
    // The class registered for an ID may carry another name than the native class; the shortcut
    // then gives null instead of promising a type that does not fit the ID.
    if (promised == nullptr || Object::ClassIDToString(classID) != mono_class_get_name(promised))
        return nullptr;
    MonoObject* wrapper = ObjectToScripting(go.QueryComponentByClassID(classID));
    // The caller relies on the promised class, so a wrapper of any other class is turned into null
    // here.
    return wrapper != nullptr && mono_object_isinst(wrapper, promised) != nullptr ? wrapper : nullptr;
}

bool SendScriptMessage(GameObject& go, const char* name, MonoObject* value)
{
    if (!go.IsActive())
        return false;
    bool received = false;
    // Index walk: a receiver may add or remove components.
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        // The class ID is compared exactly, without derived classes, which lets other components
        // be skipped before their pointer is fetched.
        if (go.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(go.GetComponentPtrAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        MonoMethod* method = behaviour->FindMethod(name);
        if (method != nullptr)
        {
            // Set before the call: the result tells that a method of that name was found, not that
            // it ran without an exception.
            received = true;
            behaviour->InvokeMethodOrCoroutineChecked(method, GetMethodThunk(method), value);
        }
    }
    return received;
}

namespace
{
// Any other option value silences the missing receiver error; it does not change who gets the
// message.
const int kRequireReceiver = 0;

// Gives null for ID 0, for an object that is no longer loaded and for one that is not a game
// object. The walks below use that null as their end condition.
GameObject* FindLoadedGameObject(int instanceID)
{
    Object* object = instanceID != 0 ? FindLoadedObject(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(GameObject::GetClassIDStatic()) ? static_cast<GameObject*>(object)
                                                                                      : nullptr;
}

// An inactive object drops every message by design; only a live object whose walk found no
// receiver is the content fault this error names.
void ReportMissingReceiver(const char* call, const char* name, const std::string& objectName, int instanceID,
                           const char* where)
{
    ErrorStringObject(std::string(call) + " " + name + " has no receiver on the game object \"" + objectName + "\"" +
                          where,
                      instanceID);
}

// The game object, then the game object of each parent transform up to the root. Receivers may
// destroy or move anything, so each step starts from the last object looked up again.
bool SendScriptMessageUpwardsFrom(int instanceID, const char* name, MonoObject* value)
{
    bool received = false;
    while (GameObject* current = FindLoadedGameObject(instanceID))
    {
        // An inactive game object gets nothing here, but the walk still goes on to its parents.
        received |= SendScriptMessage(*current, name, value);
        // The receivers have just run, so the old pointer may be stale; the parent is read from a
        // fresh lookup.
        current = FindLoadedGameObject(instanceID);
        Transform* transform = current != nullptr ? current->QueryComponent<Transform>() : nullptr;
        // Stays 0 when no parent with a game object is found, which makes the next lookup return
        // null and ends the outer loop.
        instanceID = 0;
        // Parents without a game object are passed over: if the direct parent has none but the
        // grandparent does, the message goes on to the grandparent.
        for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
             parent = parent->GetParent())
            if (parent->GetGameObjectPtr() != nullptr)
            {
                instanceID = parent->GetGameObjectPtr()->GetInstanceID();
                break;
            }
    }
    return received;
}

// The game object, then each child's game object depth first in child order; an inactive child
// gets nothing but its children are still visited. Each child is looked up again after the
// previous one's receivers ran.
bool BroadcastScriptMessageFrom(int instanceID, const char* name, MonoObject* value)
{
    GameObject* go = FindLoadedGameObject(instanceID);
    if (go == nullptr)
        return false;
    bool received = SendScriptMessage(*go, name, value);
    for (int i = 0;; ++i)
    {
        // The transform and its child count are read anew in each round, as receivers may have
        // destroyed this object or changed its children. For a root with children A and B, where A
        // has a child A1, the order is root, A, A1, B.
        go = FindLoadedGameObject(instanceID);
        Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
        if (transform == nullptr || i >= transform->GetChildrenCount())
            break;
        Transform* child = transform->GetChild(i);
        // The |= still evaluates the call after an earlier child has received the message; a
        // short-circuiting || would cut the broadcast off there.
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            received |= BroadcastScriptMessageFrom(child->GetGameObjectPtr()->GetInstanceID(), name, value);
    }
    return received;
}
}  // namespace

void SendScriptMessageWithOptions(GameObject& go, const char* name, MonoObject* value, int options)
{
    // The ID and the active state are taken before sending, because a receiver may change both.
    // The name is read from go only after a send that found no method and so invoked nothing.
    const int instanceID = go.GetInstanceID();
    const bool active = go.IsActive();
    if (SendScriptMessage(go, name, value) || !active || options != kRequireReceiver)
        return;
    ReportMissingReceiver("SendMessage", name, go.GetName(), instanceID, "");
}

void SendScriptMessageUpwards(GameObject& go, const char* name, MonoObject* value, int options)
{
    // Everything the report needs is copied before the walk, so go is not touched once receivers
    // have run. The active state is that of the starting object alone: if it is inactive, no error
    // is logged even though its parents were tried.
    const int instanceID = go.GetInstanceID();
    const bool active = go.IsActive();
    const std::string objectName = go.GetName();
    if (SendScriptMessageUpwardsFrom(instanceID, name, value) || !active || options != kRequireReceiver)
        return;
    ReportMissingReceiver("SendMessageUpwards", name, objectName, instanceID, " or its parents");
}

void BroadcastScriptMessage(GameObject& go, const char* name, MonoObject* value, int options)
{
    const int instanceID = go.GetInstanceID();
    // As in the upward walk, an inactive starting object suppresses the error, although active
    // children may have been reached.
    const bool active = go.IsActive();
    const std::string objectName = go.GetName();
    if (BroadcastScriptMessageFrom(instanceID, name, value) || !active || options != kRequireReceiver)
        return;
    ReportMissingReceiver("BroadcastMessage", name, objectName, instanceID, " or its children");
}

void CreateGameObjectForScript(MonoObject* wrapper, const char* nameOrNull)
{
    GameObject& go = CreateGameObjectWithComponents(nameOrNull != nullptr ? nameOrNull : "New Game Object",
                                                    std::vector<std::string>(1, "Transform"));
    // The managed object exists already, so the new game object is tied to that wrapper instead of
    // getting one of its own.
    BindScriptingObject(wrapper, &go);
}

MonoObject* AddComponentWithScriptingType(GameObject& go, MonoClass* type)
{
    if (type == nullptr)
        return nullptr;
    if (IsEngineClassType(type))
        return AddComponentAndWrap(go, Object::StringToClassID(mono_class_get_name(type)), nullptr);

    // A script the manager already knows is reused; one is created for the class only when the
    // search finds none.
    MonoScript* script = FindKnownScript(type, nullptr);
    if (script == nullptr)
        script = CreateMonoScriptForClass(type);
    if (script == nullptr)
        return nullptr;
    return AddComponentAndWrap(go, MonoBehaviour::GetClassIDStatic(), script);
}

MonoObject* AddComponentWithName(GameObject& go, const char* className)
{
    std::string error;
    Component* component = AddComponentByName(go, className, &error);
    if (component == nullptr)
    {
        LogStringObject(error, go.GetInstanceID());
        return nullptr;
    }
    return ObjectToScripting(component);
}

void DestroyObjectDelayed(int instanceID, float delaySeconds)
{
    // Works from an ID so that an object already gone, or ID 0, makes the call do nothing.
    Object* object = instanceID != 0 ? FindLoadedObject(instanceID) : nullptr;
    if (object == nullptr)
        return;
    // An infinite delay never comes: nothing is queued, the object lives on.
    if (delaySeconds == std::numeric_limits<float>::infinity())
        return;
    // A delay that is not a positive number runs as 0 (the delayed-call manager warns about NaN and
    // -infinity), so the object stops taking part in the frame at once as for 0.
    if (!(delaySeconds > 0.0f))
    {
        if (object->IsDerivedFrom(Behaviour::GetClassIDStatic()))
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->IsDerivedFrom(GameObject::GetClassIDStatic()))
        {
            GameObject& go = static_cast<GameObject&>(*object);
            DisableBehavioursOf(go);
            Transform* transform = go.QueryComponent<Transform>();
            // Goes one level down only: behaviours on direct children are disabled, those on
            // deeper descendants keep their state.
            for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
            {
                Transform* child = transform->GetChild(i);
                if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                    DisableBehavioursOf(*child->GetGameObjectPtr());
            }
        }
    }
    // The destruction itself is queued even for a delay of 0, so the object still exists when this
    // returns.
    QueueDelayedDestroy(object, delaySeconds);
}

MonoArray* FindAllObjectsOfType(MonoClass* type)
{
    if (type == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = ScriptingClassToClassID(type);
    // A managed class that maps to no engine class cannot have native objects, so it is reported
    // as an error and yields null, unlike a valid type without matches, which yields an array with
    // no elements.
    if (classID == -1)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from VemtaEngine.Object. Type is ")
                    + mono_class_get_name(type) + ".");
        return nullptr;
    }

    std::vector<Object*> objects;
    Object::FindObjectsDerivedFrom(classID, &objects);
    // Ordering by instance ID makes the result independent of the order in which the search finds
    // the objects.
    std::sort(objects.begin(), objects.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });

    std::vector<Object*> kept;
    kept.reserve(objects.size());
    for (Object* object : objects)
    {
        if (!IsVisibleToTypeQuery(*object))
            continue;
        // The class ID only narrows the search: a script class derived from an engine class (or from
        // Object itself) maps to that engine class, whose other objects' wrappers are not of the type.
        // The array promises the type, so every element must be an instance of it.
        MonoObject* wrapper = ObjectToScripting(object);
        if (wrapper == nullptr || mono_object_isinst(wrapper, type) == nullptr)
            continue;
        // The native object is kept, not its wrapper; the array is filled from these pointers at
        // the end.
        kept.push_back(object);
    }
    return CreateScriptingObjectArray(type, kept);
}

// Null with the reason in the log when no script of the scriptable-object kinds can be made for
// the class.
static MonoScript* CheckScriptableObjectClass(MonoClass* klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* className = mono_class_get_name(klass);
    // Only scripts the manager already lists are accepted; unlike AddComponentWithScriptingType,
    // no script is created for an unknown class.
    MonoScript* script = FindKnownScript(klass, nullptr);
    if (script == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created because there is no script with that name.",
                                 className));
        return nullptr;
    }
    const int type = script->GetScriptType();
    // The class must be of one of the two scriptable object kinds, so a component script made with
    // new is refused here.
    if (type != kScriptTypeScriptableObjectDerived && type != kScriptTypeEditorScriptableObjectDerived)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 className));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 className));
        return nullptr;
    }
    return script;
}

void CreateScriptableObjectFromConstructor(MonoObject* managed)
{
    // An object that already has its native side is left alone; going on would produce a second
    // behaviour for the same managed object.
    if (GetScriptingObjectCachedPtr(managed) != nullptr)
        return;
    MonoClass* klass = mono_object_get_class(managed);
    const std::string nameSpace = mono_class_get_namespace(klass);
    const char* className = mono_class_get_name(klass);
    // The warning is given before the class is checked, so it appears even when creation then
    // fails. Namespace Game and class Item give "Game.Item must be instantiated ... instead of new
    // Item."; without a namespace the dot is dropped.
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                               "of new %s.",
                               nameSpace.c_str(), nameSpace.empty() ? "" : ".", className, className));
    MonoScript* script = CheckScriptableObjectClass(klass);
    if (script == nullptr)
        return;

    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassIDStatic()));
    if (behaviour == nullptr)
        return;
    // The script and the existing managed object are attached first, so that Reset and Awake run
    // on a behaviour that already has both.
    behaviour->SetScriptReference(PPtr<MonoScript>(script), managed);
    behaviour->Reset();
    behaviour->Awake(kInstantiateOrCreateFromCodeAwake);
}
