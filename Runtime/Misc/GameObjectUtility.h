#pragma once
// The game-object utility: adds components with all their checks (component class, single
// instance, required components, scripts, abstract classes), creates game objects with a list of
// components, and destroys objects and whole game-object hierarchies now or after a delay.
// Refusals are message texts written into an optional error string or logged; nothing throws.
// (Whether a component may be removed: CanRemoveComponent in ComponentRequirement.h.)

#include <string>
#include <vector>

class Component;
class GameObject;
class MonoScript;
class Object;

Component* AddComponent(GameObject& go, int classID, MonoScript* script, std::string* error);
// The class or script of that name; a leading "VemtaEngine." is ignored.
Component* AddComponentByName(GameObject& go, const char* className, std::string* error);
// Each in order; a failure is logged and the later names are still tried.
void AddComponentsByNames(GameObject& go, const std::vector<std::string>& classNames);
// A new, active game object with the components, in order (never null).
GameObject& CreateGameObjectWithComponents(const char* name, const std::vector<std::string>& classNames);
void DestroyObjectNow(Object* object, bool force);
// Destroys the object with DestroyObjectNow once the delay has passed, at the first delayed-call
// pass after a fixed step, Update or LateUpdate.
void QueueDelayedDestroy(Object* object, float delaySeconds);
// "<name> (<type name>)"; "null" for no object.
std::string GetObjectDescription(Object* object);

// Destroys the game object and every game object below its transform: all are told first
// (parents before children), the root leaves its parent's child list, then all are deleted
// (children before parents, each game object's components before the game object).
void DestroyGameObjectHierarchy(GameObject& root);

// What the utility needs of the scripting layer for script behaviours (class 114) and their
// script assets. Without hooks no script can be found; every hook may be left null.
struct ScriptAssetInfo
{
    int scriptType = -1;      // 0 a behaviour script, 4 class and file names differ, 5 abstract or
                              // interface, -1 not compiled yet, any other value not a behaviour
    bool isEditorScript = false;
    bool hasClass = false;
    bool classIsInterface = false;
    std::string name;
};

// Adds the class (with the script for class 114) as a required component, logging a refusal.
typedef void RequiredComponentAdder(GameObject& go, int classID, MonoScript* script);

struct ScriptComponentHooks
{
    void (*GetScriptAssetInfo)(MonoScript& script, ScriptAssetInfo& info);
    // For each type the script's class requires, in order: when no component of the game object
    // is of that type, calls add with the engine class (script null) or the script asset for it.
    void (*AddRequiredComponentsOfScript)(GameObject& go, MonoScript& script, RequiredComponentAdder* add);
    // Stores the script reference of a new script behaviour (null: none).
    void (*SetBehaviourScript)(Component& behaviour, MonoScript* script);
    // The script asset whose class has this name, or null.
    MonoScript* (*FindScriptByClassName)(const char* className);
    // True once the behaviour's own destruction has begun.
    bool (*IsBehaviourBeingDestroyed)(Component& behaviour);
    // The behaviour's script class name, with "<namespace>." when it has one; empty without one.
    std::string (*GetBehaviourTypeName)(Component& behaviour);
};
// Null removes them. The hooks are not copied.
void SetScriptComponentHooks(const ScriptComponentHooks* hooks);
