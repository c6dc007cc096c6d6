// Converters from managed wrappers to engine objects: the cached object, the object its instance
// ID names, and a managed NullReferenceException for a null wrapper, a destroyed object or a
// wrapper of another class.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/ScriptingObjectConverters.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>

#include <functional>

namespace
{
// The internal call of the managed probe: the behaviour's instance ID, or 0 after raising.
int ConverterProbe_MonoBehaviourID(MonoObject* wrapper)
{
    MonoBehaviour* behaviour = MonoBehaviourFromScripting(wrapper);
    if (behaviour == nullptr)
        return 0;
    return behaviour->GetInstanceID();
}

class ScriptingObjectConverters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SetUpScriptBehaviourTests();
        mono_add_internal_call("ConverterProbe::MonoBehaviourID", reinterpret_cast<const void*>(&ConverterProbe_MonoBehaviourID));
    }

    // Calls the probe from managed code: the result, and the class name of what it threw ("" none).
    std::pair<int, std::string> Probe(MonoObject* wrapper)
    {
        MonoMethod* method = mono_class_get_method_from_name(TestScriptClass("ConverterProbe"), "MonoBehaviourID", 1);
        void* arguments[1] = {wrapper};
        MonoObject* exception = nullptr;
        MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
        if (exception != nullptr)
            return {0, mono_class_get_name(mono_object_get_class(exception))};
        return {*static_cast<int*>(mono_object_unbox(result)), ""};
    }
};

TEST_F(ScriptingObjectConverters, AWrapperConvertsOnlyToAnObjectOfTheConvertersClass)
{
    GameObject& go = NewTestGameObject("Converted");
    MonoBehaviour& behaviour = AddCreatedBehaviour(go, "LifecycleScript");
    MonoObject* gameObjectWrapper = ObjectToScripting(&go);
    ASSERT_NE(nullptr, gameObjectWrapper);

    EXPECT_EQ(std::make_pair(behaviour.GetInstanceID(), std::string()), Probe(behaviour.GetInstance()));
    EXPECT_EQ(std::make_pair(0, std::string("NullReferenceException")), Probe(nullptr));
    EXPECT_EQ(std::make_pair(0, std::string("NullReferenceException")), Probe(gameObjectWrapper))
        << "a game object's wrapper is not a behaviour";

    EXPECT_EQ(&go, ScriptingWrapperToObject(gameObjectWrapper, GameObject::kClassID));
    EXPECT_EQ(&go, ScriptingWrapperToObject(gameObjectWrapper, 0));
    EXPECT_EQ(nullptr, ScriptingWrapperToObject(gameObjectWrapper, Component::kClassID));
    EXPECT_EQ(nullptr, CastToTransformOrNull(&go));

    MonoObject* instance = behaviour.GetInstance();
    const int instanceID = behaviour.GetInstanceID();
    DestroyTestGameObject(go);
    TakeTrace();
    EXPECT_EQ(0, GetScriptingObjectInstanceID(instance)) << "the released instance names nothing any more";
    EXPECT_EQ(nullptr, FindLoadedObject(instanceID));
    EXPECT_EQ(std::make_pair(0, std::string("NullReferenceException")), Probe(instance));
}
}
