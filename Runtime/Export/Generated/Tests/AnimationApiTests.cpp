// Scripts drive curves, animation states and the Animation component, and receive clip events;
// the fixtures live in Managed/TestScripts/AnimationFixtures.cs.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Second line of the error logged for a handler whose parameters do not fit; the test puts the
// line naming the event and class, and a newline, in front of it. The two literals join into one
// string, so the space that ends the first is part of the match.
const char kBadSignature[] = "The function must have either 0 or 1 parameters and the parameter can only be: string, "
                             "float, int, enum, Object and AnimationEvent.";

// Looks the class up again on each call and gives null when either the image or the class is not
// found. SetUp asserts that it is found, because CallFixture passes the result on unchecked.
MonoClass* FixtureClass()
{
    MonoImage* image = GetMonoManager().GetAssemblyImage(2);
    return image != nullptr ? mono_class_from_name(image, "", "AnimationFixtures") : nullptr;
}

// Gives "Class:message", for example "VemtaException:Animation State out of bounds!". It reads the
// _message field instead of the Message property, so no managed code runs while a thrown exception
// is being described. The exception must not be null, as its class is read straight away.
std::string ExceptionText(MonoObject* exception)
{
    // Starts as null so that it has a defined value even when the field lookup fails.
    MonoString* message = nullptr;
    if (MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message"))
        mono_field_get_value(exception, field, &message);
    return std::string(mono_class_get_name(mono_object_get_class(exception))) + ":" + StringFromScripting(message);
}

// Runs a static fixture method. An argument of reference type is passed as the managed object
// itself, an argument of value type as the address of a native value. Both a method that is not
// found and a thrown exception fail the test, but neither ends it, so callers may get null.
MonoObject* CallFixture(const char* method, std::vector<void*> args = {})
{
    // The match is by name and parameter count only, so two fixture methods with the same name and
    // count could not be told apart here.
    MonoMethod* found = mono_class_get_method_from_name(FixtureClass(), method, static_cast<int>(args.size()));
    if (found == nullptr)
    {
        // A fatal ASSERT can be used only in functions that return void, so the failure is
        // recorded and null returned.
        ADD_FAILURE() << "fixture method missing: " << method;
        return nullptr;
    }
    MonoObject* exception = nullptr;
    // The null instance marks a static call. With the exception slot supplied, Mono hands a
    // managed exception back here instead of letting it go unhandled. An empty vector passes null
    // because its data() need not be a useful pointer.
    MonoObject* result = mono_runtime_invoke(found, nullptr, args.empty() ? nullptr : args.data(), &exception);
    if (exception != nullptr)
        ADD_FAILURE() << method << " threw " << ExceptionText(exception);
    return result;
}

// The fixture method must return a string: the cast does not check the type.
std::string CallFixtureText(const char* method, std::vector<void*> args = {})
{
    return StringFromScripting(reinterpret_cast<MonoString*>(CallFixture(method, args)));
}

// What the test-only stand-in for immediate destruction does: destroy now, if that is allowed.
void DestroyImmediatelyForTests(MonoObject* target)
{
    // The false keeps the engine's refusal in force, so a call from inside an event handler logs
    // an error and the object lives on. The destructor of AnimatedObject passes true.
    if (Object* object = ScriptingObjectToObject(target))
        DestroyObjectNow(object, false);
}

// Filled by brace lists that may stop early, the rest taking the defaults: {0.20f, "OnInt", "", 0,
// 7} has to spell out the text and float in order to reach the int. The strings are borrowed
// pointers; the tests pass literals.
struct EventSpec
{
    float time;
    const char* function;
    const char* data = "";
    float floatParameter = 0.0f;
    int intParameter = 0;
};

// An animated game object made by a script, with recorders, a clip of events and a clock.
class AnimatedObject
{
public:
    // The labels are separated by commas and name the recorders as they appear in the trace:
    // "First,Second" yields entries starting "First." and "Second.". The name goes to the game
    // object and also to the first clip, so Play and GetState find the state under it.
    AnimatedObject(const char* name, const char* labels, const std::vector<EventSpec>& events, int wrapMode = 0)
    {
        // The clock is global and keeps the time of the test or case before, so it goes back to
        // zero before the component exists. Frame times given to UpdateAt then count from zero.
        GetTimeManager().SetTime(0.0);
        MonoObject* wrapper = CallFixture("MakeAnimated", {StringToScripting(name), StringToScripting(labels)});
        m_GameObject = static_cast<GameObject*>(ScriptingObjectToObject(wrapper));
        // Neither the wrapper nor the component is checked, so the fixture must return a game
        // object that has an Animation.
        m_Animation = static_cast<Animation*>(m_GameObject->QueryComponentByClassID(Animation::kClassID));
        // Comes after m_GameObject is set, because MakeClip stores a reference to it in each
        // event.
        m_Clips.push_back(MakeClip(name, events, wrapMode));
        Apply();
    }
    ~AnimatedObject()
    {
        // The game object goes first: its Animation refers to the clips until it is destroyed.
        DestroyObjectNow(m_GameObject, true);
        for (AnimationClip* clip : m_Clips)
            Object::DestroyAndDelete(clip);
    }

    // The caller must put the result in m_Clips, or nothing deletes it. No curves are added, so
    // the events alone give the clip its length: "Walk" with events at 0 and 4 reports length=4 to
    // scripts. The spec lists in these tests are in ascending time.
    AnimationClip* MakeClip(const char* name, const std::vector<EventSpec>& events, int wrapMode)
    {
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID));
        clip->SetName(name);
        clip->SetWrapMode(wrapMode);
        for (const EventSpec& spec : events)
        {
            AnimationEvent event;
            event.time = spec.time;
            event.functionName = spec.function;
            event.data = spec.data;
            event.floatParameter = spec.floatParameter;
            event.intParameter = spec.intParameter;
            // The object that OnObject receives; its name is why that handler traces "Args".
            event.objectReferenceParameter = PPtr<Object>(m_GameObject);
            clip->GetEvents().push_back(event);
        }
        // Runs last, when the name, wrap mode and events are all in place.
        clip->Awake(1);
        return clip;
    }
    void AddClip(const char* name, const std::vector<EventSpec>& events)
    {
        m_Clips.push_back(MakeClip(name, events, 0));
        Apply();
    }
    // Hands over the whole list each time, not just the new clip. Its order shows in the states:
    // "Run" and then "Walk" enumerate as "Run Walk".
    void Apply()
    {
        Animation::ClipList list;
        for (AnimationClip* clip : m_Clips)
            list.push_back(PPtr<AnimationClip>(clip));
        m_Animation->SetClips(list);
    }
    // Takes an absolute time, not a step: frames 0.4, 0.9 and 1.2 advance by 0.4, 0.5 and 0.3. The
    // global clock is moved to the same time first, so code that reads it during the update agrees
    // with the argument.
    void UpdateAt(double time)
    {
        GetTimeManager().SetTime(time);
        m_Animation->Update(time);
    }

    Animation& animation() { return *m_Animation; }
    GameObject& gameObject() { return *m_GameObject; }
    MonoObject* animationWrapper() { return ObjectToScripting(m_Animation); }

private:
    GameObject* m_GameObject;
    // A component of m_GameObject that is destroyed with it, so it is not deleted separately.
    Animation* m_Animation;
    // Owned here and deleted by the destructor.
    std::vector<AnimationClip*> m_Clips;
};

class AnimationApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(FixtureClass(), nullptr);
        // Internal calls are registered for the whole runtime, so once per process is enough,
        // while SetUp runs before each test.
        static bool registered = false;
        if (!registered)
            mono_add_internal_call("AnimationFixtures::DestroyImmediatelyForTests",
                                   (const void*)&DestroyImmediatelyForTests);
        registered = true;
        GetTimeManager().SetTime(0.0);
        // Taking the trace also empties it, so entries left by an earlier test cannot show up in
        // this one.
        CallFixtureText("TakeEventTrace");
    }
};
}  // namespace

TEST_F(AnimationApiTest, CurvesFromScriptsEvaluateAndEditAsTheEngineDoes)
{
    // With flat slopes the curve is 3t^2 - 2t^3, which at 0.25 is 0.1875 - 0.03125 = 0.15625; with
    // slopes of 1 it is the straight line. An edit at index 5, -1 or 3 of three keys throws and
    // leaves the length at 3. In the last line, wrap modes 0 and 1 read back as 8, the others as
    // they were set.
    EXPECT_EQ("slopes1@0.5=0.5\n"
              "slopes0@0.5=0.5 @0.25=0.15625\n"
              "loop@2=0 @2.5=1\n"
              "pingpong@2=4 @2.5=3\n"
              "preloop@-0.5=3\n"
              "setkeys=0 1 2 length=3\n"
              "addkey-taken=-1 addkey=1\n"
              "linear=0.5,0.5\n"
              "movekey5=IndexOutOfRangeException index-1=IndexOutOfRangeException remove3=IndexOutOfRangeException "
              "smooth3=IndexOutOfRangeException length=3\n"
              "movekey=2 times=1 2 3\n"
              "wraps=0>8 1>8 2>2 4>4 8>8\n",
              CallFixtureText("Curves"));
}

// Events of the clip "Walk" at 0 (A), 0.5 (B) and 1 (C), walked by updates at the frame times.
TEST_F(AnimationApiTest, EventWalksFollowWrapModeAndSpeed)
{
    // Backwards, the walk leaves 0 and fires A, wraps to the end and fires C on the way to 0.7,
    // then B on the way to 0.2. In the first ping-pong case, 1.2 has turned at 1 and stands at
    // 0.8, so C fires once; 2.1 passes B and turns at 0, where A fires once.
    const struct
    {
        const char* name;
        int wrapMode;
        float speed;
        std::vector<double> frames;
        const char* trace;
    } cases[] = {
        {"a loop fires to the end, then from the start", kWrapLoop, 1.0f, {0.4, 0.9, 1.2},
         "R.Mark(A);R.Mark(B);R.Mark(C);R.Mark(A);"},
        {"backwards", kWrapLoop, -1.0f, {0.3, 0.8}, "R.Mark(A);R.Mark(C);R.Mark(B);"},
        {"a ping-pong turning point fires once per bounce", kWrapPingPong, 1.0f, {0.8, 1.2, 2.1},
         "R.Mark(A);R.Mark(B);R.Mark(C);R.Mark(B);R.Mark(A);"},
        {"once runs to the end and stops", kWrapOnce, 1.0f, {0.6, 1.5, 2.5}, "R.Mark(A);R.Mark(B);R.Mark(C);"},
        // Only one bounce is handled per update: the events of the skipped cycle do not fire.
        {"two bounces in one update", kWrapPingPong, 1.0f, {2.5}, "R.Mark(A);R.Mark(B);"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no state time, speed or wrap mode carries over.
        AnimatedObject animated("Walk", "R", {{0.0f, "Mark", "A"}, {0.5f, "Mark", "B"}, {1.0f, "Mark", "C"}},
                                c.wrapMode);
        animated.animation().Play("Walk", Animation::kStopSameLayer);
        animated.animation().GetState("Walk")->SetSpeed(c.speed);
        for (double frame : c.frames)
            animated.UpdateAt(frame);
        // This also empties the trace for the next case.
        EXPECT_EQ(c.trace, CallFixtureText("TakeEventTrace"));
    }
}

TEST_F(AnimationApiTest, HandlersReceiveTheArgumentTheirParameterAsksFor)
{
    // A single update to 0.95 passes all ten events. Each one fills only the fields its handler
    // should pick up, so a value taken from the wrong field shows in the trace.
    AnimatedObject animated("Args", "R",
                            {{0.10f, "OnNothing"},
                             {0.20f, "OnInt", "", 0, 7},
                             {0.30f, "OnFloat", "", 2.5f},
                             {0.40f, "OnText", "hello"},
                             {0.50f, "OnGait", "", 0, 2},
                             {0.60f, "OnObject"},
                             {0.70f, "OnEvent", "evt", 1.5f, 3},
                             {0.80f, "OnVector"},
                             {0.85f, "OnTwo"},
                             {0.90f, "NoSuchMethod"}});
    animated.animation().Play("Args", Animation::kStopSameLayer);
    ScopedLogCapture log;
    animated.UpdateAt(0.95);
    // The enum parameter is filled from the int, so 2 arrives as Gallop. The handlers with a
    // vector and with two parameters leave no entry, as they are refused before they run.
    EXPECT_EQ("R.OnNothing();R.OnInt(7);R.OnFloat(2.5);R.OnText(hello);R.OnGait(Gallop);R.OnObject(Args);"
              "R.OnEvent(OnEvent,evt,0.7,1.5,3,0.9);",
              CallFixtureText("TakeEventTrace"));
    EXPECT_TRUE(log.HasError(std::string("Failed to call AnimationEvent OnVector of class AnimationEventRecorder.\n") +
                             kBadSignature));
    EXPECT_TRUE(log.HasError(std::string("Failed to call AnimationEvent OnTwo of class AnimationEventRecorder.\n") +
                             kBadSignature));
    // Only the two refused signatures are logged: an event that names a method the script does not
    // have passes in silence.
    EXPECT_EQ(2u, log.Count());
    // A script that kept the event sees it destroyed after the call.
    EXPECT_EQ("NullReferenceException", CallFixtureText("KeptEvent"));
}

TEST_F(AnimationApiTest, ScriptsReceiveEventsInComponentOrderAndAnExceptionStopsOnlyItsOwnHandler)
{
    AnimatedObject animated("Order", "First,Second", {{0.1f, "Mark", "A"}, {0.2f, "Throw", "x"}, {0.3f, "Mark", "B"}});
    animated.animation().Play("Order", Animation::kStopSameLayer);
    ScopedLogCapture log;
    animated.UpdateAt(0.5);
    // Each event goes to both recorders before the next event starts. The exception from First
    // keeps neither Second from its own Throw call nor either of them from the later Mark.
    EXPECT_EQ("First.Mark(A);Second.Mark(A);First.Throw(x);Second.Throw(x);First.Mark(B);Second.Mark(B);",
              CallFixtureText("TakeEventTrace"));
    EXPECT_EQ(2u, log.CountContaining("handler failed"));
}

TEST_F(AnimationApiTest, AHandlerThatReturnsAnEnumeratorRunsAsACoroutine)
{
    AnimatedObject animated("Co", "R", {{0.1f, "Routine", "r"}});
    animated.animation().Play("Co", Animation::kStopSameLayer);
    animated.UpdateAt(0.5);
    // Only the part before the first yield has run within the update.
    EXPECT_EQ("R.Routine.begin(r);", CallFixtureText("TakeEventTrace"));
    // The rest waits in a coroutine of the recorder.
    MonoBehaviour* recorder = animated.gameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(nullptr, recorder);
    EXPECT_FALSE(recorder->GetCoroutineList().IsEmpty());
}

TEST_F(AnimationApiTest, AHandlerThatMovesTheStateEndsTheWalkOfThatUpdate)
{
    // The update to 0.5 would also pass B at 0.2, but the first handler has already put the state
    // back.
    AnimatedObject animated("Walk", "R", {{0.1f, "Rewind", "Walk"}, {0.2f, "Mark", "B"}});
    animated.animation().Play("Walk", Animation::kStopSameLayer);
    animated.UpdateAt(0.5);
    EXPECT_EQ("R.Rewind(Walk);", CallFixtureText("TakeEventTrace"));
    // The time set by the handler stays: the update does not write its own 0.5 over it.
    EXPECT_EQ(0.0, animated.animation().GetState("Walk")->GetTime());
}

TEST_F(AnimationApiTest, HandlersMayAddStatesWhileTheUpdateWalksThem)
{
    // Forty events, at 0.01 to 0.40, each add one state while the update is still walking the
    // states. A walk that kept pointers into a growing array would be left with stale ones.
    std::vector<EventSpec> events;
    for (int i = 0; i < 40; ++i)
        events.push_back({0.01f * (i + 1), "QueueRun", "Many"});
    events.push_back({0.5f, "Mark", "B"});
    AnimatedObject animated("Many", "R", events);
    animated.animation().Play("Many", Animation::kStopSameLayer);
    // Lies beyond the last event at 0.5, which is also the end of the clip.
    animated.UpdateAt(0.6);
    const std::string trace = CallFixtureText("TakeEventTrace");
    // Each entry ends in one semicolon, so counting them counts handler calls: 40 of QueueRun and
    // one Mark. The cast is there because std::count returns a signed number.
    EXPECT_EQ(41u, static_cast<size_t>(std::count(trace.begin(), trace.end(), ';')));
    EXPECT_NE(std::string::npos, trace.find("R.Mark(B);"));
    // The original state and its 40 clones.
    EXPECT_EQ(41u, animated.animation().GetStates().size());
    // The clip ended in the same update, so the first queued clone has already started.
    EXPECT_EQ(39u, animated.animation().GetQueue().size());
    EXPECT_TRUE(animated.animation().IsPlaying());
}

TEST_F(AnimationApiTest, HandlersCannotDestroyTheAnimatedObjectImmediately)
{
    AnimatedObject animated("Doomed", "R", {{0.1f, "DestroyNow"}, {0.2f, "Mark", "after"}});
    animated.animation().Play("Doomed", Animation::kStopSameLayer);
    ScopedLogCapture log;
    animated.UpdateAt(0.5);
    // The second event still reaches the recorder, which shows that the object outlived the
    // refused call.
    EXPECT_EQ("R.DestroyNow();R.Mark(after);", CallFixtureText("TakeEventTrace"));
    EXPECT_TRUE(log.HasError("Destroying object immediately is not permitted during physics trigger and contact "
                             "callbacks. You must use Destroy instead."));
    // The refusal lasts only as long as the events are being sent; left on, it would block
    // immediate destruction elsewhere.
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

TEST_F(AnimationApiTest, NumbersThatAreNotFiniteAreRefusedAndThePoseStaysANumber)
{
    AnimatedObject animated("Run", "", {{0.0f, "Mark"}, {1.0f, "Mark"}});
    animated.AddClip("Walk", {{0.0f, "Mark"}, {4.0f, "Mark"}});
    animated.animation().Play("Walk", Animation::kStopSameLayer);
    ScopedLogCapture log;
    // Each refused value leaves the old one in place, so the speed still reads 1.
    EXPECT_EQ("speed=1 run=False", CallFixtureText("NotFinite", {animated.animationWrapper()}));
    EXPECT_EQ(15u, log.CountContaining("is not a finite number."));
    animated.UpdateAt(0.5);
    const AnimationState& walk = *animated.animation().GetState("Walk");
    // NaN compares unequal to every number, so one that had slipped into the time or weight would
    // fail these two checks.
    EXPECT_DOUBLE_EQ(0.5, walk.GetTime());
    EXPECT_EQ(1.0f, walk.GetWeight());
}

// Events fired while something else already refuses immediate destruction leave that refusal as
// they found it: it ends when its owner ends it.
TEST_F(AnimationApiTest, EventsInsideAnotherRefusalHandItBackUnchanged)
{
    AnimatedObject animated("Nested", "R", {{0.1f, "Mark", "inside"}});
    animated.animation().Play("Nested", Animation::kStopSameLayer);
    // The test plays the outer owner of the refusal. The update must put back the value it found
    // instead of simply clearing the flag.
    SetDisableImmediateDestruction(true);
    animated.UpdateAt(0.5);
    EXPECT_EQ("R.Mark(inside);", CallFixtureText("TakeEventTrace"));
    EXPECT_TRUE(GetDisableImmediateDestruction());
    // The flag is global, so it must be cleared before the test ends. The checks above are
    // EXPECTs, which do not leave the function, so this line is reached even when they fail.
    SetDisableImmediateDestruction(false);
    EXPECT_FALSE(GetDisableImmediateDestruction());
}

TEST_F(AnimationApiTest, StatesFromScripts)
{
    AnimatedObject animated("Run", "", {{0.0f, "Mark"}, {1.0f, "Mark"}});
    animated.AddClip("Walk", {{0.0f, "Mark"}, {4.0f, "Mark"}});
    ScopedLogCapture log;
    EXPECT_EQ("play-unknown=True\n"
              "missing=True\n"
              "normalized=2 length=4\n"
              "speed=-1 clip=Walk enabled=False\n"
              "enumerated=Run Walk again=Run\n"
              "same=True,True\n",
              CallFixtureText("States", {animated.animationWrapper()}));
    EXPECT_EQ(1u, log.CountContaining("The animation state Nothing could not be played because it couldn't be found!"));

    // The state at an index outside the list raises the engine exception.
    MonoMethod* atIndex = mono_class_get_method_from_name(
        mono_class_from_name(GetEngineImage(), "VemtaEngine", "Animation"), "GetStateAtIndex", 1);
    ASSERT_NE(nullptr, atIndex);
    // Two clips give the indices 0 and 1, so these are the nearest values outside either end.
    for (int index : {-1, 2})
    {
        // An int is passed to Mono by its address. The method is invoked directly because
        // CallFixture would report the expected exception as a failure.
        void* args[1] = {&index};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(atIndex, animated.animationWrapper(), args, &exception);
        ASSERT_NE(nullptr, exception) << index;
        EXPECT_EQ("VemtaException:Animation State out of bounds!", ExceptionText(exception)) << index;
    }
}

TEST_F(AnimationApiTest, AKeptWrapperOfADestroyedStateRaisesNullReference)
{
    AnimatedObject animated("Run", "", {{0.0f, "Mark"}, {1.0f, "Mark"}});
    animated.AddClip("Walk", {{0.0f, "Mark"}, {4.0f, "Mark"}});
    EXPECT_EQ("kept", CallFixtureText("KeepQueuedClone", {animated.animationWrapper()}));
    // Two states from the clips and one queued clone. The next update removes the clone while the
    // script still holds its wrapper, which must then throw instead of reaching the deleted state.
    EXPECT_EQ(3u, animated.animation().GetStates().size());
    animated.UpdateAt(0.1);
    EXPECT_EQ(2u, animated.animation().GetStates().size());
    EXPECT_EQ("True,NullReferenceException", CallFixtureText("CloneAfterUpdate"));
}
