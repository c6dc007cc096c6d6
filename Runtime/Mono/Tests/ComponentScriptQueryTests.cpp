// Components found by script asset and tested against managed classes, as the binding of animated
// properties to script fields needs them.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds its own game object and ends by destroying it and taking the trace, so that
// what its scripts recorded does not reach the next test.
class ComponentScriptQueries : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }
    void SetUp() override { ResetScriptFrameState(); }
};

TEST_F(ComponentScriptQueries, ScriptBehavioursAreFoundByTheirScriptOrABaseScript)
{
    // Two behaviours of different scripts share one class ID here, so only the script argument can
    // tell them apart.
    GameObject& go = NewTestGameObject("Queried");
    MonoBehaviour& startOnly = AddCreatedBehaviour(go, "StartOnlyScript");
    MonoBehaviour& derived = AddCreatedBehaviour(go, "OtherLifecycleScript");
    const int script = MonoBehaviour::GetClassIDStatic();

    EXPECT_EQ(&startOnly, go.QueryComponentOrScript(script, &TestScript("StartOnlyScript")));
    EXPECT_EQ(&derived, go.QueryComponentOrScript(script, &TestScript("OtherLifecycleScript")));
    // A behaviour of a subclass answers for its base script.
    EXPECT_EQ(&derived, go.QueryComponentOrScript(script, &TestScript("LifecycleScript")));
    // A script that no behaviour here uses or derives from gives null.
    EXPECT_EQ(nullptr, go.QueryComponentOrScript(script, &TestScript("DisableOnlyScript")));
    // A null script matches nothing when script behaviours are asked for; it does not stand for
    // any script.
    EXPECT_EQ(nullptr, go.QueryComponentOrScript(script, nullptr));
    // Other classes are queried by class alone.
    EXPECT_EQ(&startOnly, go.QueryComponentOrScript(Behaviour::GetClassIDStatic(), nullptr));
    DestroyTestGameObject(go);
    TakeTrace();
}

TEST_F(ComponentScriptQueries, AComponentIsAnInstanceOfItsManagedClassAndItsBases)
{
    GameObject& go = NewTestGameObject("Tested");
    MonoBehaviour& derived = AddCreatedBehaviour(go, "OtherLifecycleScript");
    MonoClass* component = GetScriptingClassForClassID(Component::GetClassIDStatic());
    MonoClass* monoBehaviour = GetScriptingClassForClassID(MonoBehaviour::GetClassIDStatic());
    // Stop when a class is missing: a null class is expected to answer false, so the last check on
    // the native component would pass without testing anything.
    ASSERT_NE(nullptr, component);
    ASSERT_NE(nullptr, monoBehaviour);

    struct Case
    {
        const char* what;
        MonoClass* managedClass;
        bool expected;
    };
    const Case cases[] = {
        {"its own script", TestScript("OtherLifecycleScript").GetClass(), true},
        {"its base script", TestScript("LifecycleScript").GetClass(), true},
        {"an unrelated script", TestScript("StartOnlyScript").GetClass(), false},
        {"the engine's script base class", monoBehaviour, true},
        {"the engine's component class", component, true},
        {"no class", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, derived.IsInstanceOfManagedClass(c.managedClass)) << c.what;

    // A native component answers by the class bound to its class ID.
    Component* plain = static_cast<Component*>(Object::Produce(Component::GetClassIDStatic()));
    // The native component has no script, so only the class bound to its ID counts: Component
    // matches, while the derived MonoBehaviour does not.
    EXPECT_TRUE(plain->IsInstanceOfManagedClass(component));
    EXPECT_FALSE(plain->IsInstanceOfManagedClass(monoBehaviour));
    // This component was never added to the game object, so destroying that object would not reach
    // it.
    Object::DestroyAndDelete(plain);
    DestroyTestGameObject(go);
    TakeTrace();
}
}  // namespace
