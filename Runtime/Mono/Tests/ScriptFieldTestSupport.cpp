/*
 * Makes the engine objects and script behaviours a script-field test works on, and reads their
 * state back as field handles or text. SetUpScriptFieldTests has to run before the makers, because
 * Transform is produced through the class registry it initialises. Game objects created here stay
 * in a shared list until DestroyScriptFieldObjects empties it, and references to them end with
 * that call. Failed lookups of fields, instances and fixture methods are recorded as test failures
 * without stopping the test.
 */
#include "Runtime/Mono/Tests/ScriptFieldTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>
#include <mono/metadata/exception.h>

#include <cstdio>

namespace
{
std::vector<GameObject*> gMadeGameObjects;
std::vector<Object*> gMadeObjects;

// Writes a node before its children, so depth alone carries the nesting: a child of the root with
// type int, name m_X and flag 0x10 becomes "1|int|m_X|0x10".
void Flatten(const TypeTree& node, int depth, std::vector<std::string>& out)
{
    char flags[16];
    std::snprintf(flags, sizeof(flags), "0x%x", node.m_MetaFlag);
    out.push_back(std::to_string(depth) + "|" + node.m_Type + "|" + node.m_Name + "|" + flags);
    for (const TypeTree& child : node.m_Children)
        Flatten(child, depth + 1, out);
}
}

void SetUpScriptFieldTests()
{
    SetUpScriptBehaviourTests();
    // The base setup above runs on each call, the registration below once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterClass_Transform();
    Object::InitializeClassRegistry();
    LoadedMonoManager().RebuildClassIDToScriptingClass(GetEngineImage());
}

void DestroyScriptFieldObjects()
{
    for (GameObject* go : gMadeGameObjects)
        DestroyTestGameObject(*go);
    gMadeGameObjects.clear();
    for (Object* object : gMadeObjects)
        Object::DestroyAndDelete(object);
    gMadeObjects.clear();
}

MonoBehaviour& MakeScriptBehaviour(const char* className, GameObject* go)
{
    // A game object passed in is not recorded here; listing one that MakeGameObjectWithTransform
    // made would have it destroyed twice.
    if (go != nullptr)
        return AddCreatedBehaviour(*go, className);
    GameObject& owner = NewTestGameObject(className);
    gMadeGameObjects.push_back(&owner);
    return AddCreatedBehaviour(owner, className);
}

GameObject& MakeGameObjectWithTransform(const char* name)
{
    GameObject& go = NewTestGameObject(name);
    gMadeGameObjects.push_back(&go);
    Transform* transform = static_cast<Transform*>(Object::Produce(Transform::GetClassIDStatic()));
    transform->Reset();
    go.AddComponentInternal(*transform);
    return go;
}

Transform& TransformOf(GameObject& go)
{
    // The query result is dereferenced directly, so go must already have a Transform.
    return *go.QueryComponent<Transform>();
}

MonoClassField* ScriptField(MonoObject* instance, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), name);
    EXPECT_NE(field, nullptr) << name;
    return field;
}

MonoObject* BehaviourInstance(MonoBehaviour& behaviour)
{
    MonoObject* instance = behaviour.GetInstance();
    EXPECT_NE(instance, nullptr) << "the behaviour has no script instance";
    return instance;
}

MonoObject* CallScriptFieldFixture(const char* method, std::vector<void*> arguments)
{
    MonoClass* klass = TestScriptClass("ScriptFieldFixtures");
    // The argument count takes part in the lookup: two arguments find a method with two
    // parameters. Each element is the address of a value type or the object pointer itself.
    MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, static_cast<int>(arguments.size()))
                                         : nullptr;
    if (found == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(found, nullptr, arguments.empty() ? nullptr : arguments.data(), &exception);
    EXPECT_EQ(exception, nullptr) << method << " threw";
    return result;
}

std::string ReportFields(MonoObject* instance)
{
    // Each failure returns its own marker, so a mismatch with the expected report shows which step
    // went wrong.
    if (instance == nullptr)
        return "<no instance>";
    MonoMethod* report = mono_class_get_method_from_name(mono_object_get_class(instance), "Report", 0);
    if (report == nullptr)
        return "<no Report>";
    MonoObject* exception = nullptr;
    MonoObject* text = mono_runtime_invoke(report, instance, nullptr, &exception);
    if (exception != nullptr)
        return "<Report threw>";
    return StringFromScripting(reinterpret_cast<MonoString*>(text));
}

std::vector<std::string> FlattenTypeTree(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> out;
    Flatten(tree, 0, out);
    return out;
}
