// Engine messages delivered to script methods with their argument, and calls by name
// (what a script's SendMessage does) that reach the method of the right parameter type.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/Word.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Gives each test a fresh game object with two behaviours, MessageScript added before
// ObjectMessageScript. A test sends something and compares the text that TakeTrace returns, in
// which entries are joined by '|'.
class ScriptMessages : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }
    void SetUp() override
    {
        ResetScriptFrameState();
        go = &NewTestGameObject("Messages");
        receiver = &AddCreatedBehaviour(*go, "MessageScript");
        objectReceiver = &AddCreatedBehaviour(*go, "ObjectMessageScript");
        // TakeTrace hands over what has been recorded and empties it, so whatever the two scripts
        // recorded while being created does not show up in the first expectation of a test.
        TakeTrace();
    }
    void TearDown() override
    {
        DestroyTestGameObject(*go);
        TakeTrace();
    }

    GameObject* go = nullptr;
    MonoBehaviour* receiver = nullptr;
    MonoBehaviour* objectReceiver = nullptr;
};

TEST_F(ScriptMessages, EngineMessagesReachScriptMethodsWithTheirValue)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> send;
        const char* trace;
    };
    // A trace with two entries means that two methods took the message, one per parameter form: 3
    // arrives as the plain int "level 3" and as the object "level Int32 3". The float is traced in
    // tenths, so 2.5 gives 25.
    const Case cases[] = {
        {"int by value, and boxed for an object parameter",
         [](GameObject& g) { g.SendMessage(kOnLevelWasLoaded, 3, kIntParameterClass); }, "level 3|level Int32 3"},
        {"bool boxed for an object parameter",
         [](GameObject& g) { g.SendMessage(kOnApplicationPause, true, kBoolParameterClass); }, "pause Boolean True"},
        {"float by value, and boxed for an object parameter",
         [](GameObject& g) { g.SendMessage(kOnJointBreak, 2.5f, kFloatParameterClass); }, "break x10 25|break Single"},
        {"engine object as its wrapper",
         [](GameObject& g) { g.SendMessage(kOnParticleCollision, static_cast<Object*>(&g), GameObject::kClassID); },
         "particle True"},
        {"no parameter", [](GameObject& g) { g.SendMessage(kOnBecameVisible); }, "visible"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.send(*go);
        EXPECT_EQ(c.trace, TakeTrace());
    }
}

TEST_F(ScriptMessages, ADisabledBehaviourGetsOnlyMessagesThatAllowIt)
{
    // Both behaviours are off, and only one of the two messages leaves a trace. Because both sends
    // share one TakeTrace, the lone "visible" also proves that kOnWillRenderObject reached neither
    // script.
    receiver->SetEnabled(false);
    objectReceiver->SetEnabled(false);
    go->SendMessage(kOnWillRenderObject);
    go->SendMessage(kOnBecameVisible);
    EXPECT_EQ("visible", TakeTrace());
}

TEST_F(ScriptMessages, AManagedObjectOfTheWrongClassIsRefused)
{
    // The script's parameter is of class MessageScript, so the receiver's own instance is
    // accepted, while the instance of ObjectMessageScript below is not.
    go->SendMessage(kOnControllerColliderHit, receiver->GetInstance(), kManagedObjectParameterClass);
    EXPECT_EQ("hit", TakeTrace());
    // Capturing starts after the accepted call, so the single count below belongs to the refused
    // one.
    ScopedLogCapture log;
    go->SendMessage(kOnControllerColliderHit, objectReceiver->GetInstance(), kManagedObjectParameterClass);
    EXPECT_EQ("", TakeTrace());
    EXPECT_EQ(1u, log.CountContaining("OnControllerColliderHit couldn't be called because the expected parameter "
                                      "ObjectMessageScript doesn't match MessageScript."));
}

TEST_F(ScriptMessages, CallsByNameReachTheMethodWithTheArgument)
{
    struct Case
    {
        const char* method;
        // Builds the argument only when the loop reaches the case. Boxing copies the value, so the
        // local that each numeric lambda boxes may go out of scope on return.
        std::function<MonoObject*()> argument;
        const char* trace;
    };
    MonoDomain* domain = mono_domain_get();
    // Numeric arguments are converted to the parameter type: the float 3.75 loses its fraction and
    // reaches TakeInt as 3, and the int 3 reaches TakeFloat as 3.0, traced times 100 as 300.
    const Case cases[] = {
        {"TakeInt", [&] { std::int32_t v = 7; return mono_value_box(domain, mono_get_int32_class(), &v); }, "int 7"},
        {"TakeInt", [&] { float v = 3.75f; return mono_value_box(domain, mono_get_single_class(), &v); }, "int 3"},
        {"TakeFloat", [&] { std::int32_t v = 3; return mono_value_box(domain, mono_get_int32_class(), &v); }, "float x100 300"},
        {"TakeFloat", [&] { float v = 0.25f; return mono_value_box(domain, mono_get_single_class(), &v); },
         "float x100 25"},
        {"TakeDouble", [&] { float v = 0.5f; return mono_value_box(domain, mono_get_single_class(), &v); },
         "double x100 50"},
        {"TakeString", [&] { return reinterpret_cast<MonoObject*>(StringToScripting("hello")); }, "string hello"},
        {"TakeBehaviour", [&] { return objectReceiver->GetInstance(); },
         nullptr},
        // An interface parameter is matched by the managed helper, which calls through reflection.
        {"TakeEnumerable", [&] { return reinterpret_cast<MonoObject*>(StringToScripting("abc")); }, "enumerable True"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        MonoMethod* method = receiver->FindMethod(c.method);
        ASSERT_NE(nullptr, method);
        receiver->InvokeMethodOrCoroutineChecked(method, nullptr, c.argument());
        const std::string expected =
            c.trace != nullptr ? std::string(c.trace) : FormatString("behaviour %d", objectReceiver->GetInstanceID());
        EXPECT_EQ(expected, TakeTrace());
    }
}

TEST_F(ScriptMessages, ACallWithTheWrongArgumentCountIsRefused)
{
    ScopedLogCapture log;
    std::int32_t value = 1;
    receiver->InvokeMethodOrCoroutineChecked(receiver->FindMethod("TakeTwo"), nullptr,
                                             mono_value_box(mono_domain_get(), mono_get_int32_class(), &value));
    // A null argument counts as no argument at all, so TakeInt is refused with none given and one
    // required; it is not called with a default value.
    receiver->InvokeMethodOrCoroutineChecked(receiver->FindMethod("TakeInt"), nullptr, nullptr);
    // The empty trace shows that neither method ran; each refusal is then expected in the log
    // once.
    EXPECT_EQ("", TakeTrace());
    EXPECT_EQ(1u, log.CountContaining("Failed to call function TakeTwo of class MessageScript\n"
                                      "Calling function TakeTwo with 1 parameter but the function requires 2."));
    EXPECT_EQ(1u, log.CountContaining("Failed to call function TakeInt of class MessageScript\n"
                                      "Calling function TakeInt with no parameters but the function requires 1."));
}
}
