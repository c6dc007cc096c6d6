// Scripts drive the object, transform, application, time and logging API through the engine's
// internal calls; the fixtures live in Managed/TestScripts/ScriptApiFixtures.cs.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TextAsset.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/object.h>
#include <mono/metadata/threads.h>

#include <limits>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Looks the class up afresh on each call, in assembly image 2 and the empty namespace. It gives
// null both when that image isn't loaded and when the class isn't in it, so callers must check the
// result.
MonoClass* FixtureClass()
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    return image != nullptr ? mono_class_from_name(image, "", "ScriptApiFixtures") : nullptr;
}

// Calls a static fixture method; a managed exception fails the test.
MonoObject* CallFixture(const char* method, std::vector<void*> args)
{
    MonoClass* klass = FixtureClass();
    if (klass == nullptr)
    {
        ADD_FAILURE() << "fixture class missing";
        return nullptr;
    }
    // Mono matches on name and parameter count alone, so the vector must hold exactly as many
    // entries as the managed method has parameters; one too few or too many ends in the "method
    // missing" failure below.
    MonoMethod* found = mono_class_get_method_from_name(klass, method, static_cast<int>(args.size()));
    if (found == nullptr)
    {
        ADD_FAILURE() << "fixture method missing: " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // Mono takes reference arguments as the object pointer itself and value arguments as the
    // address of the raw value. That is why callers pass a wrapper directly but write &delay or
    // &layer. The instance is null because fixture methods are static, and an exception comes back
    // in the last argument instead of unwinding through native code.
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
    {
        MonoClass* exceptionClass = mono_object_get_class(exception);
        MonoString* message = nullptr;
        // The field is looked up on the base exception class, which covers derived exceptions too.
        // If that class has no field of this name, message stays null and the failure still names
        // the exception's class.
        if (MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message"))
            mono_field_get_value(exception, field, &message);
        ADD_FAILURE() << method << " threw " << mono_class_get_name(exceptionClass) << ": "
                      << StringFromScripting(message);
    }
    return result;
}

// The cast is unchecked, so this may only be used for fixture methods that return a string.
// Fixtures that expect an exception catch it and return it as text, because one that escaped would
// fail the test in CallFixture.
std::string CallFixtureText(const char* method, std::vector<void*> args = {})
{
    return StringFromScripting(reinterpret_cast<MonoString*>(CallFixture(method, args)));
}

// The object has a Transform and nothing else that was asked for, and the tests dereference that
// Transform without a null check. The caller owns the clean-up and has to destroy the object
// before its test ends.
GameObject& MakeGameObject(const char* name)
{
    return CreateGameObjectWithComponents(name, std::vector<std::string>(1, "Transform"));
}

// The point of the frame where queued destructions run.
void RunDelayedDestroyPoint()
{
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
}

class ScriptApiTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so a missing fixture assembly is
    // reported once per test instead of once per call.
    void SetUp() override { ASSERT_NE(FixtureClass(), nullptr); }
};
}

TEST_F(ScriptApiTest, ScriptMovesObjectThroughTransformPosition)
{
    GameObject& parent = MakeGameObject("MoveParent");
    GameObject& go = MakeGameObject("Mover");
    Transform& parentTransform = *parent.QueryComponent<Transform>();
    parentTransform.SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    go.QueryComponent<Transform>()->SetParent(&parentTransform);

    // World (1,2,3) under a parent at (10,0,0) is local (-9,2,3); then the script adds 1 to local x.
    EXPECT_EQ(CallFixtureText("MoveThroughTransform", { ObjectToScripting(&go) }), "-8,2,3");
    // The same point seen from the native side: local x -8 plus the parent's 10 gives world x 2,
    // while y and z carry no parent offset.
    Vector3f world = go.QueryComponent<Transform>()->GetPosition();
    EXPECT_FLOAT_EQ(world.x, 2.0f);
    EXPECT_FLOAT_EQ(world.y, 2.0f);
    EXPECT_FLOAT_EQ(world.z, 3.0f);
    DestroyObjectNow(&parent, true);
}

TEST_F(ScriptApiTest, ScriptCreatesFindsAndInstantiatesGameObjects)
{
    // The fixture joins its answers with semicolons, so the position of a mismatch tells which
    // step failed. The fifth field shows the clone with its "(Clone)" suffix and the position
    // 4,5,6.
    EXPECT_EQ(CallFixtureText("CreateFindInstantiate"),
              "same;1;transform;probe;ScriptMade(Clone)@4,5,6;cloneprobe;New Game Object");
}

TEST_F(ScriptApiTest, DestroyDisablesAtOnceAndDestroysAtTheDelayedDestroyPoint)
{
    MonoString* name = StringToScripting("Doomed");
    MonoObject* go = CallFixture("MakeWithProbe", { name });
    ASSERT_NE(go, nullptr);
    // The handle keeps the managed wrapper from being collected while the test goes on using it
    // after its native object has gone. Each such handle has to be freed at the end of the test.
    std::uint32_t keep = mono_gchandle_new(go, false);

    CallFixture("DestroyObject", { go });
    // Reading the trace also empties it: the read after the delayed point expects "OnDestroy;"
    // alone, without this OnDisable in front.
    EXPECT_EQ(CallFixtureText("TakeProbeTrace"), "OnDisable;");
    // Between the two phases the object is already disabled but still valid: it doesn't count as
    // null and its name can be read.
    EXPECT_EQ(CallFixtureText("Inspect", { go }), "alive;true;Doomed");

    RunDelayedDestroyPoint();
    EXPECT_EQ(CallFixtureText("TakeProbeTrace"), "OnDestroy;");
    // The wrapper outlives the object. It now counts as null, and reading the name raises an
    // exception, which the fixture returns as text.
    EXPECT_EQ(CallFixtureText("Inspect", { go }), "null;false;System.NullReferenceException:");
    mono_gchandle_free(keep);
}

TEST_F(ScriptApiTest, DestroyWithANaNOrMinusInfiniteDelayActsAsDestroyNowAndLeavesLaterDestructionsInOrder)
{
    // NaN is the awkward case, since every ordered comparison with it is false and it has no
    // definite place among times sorted by size. Minus infinity does compare, but lies before
    // every finite time. Both must end up treated as a delay of 0.
    const float delays[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    for (float delay : delays)
    {
        SCOPED_TRACE(delay);
        ScopedLogCapture log;
        MonoObject* odd = CallFixture("MakeWithProbe", { StringToScripting("OddDelay") });
        MonoObject* plain = CallFixture("MakeWithProbe", { StringToScripting("PlainDelay") });
        std::uint32_t keepOdd = mono_gchandle_new(odd, false);
        std::uint32_t keepPlain = mono_gchandle_new(plain, false);
        CallFixture("DestroyObjectAfter", { odd, &delay });
        // This read takes the first object's OnDisable out of the trace, so what is read further
        // down starts with the second object.
        EXPECT_EQ(CallFixtureText("TakeProbeTrace"), "OnDisable;");
        EXPECT_EQ(log.CountContaining("it runs as if the delay were 0."), 1u);
        // A normal destruction is queued behind the odd one, to show that the odd delay doesn't
        // hold up or displace entries that come after it.
        CallFixture("DestroyObject", { plain });
        RunDelayedDestroyPoint();
        // The single OnDisable belongs to the plain object, as the odd one's was read above. The
        // two OnDestroy entries show that both objects went in the same pass.
        EXPECT_EQ(CallFixtureText("TakeProbeTrace"), "OnDisable;OnDestroy;OnDestroy;");
        EXPECT_EQ(CallFixtureText("Inspect", { odd }), "null;false;System.NullReferenceException:");
        EXPECT_EQ(CallFixtureText("Inspect", { plain }), "null;false;System.NullReferenceException:");
        mono_gchandle_free(keepOdd);
        mono_gchandle_free(keepPlain);
    }
}

TEST_F(ScriptApiTest, DestroyWithAnInfiniteDelayNeverDestroys)
{
    ScopedLogCapture log;
    MonoObject* kept = CallFixture("MakeWithProbe", { StringToScripting("Forever") });
    MonoObject* plain = CallFixture("MakeWithProbe", { StringToScripting("Plain") });
    std::uint32_t keepKept = mono_gchandle_new(kept, false);
    std::uint32_t keepPlain = mono_gchandle_new(plain, false);
    // Positive infinity is a legal request to keep the object, unlike NaN and minus infinity, so
    // no log entry is expected for it.
    float never = std::numeric_limits<float>::infinity();
    CallFixture("DestroyObjectAfter", { kept, &never });
    CallFixture("DestroyObject", { plain });
    // Several passes are run so that a destruction merely put off to a later pass would show up as
    // well.
    for (int i = 0; i < 3; ++i)
        RunDelayedDestroyPoint();
    // One OnDisable and one OnDestroy account for the plain object alone. The kept object was
    // therefore not even disabled, which an ordinary destroy request does at once.
    EXPECT_EQ(CallFixtureText("TakeProbeTrace"), "OnDisable;OnDestroy;");
    EXPECT_EQ(CallFixtureText("Inspect", { kept }), "alive;true;Forever");
    EXPECT_EQ(CallFixtureText("Inspect", { plain }), "null;false;System.NullReferenceException:");
    EXPECT_EQ(log.Count(), 0u);
    // The unlimited delay doesn't shield the object: a later plain request still destroys it,
    // which also cleans up after the test.
    CallFixture("DestroyObject", { kept });
    RunDelayedDestroyPoint();
    EXPECT_EQ(CallFixtureText("Inspect", { kept }), "null;false;System.NullReferenceException:");
    mono_gchandle_free(keepKept);
    mono_gchandle_free(keepPlain);
}

TEST_F(ScriptApiTest, DestroyOfNullOrDestroyedObjectDoesNothing)
{
    ScopedLogCapture log;
    // The braces make a vector with one null entry, so the method is called with a null object and
    // not with an empty argument list.
    CallFixture("DestroyObject", { nullptr });
    MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Twice") });
    std::uint32_t keep = mono_gchandle_new(go, false);
    CallFixture("DestroyObject", { go });
    RunDelayedDestroyPoint();
    // The wrapper is stale by now, as its object went in the pass above. This second request has
    // to be ignored without a log entry, both when it is made and in the next pass.
    CallFixture("DestroyObject", { go });
    RunDelayedDestroyPoint();
    EXPECT_EQ(log.Count(), 0u);
    mono_gchandle_free(keep);
}

TEST_F(ScriptApiTest, LayerOutsideZeroToThirtyOneIsRefusedWithItsMessage)
{
    GameObject& go = MakeGameObject("Layered");
    MonoObject* wrapper = ObjectToScripting(&go);
    struct Case
    {
        int layer;
        const char* expected;
        bool refused;
    };
    // The order of rows matters because they share one game object and a refused value leaves the
    // layer as it was. 32 and -1 still read back 31 from the first row, and 1000 reads back the 0
    // set just before it.
    const Case cases[] = { { 31, "31", false }, { 32, "31", true }, { -1, "31", true }, { 0, "0", false },
                           { 1000, "0", true } };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        // The row is const and the argument must be a non-const address, so the value is copied
        // into a local that lives through the call.
        int layer = c.layer;
        EXPECT_EQ(CallFixtureText("SetLayer", { wrapper, &layer }), c.expected) << c.layer;
        EXPECT_EQ(log.CountContaining(
                      "A game object can only be in one layer. The layer needs to be in the range [0...32]"),
                  c.refused ? 1u : 0u)
            << c.layer;
    }
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, ArgumentChecksRaiseTheEngineExceptionWithTheirMessage)
{
    GameObject& go = MakeGameObject("Checked");
    MonoObject* wrapper = ObjectToScripting(&go);
    struct Case
    {
        const char* method;
        std::vector<void*> args;
        const char* expected;
    };
    // The rows below store the addresses of these two values, so they must stay in scope until the
    // last row has run.
    int minusOne = -1;
    int zero = 0;
    // The object has no children, so index 0 is as much out of bounds as -1. The expected texts
    // have the form "type:message", built by the fixture from the exception it catches.
    const Case cases[] = {
        { "SetTag", { wrapper, StringToScripting("NoSuchTag") }, "VemtaEngine.VemtaException:Tag: NoSuchTag is not defined!" },
        { "GetChild", { wrapper, &minusOne }, "VemtaEngine.VemtaException:Transform child out of bounds" },
        { "GetChild", { wrapper, &zero }, "VemtaEngine.VemtaException:Transform child out of bounds" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallFixtureText(c.method, c.args), c.expected) << c.method;
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, SendMessageReachesScriptMethodsWithTheValue)
{
    MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Receiver") });
    int value = 7;
    ScopedLogCapture log;
    EXPECT_EQ(CallFixtureText("SendPing", { go, &value }), "Ping7;");
    // A delivered message leaves the log empty; in particular it isn't reported as lacking a
    // receiver.
    EXPECT_EQ(log.Count(), 0u);
    DestroyObjectNow(ScriptingObjectToObject(go), true);
}

// A required message that no script of a live object handles is a content fault: it is logged as
// an error naming the message and the object, from both the game object's and a component's send.
// Without the requirement, or on an inactive object (which drops every message), nothing is logged.
TEST_F(ScriptApiTest, ARequiredMessageWithoutAReceiverIsLoggedAsAnError)
{
    struct Case
    {
        bool fromComponent;
        bool required;
        bool active;
        std::size_t errors;
    };
    // The rows come in pairs, one sent from the game object and one from a component. Only the
    // first pair is both required and sent to an active object, so only it expects an error; the
    // second drops the requirement and the third deactivates the object.
    const Case cases[] = {
        { false, true, true, 1u }, { true, true, true, 1u },   { false, false, true, 0u },
        { true, false, true, 0u }, { false, true, false, 0u }, { true, true, false, 0u },
    };
    for (const Case& c : cases)
    {
        MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Lonely") });
        GameObject* native = static_cast<GameObject*>(ScriptingObjectToObject(go));
        if (!c.active)
            native->Deactivate(kNormalDeactivate);
        bool fromComponent = c.fromComponent;
        bool required = c.required;
        // The capture starts after creation and deactivation, so the counts below cover the send
        // alone.
        ScopedLogCapture log;
        CallFixture("SendUnhandled", { go, &fromComponent, &required });
        EXPECT_EQ(log.CountContaining("SendMessage NoSuchMethod has no receiver on the game object \"Lonely\""), c.errors)
            << "component " << c.fromComponent << " required " << c.required << " active " << c.active;
        // The total equals the number of matching entries, which rules out any further message
        // beside the expected one.
        EXPECT_EQ(log.Count(), c.errors);
        // With no error expected the list is empty, so its first entry may only be read inside
        // this condition.
        if (c.errors != 0)
            EXPECT_EQ(log.Entries()[0].logType, kLogTypeError);
        DestroyObjectNow(native, true);
    }
}

// SendMessageUpwards and BroadcastMessage require a receiver as SendMessage does, counting every
// object on their way: "Lonely" has no script, the object above it and the one below answer Ping.
TEST_F(ScriptApiTest, UpwardsAndBroadcastMessagesRequireAReceiverSomewhereOnTheirWay)
{
    // The values 0 to 3 go to the fixture as a plain integer route, so their order has to agree
    // with what SendByRoute makes of each number.
    enum { kSend, kSendFromComponent, kUpwards, kBroadcast };
    struct Case
    {
        int route;
        const char* method;
        bool required;
        bool active;
        const char* received;
        const char* error;  // null: none
    };
    // The NoSuchMethod rows find no receiver anywhere, so an error depends on the requirement and
    // on Lonely being active. The Ping rows separate the routes: a plain send stops at Lonely and
    // fails, upwards is answered by the object above and broadcast by the one below. In the last
    // row Lonely is inactive, yet the broadcast still reaches its child.
    const Case cases[] = {
        { kUpwards, "NoSuchMethod", true, true, "",
          "SendMessageUpwards NoSuchMethod has no receiver on the game object \"Lonely\" or its parents" },
        { kBroadcast, "NoSuchMethod", true, true, "",
          "BroadcastMessage NoSuchMethod has no receiver on the game object \"Lonely\" or its children" },
        { kUpwards, "NoSuchMethod", false, true, "", nullptr },
        { kBroadcast, "NoSuchMethod", false, true, "", nullptr },
        { kUpwards, "NoSuchMethod", true, false, "", nullptr },
        { kBroadcast, "NoSuchMethod", true, false, "", nullptr },
        { kSend, "Ping", true, true, "", "SendMessage Ping has no receiver on the game object \"Lonely\"" },
        { kUpwards, "Ping", true, true, "Above.Ping5;", nullptr },
        { kBroadcast, "Ping", true, true, "Below.Ping5;", nullptr },
        { kBroadcast, "Ping", true, false, "Below.Ping5;", nullptr },
    };
    for (const Case& c : cases)
    {
        MonoObject* go = CallFixture("MakeBetweenProbes", {});
        GameObject* lonely = static_cast<GameObject*>(ScriptingObjectToObject(go));
        // The parent is fetched here because the fixture returns only the middle object, while the
        // clean-up at the end of the loop starts from the one above it.
        GameObject* above = lonely->QueryComponent<Transform>()->GetParent()->GetGameObjectPtr();
        if (!c.active)
            lonely->Deactivate(kNormalDeactivate);
        int route = c.route;
        bool required = c.required;
        // The label is added to each check because the loop would otherwise not tell which row
        // failed.
        const std::string row = std::to_string(c.route) + " " + c.method + " required " + std::to_string(c.required) +
                                " active " + std::to_string(c.active);
        ScopedLogCapture log;
        EXPECT_EQ(CallFixtureText("SendByRoute", { go, &route, StringToScripting(c.method), &required }), c.received)
            << row;
        const std::size_t errors = c.error != nullptr ? 1u : 0u;
        EXPECT_EQ(log.Count(), errors) << row << "\n" << log.ConsoleText();
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.CountContaining(c.error), 1u) << row;
            // This check is fatal so that the two below never index an empty list.
            ASSERT_EQ(log.Entries().size(), 1u) << row;
            EXPECT_EQ(log.Entries()[0].logType, kLogTypeError) << row;
            // The error carries the ID of the object the message was sent to, not that of a parent
            // or child visited on the way.
            EXPECT_EQ(log.Entries()[0].instanceID, lonely->GetInstanceID()) << row;
        }
        DestroyObjectNow(above, true);
    }
}

TEST_F(ScriptApiTest, DebugLogReachesTheEngineLogByLevelWithTheContextInstanceID)
{
    GameObject& go = MakeGameObject("Context");
    ScopedLogCapture log;
    // One fixture call writes three entries in a fixed order: the plain text, then "warn:" and
    // "error:" versions of it. The checks below index them in that order.
    CallFixture("Log", { StringToScripting("hello"), ObjectToScripting(&go) });
    std::vector<CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "hello");
    EXPECT_EQ(entries[0].logType, kLogTypeLog);
    EXPECT_EQ(entries[1].message, "warn:hello");
    EXPECT_EQ(entries[1].logType, kLogTypeWarning);
    EXPECT_EQ(entries[2].message, "error:hello");
    EXPECT_EQ(entries[2].logType, kLogTypeError);
    EXPECT_EQ(entries[2].instanceID, go.GetInstanceID());
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, ApplicationAndTimeAnswerFromTheEngine)
{
    // The time manager is shared by the whole process, so the scale is put back to 1 at the end of
    // the test; a scale left at 0.5 would carry over into later tests.
    GetTimeManager().SetTimeScale(0.5f);
    // The frame count depends on how far the engine has run, so it is read from the engine for the
    // comparison, while the other fields are fixed.
    EXPECT_EQ(CallFixtureText("ApplicationAndTime"),
              "8;False;True;3.3.0f4;True;" + std::to_string(GetTimeManager().GetFrameCount()) + ";50;40");
    GetTimeManager().SetTimeScale(1.0f);
}

TEST_F(ScriptApiTest, ObjectEqualityTreatsDestroyedObjectsAsNull)
{
    GameObject& a = MakeGameObject("A");
    GameObject& b = MakeGameObject("B");
    MonoObject* wrapperA = ObjectToScripting(&a);
    MonoObject* wrapperB = ObjectToScripting(&b);
    std::uint32_t keepA = mono_gchandle_new(wrapperA, false);
    std::uint32_t keepB = mono_gchandle_new(wrapperB, false);
    // The fixture is run on two live objects, on one object passed twice, and on two destroyed
    // ones. The last two fields are False while the objects live and turn True only after the
    // destruction.
    EXPECT_EQ(CallFixtureText("CompareObjects", { wrapperA, wrapperB }), "False;True;False;False;False");
    EXPECT_EQ(CallFixtureText("CompareObjects", { wrapperA, wrapperA }), "True;False;True;False;False");
    DestroyObjectNow(&a, true);
    DestroyObjectNow(&b, true);
    // Both count as null once destroyed, so they compare equal.
    EXPECT_EQ(CallFixtureText("CompareObjects", { wrapperA, wrapperB }), "True;False;True;True;True");
    mono_gchandle_free(keepA);
    mono_gchandle_free(keepB);
}

// A script's call finds its object through the pointer its wrapper keeps; the destruction clears
// that pointer, so a kept wrapper then counts as null and its calls raise instead of reaching freed
// memory.
TEST_F(ScriptApiTest, AKeptWrapperOfADestroyedObjectCountsAsNullAndItsCallsRaise)
{
    GameObject& go = MakeGameObject("Kept");
    Transform* transform = go.QueryComponent<Transform>();
    MonoObject* wrapper = ObjectToScripting(transform);
    std::uint32_t keep = mono_gchandle_new(wrapper, false);
    EXPECT_EQ(transform, GetScriptingObjectCachedPtr(wrapper));
    // The script reads x as 0 and then moves the transform. The native check that follows finds x
    // at 4, so the write went to this very object and not to a copy.
    EXPECT_EQ(CallFixtureText("UseKeptTransform", {wrapper}), "alive;0;set");
    EXPECT_EQ(4.0f, transform->GetPosition().x);

    DestroyObjectNow(&go, true);
    // Destroying the game object took its transform along, and with it the pointer held by the
    // transform's own wrapper, although only the game object was named.
    EXPECT_EQ(nullptr, GetScriptingObjectCachedPtr(wrapper));
    EXPECT_EQ(CallFixtureText("UseKeptTransform", {wrapper}), "null;NullReferenceException;NullReferenceException");
    mono_gchandle_free(keep);
}

TEST_F(ScriptApiTest, ComponentLookupsByTypeAndNameFollowTheEngineRules)
{
    GameObject& go = MakeGameObject("Queried");
    ScopedLogCapture log;
    // Ten lookups run under one capture. Only the refused one may leave an entry, so the count of
    // 1 below also shows that the other nine logged nothing.
    EXPECT_EQ(CallFixtureText("ComponentQueries", { ObjectToScripting(&go) }),
              "first;refused;byname;noscript;script;1;1;owner;True;nonengine");
    // The refused Transform is reported as a plain log entry tagged with the game object.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].logType, kLogTypeLog);
    EXPECT_EQ(log.Entries()[0].instanceID, go.GetInstanceID());
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, TagsAreSetComparedAndFound)
{
    GameObject& go = MakeGameObject("Tagged");
    EXPECT_EQ(CallFixtureText("TagsAndFind", { ObjectToScripting(&go) }), "Player;True;Player;True;1;True");
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, ParentingKeepsWorldPoseAndRefusesCyclesSilently)
{
    GameObject& child = MakeGameObject("Child");
    GameObject& parent = MakeGameObject("Parent");
    // The parent stands off the origin on purpose: a reparenting that kept the local pose instead
    // of the world pose would shift the child by 2 in world x.
    parent.QueryComponent<Transform>()->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    MonoObject* childWrapper = ObjectToScripting(&child);
    ScopedLogCapture log;
    EXPECT_EQ(CallFixtureText("ParentTo", { childWrapper, ObjectToScripting(&parent) }), "True;5;True;1;True;True");
    // The refused cycle must not leave an entry either, unlike most refusals tested here, which
    // log or raise.
    EXPECT_EQ(log.Count(), 0u);

    GameObject& doomed = MakeGameObject("DoomedParent");
    MonoObject* doomedTransform = ObjectToScripting(doomed.QueryComponent<Transform>());
    std::uint32_t keep = mono_gchandle_new(doomedTransform, false);
    DestroyObjectNow(&doomed, true);
    // The 5 is the same as in the call above, although the parent passed now is a wrapper whose
    // object has been destroyed.
    EXPECT_EQ(CallFixtureText("ParentToDestroyed", { childWrapper, doomedTransform }), "True;5");
    mono_gchandle_free(keep);
    DestroyObjectNow(&parent, true);
    DestroyObjectNow(&child, true);
}

TEST_F(ScriptApiTest, FindObjectsOfTypeListsScriptsOfActiveObjectsNewestFirst)
{
    EXPECT_EQ(CallFixtureText("FindProbes"), "1;FindA;True");
    // Runs whatever the fixture queued for destruction, so that its objects don't turn up in the
    // searches of later tests.
    RunDelayedDestroyPoint();
}

TEST_F(ScriptApiTest, FindObjectsOfTypeOfAScriptClassDerivedFromAnEngineClassHoldsOnlyInstancesOfIt)
{
    EXPECT_EQ(CallFixtureText("FindDerivedScriptTypes"), "0;0;True");
    RunDelayedDestroyPoint();
}

TEST_F(ScriptApiTest, AddComponentRefusesAnOpenGenericTypeWithAnArgumentError)
{
    const std::string result = CallFixtureText("AddOpenGenericComponent");
    // Searching backwards from position 0 can only match at the very start, so this is a "starts
    // with" test. The rest of the message is left open.
    EXPECT_EQ(result.rfind("refused:Cannot add a component of the open generic type GenericProbe", 0), 0u) << result;
    // Compares the last two characters, so the result has to be at least that long.
    EXPECT_EQ(result.substr(result.size() - 2), ";1") << "the game object keeps its transform only: " << result;
    RunDelayedDestroyPoint();
}

TEST_F(ScriptApiTest, BindingsCalledFromAScriptThreadRaiseBeforeTouchingTheEngine)
{
    GameObject& go = MakeGameObject("ThreadTarget");
    ScopedLogCapture log;
    // The script collects the outcome of six calls in order. Four are refused with the name of the
    // binding in the message, while the fourth and sixth are allowed off the main thread.
    EXPECT_EQ(CallFixtureText("CallBindingsFromAThread", { ObjectToScripting(&go) }),
              "VemtaException:GameObject.Internal_CreateGameObject can only be called from the main thread.;"
              "VemtaException:GameObject.get_transform can only be called from the main thread.;"
              "VemtaException:Object.Destroy can only be called from the main thread.;"
              "ok;"
              "VemtaException:ScriptableObject constructor can only be called from the main thread.;"
              "ok;");
    // The exception alone wouldn't prove that the call had no effect, so the engine's state is
    // checked too: no object was made and the position is still at its start.
    EXPECT_EQ(FindActiveTransformByPath("MadeOnAThread"), nullptr);
    EXPECT_EQ(go.QueryComponent<Transform>()->GetPosition().x, 0.0f);
    // A destruction that had been queued in spite of the exception would be carried out here,
    // which gives the lookup on the next line its meaning.
    RunDelayedDestroyPoint();
    EXPECT_NE(FindLoadedObject(go.GetInstanceID()), nullptr) << "the destruction was refused";
    // The one entry comes from a logging call made on the thread; the refusals reach the script as
    // exceptions and add nothing to the log.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "logged from a thread");
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, ComponentShortcutsAnswerWithTheirClassOrNull)
{
    GameObject& go = MakeGameObject("ShortcutHost");
    std::string error;
    // Both components are added before the call, so the shortcuts meet some kinds that are present
    // and others that weren't added. These checks are fatal because the result would mean nothing
    // without the components.
    ASSERT_NE(AddComponentByName(go, "Rigidbody", &error), nullptr) << error;
    ASSERT_NE(AddComponentByName(go, "MeshRenderer", &error), nullptr) << error;
    EXPECT_EQ(CallFixtureText("Shortcuts", { ObjectToScripting(&go) }), "True;True;True;True;True;True;True");
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, FindObjectsOfTypeRefusesNullAndNonEngineTypes)
{
    // The method is invoked directly, without a fixture, so that a null type and a class from the
    // core library can be passed to it as they are.
    MonoMethod* find = mono_class_get_method_from_name(GetScriptingClassForClassID(0), "FindObjectsOfType", 1);
    ASSERT_NE(find, nullptr);
    struct Case
    {
        MonoReflectionType* type;
        const char* message;
    };
    MonoClass* nonEngine = mono_class_from_name(mono_get_corlib(), "System", "String");
    const Case cases[] = {
        { nullptr, "FindAllObjectsOfType: Invalid Type" },
        { mono_type_get_object(mono_domain_get(), mono_class_get_type(nonEngine)),
          "FindAllObjectsOfType: The type has to be derived from VemtaEngine.Object. Type is String." },
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        void* args[] = { c.type };
        MonoObject* exception = nullptr;
        // A refusal shows as a null result and an error in the log. It doesn't raise, unlike the
        // argument checks on tags and children.
        EXPECT_EQ(mono_runtime_invoke(find, nullptr, args, &exception), nullptr);
        EXPECT_EQ(exception, nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, c.message);
        EXPECT_EQ(log.Entries()[0].logType, kLogTypeError);
    }
}

// A managed bool is one byte: bits above it (as a wider read would see) do not make it true.
TEST_F(ScriptApiTest, BooleanArgumentsAreReadAsOneByte)
{
    GameObject& go = MakeGameObject("Switched");
    MonoMethod* setActive = mono_class_get_method_from_name(GetScriptingClassForClassID(1), "set_active", 1);
    ASSERT_NE(setActive, nullptr);
    // In little-endian memory the bytes are 0, 1, 0, 0. A one-byte read sees 0 and switches the
    // object off, while a four-byte read would see 256 and take it for true.
    std::uint32_t wide = 0x0100;
    void* args[] = { &wide };
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setActive, ObjectToScripting(&go), args, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_FALSE(go.IsActive());
    DestroyObjectNow(&go, true);
}

// A wrapper that reaches a binding as the wrong class (by reflection, or a native caller) is refused
// like a destroyed object, before the binding reads or writes the object as that class.
TEST_F(ScriptApiTest, BindingsRefuseAWrapperOfAnotherClassWithANullReference)
{
    GameObject& go = MakeGameObject("WrongClass");
    Transform& transform = *go.QueryComponent<Transform>();
    transform.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    MonoObject* goWrapper = ObjectToScripting(&go);
    MonoObject* transformWrapper = ObjectToScripting(&transform);
    // A struct argument is passed as the address of its raw data, so three consecutive floats
    // stand in for the vector. They differ from the position set above in every component, so a
    // stray write would show.
    float moved[3] = { 7.0f, 8.0f, 9.0f };
    MonoBoolean on = 1;
    struct Case
    {
        int classID;
        const char* method;
        MonoObject* instance;
        void* argument;
    };
    // Each row pairs a method of one class with the wrapper of an object that isn't of that class.
    // Reads and writes are both covered, since a write could damage the object without any visible
    // failure.
    const Case cases[] = {
        { 4, "get_position", goWrapper, nullptr },
        { 4, "set_position", goWrapper, moved },
        { 1, "get_transform", transformWrapper, nullptr },
        { 8, "set_enabled", transformWrapper, &on },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        MonoMethod* method = mono_class_get_method_from_name(GetScriptingClassForClassID(c.classID), c.method,
                                                             c.argument != nullptr ? 1 : 0);
        ASSERT_NE(method, nullptr);
        void* args[] = { c.argument };
        MonoObject* exception = nullptr;
        // This call doesn't compare the instance with the method's class, which is how the
        // mismatched wrapper gets as far as the binding.
        mono_runtime_invoke(method, c.instance, c.argument != nullptr ? args : nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "NullReferenceException");
    }
    // After all the refusals both objects must be as they were: the position isn't 7,8,9, the game
    // object still finds its transform and the name is intact.
    EXPECT_EQ(transform.GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(go.QueryComponent<Transform>(), &transform);
    EXPECT_EQ(go.GetName(), std::string("WrongClass"));
    DestroyObjectNow(&go, true);
}

TEST_F(ScriptApiTest, CommitSuicideModeOneLogsAndModesZeroAndTwoAbort)
{
    MonoClass* application = mono_class_from_name(GetEngineImage(), "VemtaEngine", "Application");
    MonoMethod* suicide = mono_class_get_method_from_name(application, "CommitSuicide", 1);
    ASSERT_NE(suicide, nullptr);
    // The mode is a by-value parameter, so its address stays valid for the whole call. Any managed
    // exception is dropped here; the checks look at the log or at the death of the process.
    auto commit = [suicide](int mode) {
        void* args[] = { &mode };
        MonoObject* exception = nullptr;
        mono_runtime_invoke(suicide, nullptr, args, &exception);
    };
    {
        ScopedLogCapture log;
        commit(1);
        // An unknown mode does nothing: after both calls the log still holds only the entry made
        // by mode 1.
        commit(7);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Intentionally caused fatal error");
    }
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The announcement goes to the console (standard output); the death check reads standard error.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            commit(0);
        },
        "Committing suicide -- Intentionally Dereferencing NULL pointer");
    // The empty pattern matches any output, so this checks only that the process dies. In the
    // threadsafe style the child starts the program again and runs this test up to this statement,
    // so the steps above are repeated there.
    EXPECT_DEATH(commit(2), "");
}

TEST_F(ScriptApiTest, MessagesSkipInactiveObjectsButReachTheirChildren)
{
    bool middleActive = false;
    MonoObject* root = CallFixture("MakeHierarchy", { &middleActive });
    // The part before the bar goes down from the root with the value 1, the part after it goes up
    // from the leaf with 2. The inactive middle object is missing from both, but doesn't stop the
    // message from passing.
    EXPECT_EQ(CallFixtureText("Messages", { root }), "Root.Ping1;Leaf.Ping1;|Leaf.Ping2;Root.Ping2;");
    DestroyGameObjectHierarchy(*static_cast<GameObject*>(ScriptingObjectToObject(root)));
}

TEST_F(ScriptApiTest, ChildSearchesActivationAndDetachWalkTheHierarchy)
{
    bool middleActive = false;
    MonoObject* root = CallFixture("MakeHierarchy", { &middleActive });
    GameObject* rootGO = static_cast<GameObject*>(ScriptingObjectToObject(root));
    // The middle transform is fetched before the fixture runs, because the fixture detaches it and
    // it can't be reached through the root afterwards.
    Transform* middle = rootGO->QueryComponent<Transform>()->GetChild(0);
    EXPECT_EQ(CallFixtureText("ChildrenSearch", { root }), "2;3;Root;Leaf;FalseFalse;0");
    EXPECT_EQ(middle->GetParent(), nullptr);
    // The tree has been split by now, so each part is destroyed separately; destroying the root
    // alone would leave the middle and its leaf behind.
    DestroyGameObjectHierarchy(*middle->GetGameObjectPtr());
    DestroyObjectNow(rootGO, true);
}

TEST_F(ScriptApiTest, CoroutinesStartByNameAndRefuseANullRoutine)
{
    MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Runner") });
    // The doubled semicolon isn't an empty answer: the trace entry ends with its own semicolon and
    // the separator follows.
    EXPECT_EQ(CallFixtureText("Coroutines", { go }), "True;Waiting.begin;;System.NullReferenceException:");
    DestroyObjectNow(ScriptingObjectToObject(go), true);
}

TEST_F(ScriptApiTest, ObjectTextsNamesAndArgumentFailures)
{
    MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Texty") });
    std::uint32_t keep = mono_gchandle_new(go, false);
    // The fields are separated by bars here because the texts themselves may hold other
    // punctuation, such as the colon after the exception's name.
    EXPECT_EQ(CallFixtureText("Texts", { go }),
              "Texty (VemtaEngine.GameObject)|Texty (DestroyProbe)|Texty (VemtaEngine.Transform)|0|ArgumentException|"
              "System.NullReferenceException:|True");
    DestroyObjectNow(ScriptingObjectToObject(go), true);
    EXPECT_EQ(CallFixtureText("NullText", { go }), "null");
    mono_gchandle_free(keep);
}

TEST_F(ScriptApiTest, LogCallbackForwardsEntriesToScriptsWhileRegistered)
{
    bool on = true;
    ScopedLogCapture log;
    EXPECT_EQ(CallFixtureText("LogCallback", { &on }), "forwarded:3;warned:2;");
}

TEST_F(ScriptApiTest, DebugLogWithDestroyedContextKeepsItsOldInstanceID)
{
    GameObject& go = MakeGameObject("Gone");
    // The ID is read while the object still exists; the reference must not be used after the
    // destruction below.
    const int instanceID = go.GetInstanceID();
    MonoObject* wrapper = ObjectToScripting(&go);
    std::uint32_t keep = mono_gchandle_new(wrapper, false);
    DestroyObjectNow(&go, true);
    ScopedLogCapture log;
    CallFixture("Log", { StringToScripting("late"), wrapper });
    ASSERT_EQ(log.Count(), 3u);
    // Entry 2 is the error, the last of the three that the Log fixture writes. The native object
    // is gone, so the ID can't have been read from it.
    EXPECT_EQ(log.Entries()[2].instanceID, instanceID);
    mono_gchandle_free(keep);
}

TEST_F(ScriptApiTest, QuitRequestIsSetAndCancelled)
{
    InputManager& input = GetInputManager();
    bool cancel = true;
    CallFixture("Quit", { &cancel });
    EXPECT_FALSE(input.GetShouldQuit());
    cancel = false;
    CallFixture("Quit", { &cancel });
    EXPECT_TRUE(input.GetShouldQuit());
    // The request lives in the shared input manager, so it is withdrawn here and doesn't outlast
    // the test.
    input.SetShouldQuit(false);
}

TEST_F(ScriptApiTest, LookAtAndRotateAroundTurnTheTransform)
{
    GameObject& go = MakeGameObject("Looker");
    GameObject& target = MakeGameObject("Target");
    EXPECT_EQ(CallFixtureText("Rotations", { ObjectToScripting(&go), ObjectToScripting(&target) }),
              "1000;0,1,0;1,0,0;90");
    DestroyObjectNow(&go, true);
    DestroyObjectNow(&target, true);
}

TEST_F(ScriptApiTest, ScriptableObjectMadeWithNewIsBoundOnlyWhenItsScriptIsKnown)
{
    // The same image that holds the fixture class; the asset class is needed natively so that a
    // script can be registered for it further down.
    MonoClass* assetClass = mono_class_from_name(GetMonoManager().GetAssemblyImage(2), "", "ProbeAsset");
    ASSERT_NE(assetClass, nullptr);
    const std::string warning = "ProbeAsset must be instantiated using the ScriptableObject.CreateInstance method "
                                "instead of new ProbeAsset.";
    {
        ScopedLogCapture log;
        EXPECT_EQ(CallFixtureText("NewProbeAsset"), "False;3");
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Entries()[0].message, warning);
        EXPECT_EQ(log.Entries()[1].message,
                  "Instance of ProbeAsset couldn't be created because there is no script with that name.");
    }
    // The order of the two halves matters: this makes the script known, and the test doesn't undo
    // it, so the unknown case has to run first. Afterwards the warning about using new remains and
    // the creation error disappears.
    ASSERT_NE(CreateMonoScriptForClass(assetClass), nullptr);
    {
        ScopedLogCapture log;
        EXPECT_EQ(CallFixtureText("NewProbeAsset"), "True;3;1");
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, warning);
    }
}

TEST_F(ScriptApiTest, RandomRangesStayWithinTheirBounds)
{
    // The random values are compared with their bounds inside the fixture, so the text is the same
    // on every run.
    EXPECT_EQ(CallFixtureText("RandomRanges"), "5;True;True");
}

TEST_F(ScriptApiTest, LevelQueriesAnswerForUnknownLevels)
{
    ScopedLogCapture log;
    EXPECT_EQ(CallFixtureText("Levels"), "False;False;0;1;True;True");
    EXPECT_TRUE(log.Contains("Level 'NoSuchLevel' (-1) couldn't be loaded because it has not been added to the build "
                             "settings."));
}

TEST_F(ScriptApiTest, TextAssetTextEndsAtItsFirstZeroByte)
{
    TextAsset* asset = static_cast<TextAsset*>(Object::Produce(TextAsset::kClassID));
    ASSERT_NE(asset, nullptr);
    // The length is given because a string built from a plain literal would stop at the zero: 6
    // characters, the zero and 5 more make 12. The escape ends at the 0, since the letter after it
    // isn't an octal digit.
    asset->SetScript(std::string("before\0after", 12), true);
    EXPECT_EQ(CallFixtureText("Text", { ObjectToScripting(asset) }), "before");
    DestroyObjectNow(asset, true);
}

TEST_F(ScriptApiTest, ComponentWithoutGameObjectHasNoOwnerAndRaisesForItsTransform)
{
    // Produced directly and never added to a game object, which gives a component without an
    // owner. Asking for the owner then answers null, while asking for the transform raises.
    Object* detached = Object::Produce(Transform::GetClassIDStatic());
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(CallFixtureText("DetachedComponent", { ObjectToScripting(detached) }),
              "True;VemtaEngine.VemtaException:The component is not attached to any game object!");
    DestroyObjectNow(detached, true);
}

TEST_F(ScriptApiTest, InstantiatingAComponentClonesItsGameObjectAndGivesTheMatchingComponent)
{
    MonoObject* go = CallFixture("MakeWithProbe", { StringToScripting("Original") });
    EXPECT_EQ(CallFixtureText("InstantiateComponent", { go }), "True;Original(Clone);True");
    DestroyObjectNow(ScriptingObjectToObject(go), true);
}

TEST_F(ScriptApiTest, ApplicationSettingsAndKeptObjectsReachThePlayer)
{
    EXPECT_EQ(CallFixtureText("Settings"), "42;True");
    GameObject& go = MakeGameObject("Kept");
    CallFixture("Keep", { ObjectToScripting(&go) });
    // Kept objects are recorded by instance ID, so the entry isn't tied to the object's lifetime
    // and is cleared by hand after the destruction.
    EXPECT_EQ(GetPlayerLevelState().keptObjects.count(go.GetInstanceID()), 1u);
    DestroyObjectNow(&go, true);
    GetPlayerLevelState().keptObjects.clear();
}

namespace
{
// An engine operation that records where its last reference went.
class RecordedOperation : public AsyncOperation
{
public:
    // The flags are held by reference because the operation no longer exists when the test reads
    // them. They must outlive it, as the destructor writes to both.
    RecordedOperation(bool& deleted, bool& onMainThread) : m_Deleted(deleted), m_OnMainThread(onMainThread) {}
    ~RecordedOperation() override
    {
        m_Deleted = true;
        m_OnMainThread = IsMainThread();
    }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0f; }

private:
    bool& m_Deleted;
    bool& m_OnMainThread;
};
}

// The managed handle's finalizer drops the engine operation's reference through an internal call;
// on the finalizer thread that only queues the release for the main thread.
TEST_F(ScriptApiTest, AnOperationHandleFinalizedOffTheMainThreadIsReleasedOnTheMainThread)
{
    bool deleted = false, onMainThread = false;
    // The test never deletes the operation itself. Its reference passes to the managed handle
    // below, and the release through InternalDestroy is what ends its life.
    AsyncOperation* operation = new RecordedOperation(deleted, onMainThread);
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetAssemblyImage(0), "VemtaEngine", "AsyncOperation");
    ASSERT_NE(klass, nullptr);
    MonoMethod* destroy = mono_class_get_method_from_name(klass, "InternalDestroy", 0);
    ASSERT_NE(destroy, nullptr);
    MonoObject* handle = mono_object_new(mono_domain_get(), klass);
    SetScriptingNativeHandle(handle, operation);
    // Empties the queue of earlier work first, so that the second call below has this test's
    // release to run.
    ProcessMainThreadQueue();

    MonoObject* exception = nullptr;
    std::thread finalizer([&] {
        // A thread must be attached to the runtime before it invokes managed code, and detached
        // before it ends.
        mono_thread_attach(mono_get_root_domain());
        mono_runtime_invoke(destroy, handle, nullptr, &exception);
        mono_thread_detach(mono_thread_current());
    });
    // Joining before the checks also makes the thread's writes to exception visible here, so the
    // plain variables need no lock.
    finalizer.join();
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(GetScriptingNativeHandle(handle), nullptr) << "the handle lets go at once";
    EXPECT_FALSE(deleted) << "released on the finalizer's thread";

    // The test's own thread plays the main thread: running its queue performs the release, and the
    // destructor notes which thread it ran on.
    ProcessMainThreadQueue();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(onMainThread);
}
