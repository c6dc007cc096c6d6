#pragma once
// What scripts do to game objects beyond single properties: find components by managed type or
// name, send messages to script components, create game objects and components, destroy objects
// at the next delayed-destroy point, and list the loaded objects of a managed type.

#include <string>
#include <vector>

class GameObject;
class Object;
typedef struct _MonoArray MonoArray;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

MonoObject* GetScriptingComponentOfType(GameObject& go, MonoClass* type);
void GetScriptingComponentsOfType(GameObject& go, MonoClass* type, std::vector<Object*>& out);
MonoObject* GetScriptingComponentByName(GameObject& go, const char* name);
// The component shortcuts (rigidbody, light, ...): the first component derived from the class, as a
// wrapper of the managed class of exactly that engine class. Null when there is none, and while the
// managed class does not exist (the wrapper of a base class is not what the shortcut promises).
MonoObject* GetScriptingShortcutComponent(GameObject& go, int classID);

// True when at least one script of the game object had the method.
bool SendScriptMessage(GameObject& go, const char* name, MonoObject* value);
// The script-facing sends: to the game object; to it and its parents; to it and all below it.
// With the "receiver required" option (0), a message that no script on the way received, sent
// from an active game object, is logged as an error naming the message and the object.
void SendScriptMessageWithOptions(GameObject& go, const char* name, MonoObject* value, int options);
void SendScriptMessageUpwards(GameObject& go, const char* name, MonoObject* value, int options);
void BroadcastScriptMessage(GameObject& go, const char* name, MonoObject* value, int options);

// Binds the new game object to the managed object whose constructor runs; a null name gives
// "New Game Object".
void CreateGameObjectForScript(MonoObject* wrapper, const char* nameOrNull);
// Null (with the utility's text in the log) when the component cannot be added.
MonoObject* AddComponentWithScriptingType(GameObject& go, MonoClass* type);
MonoObject* AddComponentWithName(GameObject& go, const char* className);
void DestroyObjectDelayed(int instanceID, float delaySeconds);
// A scriptable object constructed with new: gets its native behaviour when its script allows it,
// else stays unbound (with the warning and the reason in the log).
void CreateScriptableObjectFromConstructor(MonoObject* managed);
// Null (with an error in the log) for a null type or one that is not an engine object class.
MonoArray* FindAllObjectsOfType(MonoClass* type);
