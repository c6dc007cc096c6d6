#pragma once
// Shared by the script-field tests: the engine classes that reference fields point at (game
// objects and transforms), behaviours of test-script classes made and destroyed per test, field
// access by name, the fixture methods of ScriptFieldFixtures, and type trees as text.

#include <cstring>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

class GameObject;
class MonoBehaviour;
class Object;
class Transform;

void SetUpScriptFieldTests();
// Destroys what the helpers below made during a test.
void DestroyScriptFieldObjects();

// A behaviour of the test-script class, on a game object of its own when asked.
MonoBehaviour& MakeScriptBehaviour(const char* className, GameObject* go = nullptr);
// An active game object with a transform.
GameObject& MakeGameObjectWithTransform(const char* name);
Transform& TransformOf(GameObject& go);

MonoClassField* ScriptField(MonoObject* instance, const char* name);
template <class T>
void SetScriptField(MonoBehaviour& behaviour, const char* name, T value);
template <class T>
T GetScriptField(MonoBehaviour& behaviour, const char* name);

// Calls a static method of ScriptFieldFixtures; a managed exception fails the test.
MonoObject* CallScriptFieldFixture(const char* method, std::vector<void*> arguments);
// The instance's AllFieldKinds.Report().
std::string ReportFields(MonoObject* instance);

// "depth|type|name|flags" per node, in visit order.
std::vector<std::string> FlattenTypeTree(Object& object);

MonoObject* BehaviourInstance(MonoBehaviour& behaviour);

template <class T>
void SetScriptField(MonoBehaviour& behaviour, const char* name, T value)
{
    MonoObject* instance = BehaviourInstance(behaviour);
    mono_field_set_value(instance, ScriptField(instance, name), &value);
}

// The runtime takes a reference field's new value as the object itself, not its address.
template <>
inline void SetScriptField<MonoObject*>(MonoBehaviour& behaviour, const char* name, MonoObject* value)
{
    MonoObject* instance = BehaviourInstance(behaviour);
    mono_field_set_value(instance, ScriptField(instance, name), value);
}

template <class T>
T GetScriptField(MonoBehaviour& behaviour, const char* name)
{
    MonoObject* instance = BehaviourInstance(behaviour);
    T value{};
    mono_field_get_value(instance, ScriptField(instance, name), &value);
    return value;
}
