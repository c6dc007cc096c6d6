// Coroutines stepped by the delayed-call passes: every yield kind, nested coroutines, waits on
// asynchronous operations, stopping by name, and calls by name with a converted argument.

#include "Platform/Foundation/Tests/LocalHTTPServer.h"
#include "Platform/Foundation/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Misc/StackClearing.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/Tests/MonoTestSupport.h"
#include "Runtime/Mono/Tests/ScriptBehaviourTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace
{
// An operation whose completion the test decides. Setting done only changes what the operation
// reports; the waiting coroutine continues when the test invokes the callback itself.
class TestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

// Gives each test a fresh game object with one created CoroutineScript behaviour. The scripts
// append entries to a shared trace, joined by '|', and TakeTrace returns and empties it, so each
// expectation covers just what happened since the previous take.
class Coroutines : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { SetUpScriptBehaviourTests(); }
    void SetUp() override
    {
        ResetScriptFrameState();
        go = &NewTestGameObject("Coroutines");
        behaviour = &AddCreatedBehaviour(*go, "CoroutineScript");
        // Drops whatever creating the behaviour recorded, so that a test's first expectation sees
        // only its own coroutines.
        TakeTrace();
    }
    void TearDown() override
    {
        DestroyTestGameObject(*go);
        TakeTrace();
        // Managed Coroutine objects let go of their records through their finalizers: run them now,
        // so that no record outlives the test.
        MonoMethod* collect = mono_class_get_method_from_name(TestScriptClass("FinalizeForTests"), "CollectAndFinalize", 0);
        MonoObject* exception = nullptr;
        // The method is static, hence the null instance. Its finalizers only queue the release of
        // their records, so the main thread queue has to be run after this call, not before it.
        mono_runtime_invoke(collect, nullptr, nullptr, &exception);
        ProcessMainThreadQueue();
    }

    // Starts the coroutine, then runs one frame per expected trace.
    void ExpectFrames(const char* method, const char* startTrace, std::vector<const char*> frames, float dt = 0.5f)
    {
        SCOPED_TRACE(method);
        behaviour->StartCoroutineByName(method, nullptr);
        // The first step runs inside the start call, before any frame, so its entries are already
        // in the trace. An empty string means that the first step recorded nothing.
        EXPECT_EQ(startTrace, TakeTrace());
        for (size_t i = 0; i < frames.size(); ++i)
        {
            RunScriptFrame(dt);
            // The trace is taken after each frame, so an entry that comes one frame early or late
            // fails at the frame where it happens. An empty last frame checks that nothing
            // continues twice.
            EXPECT_EQ(frames[i], TakeTrace()) << "frame " << i + 1;
        }
    }

    // The managed handle of the operation, holding a reference of its own (as the engine's handles do).
    MonoObject* NewManagedOperation(AsyncOperation* operation)
    {
        MonoClass* klass = mono_class_from_name(GetEngineImage(), "VemtaEngine", "AsyncOperation");
        MonoObject* object = mono_object_new(mono_domain_get(), klass);
        // Retained before the handle is stored, so that the managed object never points to an
        // operation it holds no reference to.
        operation->Retain();
        SetScriptingNativeHandle(object, operation);
        return object;
    }

    // The script's download: a form post to the URL.
    void StartDownload(const std::string& url)
    {
        MonoObject* instance = behaviour->GetInstance();
        MonoMethod* start = mono_class_get_method_from_name(mono_object_get_class(instance), "StartDownload", 1);
        // Mono takes a reference argument as the object pointer itself; only value types are
        // passed by address.
        void* arguments[1] = {StringToScripting(url)};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(start, instance, arguments, &exception);
        // An exception thrown by the script comes back through the last argument of the invoke, so
        // it has to be checked here or a failed start would go unnoticed.
        ASSERT_EQ(nullptr, exception);
    }

    void SetOperationField(MonoObject* operation)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(behaviour->GetInstance()), "operation");
        // As the field is of a reference type, the object pointer itself is the value, not the
        // address of a variable holding it.
        mono_field_set_value(behaviour->GetInstance(), field, operation);
    }

    GameObject* go = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

TEST_F(Coroutines, EachYieldContinuesAtItsPointOfTheFrame)
{
    // With frames of 0.5 seconds the wait is not yet over in the first and ends in the second.
    ExpectFrames("Seconds", "seconds.begin", {"", "seconds.end", ""});
    ExpectFrames("Fixed", "", {"fixed", ""});
    ExpectFrames("EndOfFrame", "", {"endofframe", ""});
    // The nested coroutine's last step and the continuation of the outer one fall into the same
    // frame: a finished coroutine continues its waiter at once, without a further pass.
    ExpectFrames("Outer", "outer.begin|inner.0", {"inner.1|outer.end", ""});
    // The step after throwing.0 throws and so records nothing; the second empty frame shows that
    // the coroutine is not tried again.
    ExpectFrames("Throwing", "throwing.0", {"", ""});
    // A coroutine that stops itself still finishes the step it is in, which records stop.1, and
    // then never continues.
    ExpectFrames("StopsItself", "stop.0", {"stop.1", "", ""});
}

TEST_F(Coroutines, OneCoroutineMayWaitForAnotherAndAFinishedOneContinuesAtOnce)
{
    MonoObject* inner = behaviour->StartCoroutineManaged("Inner", nullptr);
    ASSERT_NE(nullptr, inner);
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(behaviour->GetInstance()), "shared");
    // The script reads this field when WaitForShared runs, so it must be set before the first of
    // them starts.
    mono_field_set_value(behaviour->GetInstance(), field, inner);
    behaviour->StartCoroutineByName("WaitForShared", nullptr);
    ScopedLogCapture log;
    // The first WaitForShared already holds the only waiting place of the inner coroutine. This
    // one runs its first step, is refused with the error, and is left without anything to continue
    // it.
    behaviour->StartCoroutineByName("WaitForShared", nullptr);
    EXPECT_EQ(1u, log.CountContaining("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                      "coroutine can wait for another coroutine!"));
    EXPECT_EQ("inner.0|shared.begin|shared.begin", TakeTrace());
    RunScriptFrame();
    RunScriptFrame();
    EXPECT_EQ("inner.1|shared.end", TakeTrace()) << "the second waiter never continues";

    behaviour->StartCoroutineByName("WaitForShared", nullptr);
    // The inner coroutine has finished by now, so waiting for it does not suspend: both entries
    // appear within the start call, with no frame between.
    EXPECT_EQ("shared.begin|shared.end", TakeTrace());
    // The refused waiter must not linger in the list either, although it never reached its end.
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
}

TEST_F(Coroutines, AStepThatThrowsIsLoggedAndEndsTheCoroutine)
{
    behaviour->StartCoroutineByName("Throwing", nullptr);
    TakeTrace();
    ScopedLogCapture log;
    RunScriptFrame();
    EXPECT_EQ(1u, log.CountContaining("step failed"));
    // The exception ends the coroutine as a normal finish would: its record leaves the list.
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
}

TEST_F(Coroutines, ACoroutineThatFinishesInItsFirstStepGivesNoRecord)
{
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("Finished", nullptr));
    EXPECT_EQ(nullptr, behaviour->StartCoroutineManaged("Finished", nullptr));
    EXPECT_EQ("finished|finished", TakeTrace());
    // A coroutine that is still waiting does give a record, so the nulls above come from finishing
    // early and not from a failed start.
    EXPECT_NE(nullptr, behaviour->StartCoroutineByName("Loop", nullptr));
}

TEST_F(Coroutines, StopCoroutineStopsTheNamedCoroutinesOnly)
{
    behaviour->StartCoroutineByName("Loop", nullptr);
    behaviour->StartCoroutineByName("Seconds", nullptr);
    EXPECT_EQ("loop|seconds.begin", TakeTrace());
    RunScriptFrame();
    EXPECT_EQ("loop", TakeTrace());
    behaviour->StopCoroutine("Loop");
    // The frames add up to 1.5 seconds, more than the wait needs, and a loop that survived the
    // stop would add its entry in each of them.
    for (int i = 0; i < 3; ++i)
        RunScriptFrame(0.5f);
    EXPECT_EQ("seconds.end", TakeTrace());
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());

    // A coroutine that waits for another coroutine is not a pending call: it goes on.
    behaviour->StartCoroutineByName("Outer", nullptr);
    behaviour->StopCoroutine("Outer");
    RunScriptFrame();
    // The trace was not taken after the start, so it holds the first steps as well as the frame's.
    // The outer coroutine is continued by the inner one, which the stop by name did not touch.
    EXPECT_EQ("outer.begin|inner.0|inner.1|outer.end", TakeTrace());
}

TEST_F(Coroutines, StopAllCoroutinesAndDeactivationEndEveryWait)
{
    behaviour->StartCoroutineByName("Loop", nullptr);
    behaviour->StartCoroutineByName("Outer", nullptr);
    TakeTrace();
    behaviour->StopAllCoroutines();
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    // Two frames, so that both the loop's next step and the nested coroutine with its waiter would
    // have had time to show up.
    RunScriptFrame();
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace());

    behaviour->StartCoroutineByName("Loop", nullptr);
    TakeTrace();
    go->Deactivate(kNormalDeactivate);
    // Deactivating the game object ends its coroutines at once, without waiting for a frame.
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    ScopedLogCapture log;
    // While the game object is inactive a start is refused before the first step: it gives null
    // and an error naming the coroutine and the object.
    EXPECT_EQ(nullptr, behaviour->StartCoroutineByName("Loop", nullptr));
    EXPECT_EQ(1u, log.CountContaining("Coroutine 'Loop' couldn't be started because the the game object 'Coroutines' is "
                                      "inactive!"));
    go->Activate();
}

TEST_F(Coroutines, StoppingThousandsOfCoroutinesStopsExactlyThoseAndLeavesTheRestInOrder)
{
    // Two behaviours' waiting coroutines interleaved in the delayed-call queue.
    MonoBehaviour& other = AddCreatedBehaviour(*go, "CoroutineScript");
    // Lets the second behaviour's first frame pass before the pending calls are counted, so that
    // the later differences come from the coroutines alone.
    RunScriptFrame();
    TakeTrace();
    const int kEach = 5000;
    DelayedCallManager& calls = GetDelayedCallManager();
    const size_t pendingBefore = calls.GetPendingCallCount();
    for (int i = 0; i < kEach; ++i)
    {
        behaviour->StartCoroutineByName("Loop", nullptr);
        other.StartCoroutineByName("Loop", nullptr);
        behaviour->StartCoroutineByName("Seconds", nullptr);
    }
    TakeTrace();
    // Each started coroutine waits as exactly one pending call: 3 * 5000 = 15000 more than before.
    EXPECT_EQ(calls.GetPendingCallCount(), pendingBefore + 3 * kEach);

    // Counts whole entries between separators, so that a longer entry containing the text does not
    // count. In "loop|seconds.end|loop", the entry "loop" matches at 0 and 17, giving 2. An empty
    // trace is compared once as an empty entry and gives 0 for the names used here.
    auto count = [](const std::string& trace, const std::string& entry) {
        size_t counted = 0;
        for (size_t start = 0; start <= trace.size();)
        {
            size_t end = trace.find('|', start);
            if (end == std::string::npos)
                end = trace.size();
            counted += trace.compare(start, end - start, entry) == 0 ? 1 : 0;
            start = end + 1;
        }
        return counted;
    };

    // By name: only this behaviour's loops, not its waits for seconds nor the other's loops.
    behaviour->StopCoroutine("Loop");
    // The 5000 loops of this behaviour are gone from the queue at once; its 5000 waits for seconds
    // and the other's 5000 loops remain.
    EXPECT_EQ(calls.GetPendingCallCount(), pendingBefore + 2 * kEach);
    RunScriptFrame(0.5f);
    std::string trace = TakeTrace();
    // The frame steps each of the other behaviour's loops once. The waits for seconds need a
    // second frame of this length, hence 0 of them so far.
    EXPECT_EQ(count(trace, "loop"), static_cast<size_t>(kEach));
    EXPECT_EQ(count(trace, "seconds.end"), 0u);

    other.StopAllCoroutines();
    EXPECT_TRUE(other.GetCoroutineList().IsEmpty());
    // Only this behaviour's 5000 waits for seconds are left, and they all come due in the next
    // frame.
    EXPECT_EQ(calls.GetPendingCallCount(), pendingBefore + kEach);
    RunScriptFrame(0.5f);
    trace = TakeTrace();
    EXPECT_EQ(count(trace, "seconds.end"), static_cast<size_t>(kEach));
    EXPECT_EQ(count(trace, "loop"), 0u);
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    // The queue is back at its starting count, so neither a stop nor a normal end left a call
    // behind.
    EXPECT_EQ(calls.GetPendingCallCount(), pendingBefore);
}

TEST_F(Coroutines, AnAsynchronousOperationContinuesItsWaiterOnceAndRefusesASecond)
{
    TestOperation* operation = new TestOperation();
    // The script waits on whatever this field holds, so the operation has to be in place before
    // the coroutine starts.
    SetOperationField(NewManagedOperation(operation));
    behaviour->StartCoroutineByName("WaitForOperation", nullptr);
    EXPECT_EQ("operation.begin", TakeTrace());
    EXPECT_TRUE(operation->HasCoroutineCallback());
    EXPECT_EQ(3, operation->GetReferenceCount()) << "the test's, the managed handle's and the waiting coroutine's";

    ScopedLogCapture log;
    // The operation has room for one callback, which the first coroutine holds. The second is
    // refused with an error but not dropped: it goes on in the next frame as if it had yielded
    // nothing to wait for.
    behaviour->StartCoroutineByName("WaitForOperation", nullptr);
    EXPECT_EQ(1u, log.CountContaining("This asynchronous operation is already being yielded from another coroutine. An "
                                      "asynchronous operation can only be yielded once."));
    EXPECT_EQ("operation.begin", TakeTrace());
    RunScriptFrame();
    EXPECT_EQ("operation.end", TakeTrace()) << "the refused one continues in the next frame";

    // Frames alone do not continue the first coroutine while the operation is unfinished.
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace());
    operation->done = true;
    // The coroutine continues inside this call, so its entry is there without another frame.
    operation->InvokeCoroutineCallback();
    EXPECT_EQ("operation.end", TakeTrace());
    RunScriptFrame();
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    EXPECT_EQ(2, operation->GetReferenceCount()) << "the finished coroutine let go of the operation";
    // Gives up the reference from creating the operation; the managed handle still holds its own.
    operation->Release();
}

TEST_F(Coroutines, ANaNOrMinusInfiniteWaitRunsAsNoWaitAndLeavesLaterWaitsInOrder)
{
    // NaN compares false with every number, so a due time computed from it would have no place in
    // an order by time and could upset the waits queued after it. Minus infinity would come before
    // everything. Both are replaced by a delay of 0.
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    for (float seconds : values)
    {
        SCOPED_TRACE(seconds);
        ScopedLogCapture log;
        // The coroutine's argument must be a managed object. Boxing copies the float, so the
        // address of the loop variable is needed only during this call.
        MonoObject* argument = mono_value_box(mono_domain_get(), mono_get_single_class(), &seconds);
        behaviour->StartCoroutineByName("WaitFor", argument);
        EXPECT_EQ("wait.begin", TakeTrace());
        EXPECT_EQ(1u, log.CountContaining("it runs as if the delay were 0."));
        // An ordinary wait started after it still comes due at its time.
        ExpectFrames("Seconds", "seconds.begin", {"wait.end", "seconds.end", ""});
        EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    }
}

TEST_F(Coroutines, AnInfiniteWaitNeverEndsUntilTheCoroutineIsStopped)
{
    ScopedLogCapture log;
    float forever = std::numeric_limits<float>::infinity();
    MonoObject* argument = mono_value_box(mono_domain_get(), mono_get_single_class(), &forever);
    behaviour->StartCoroutineByName("WaitFor", argument);
    EXPECT_EQ("wait.begin", TakeTrace());
    // The endless wait neither ends in any of these four frames nor keeps the shorter wait,
    // started after it, from coming due.
    ExpectFrames("Seconds", "seconds.begin", {"", "seconds.end", "", ""});
    EXPECT_FALSE(behaviour->GetCoroutineList().IsEmpty());
    // Unlike NaN and minus infinity, plus infinity is a valid delay, so no warning is expected.
    EXPECT_EQ(0u, log.Count());
    behaviour->StopAllCoroutines();
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace());
}

TEST_F(Coroutines, ADownloadContinuesItsWaiterAfterTheUpdatePassOfTheFrameItIsDoneIn)
{
    // A proxy named in the environment could otherwise receive the requests meant for the local
    // server.
    ClearProxyEnvironment();
    // Declared before the server, so that it is destroyed after it and the handler never writes to
    // a dead string.
    std::string body;
    LocalHTTPServer server([&](const HTTPRequestRecord& request) {
        body = request.body;
        HTTPResponse response;
        response.body = "answer";
        return response;
    });
    StartDownload(server.URL("/form"));

    behaviour->StartCoroutineByName("WaitForDownload", nullptr);
    EXPECT_EQ("download.begin", TakeTrace());
    std::string trace;
    // The answer takes an unknown number of frames, so the loop runs until something is traced.
    // The limit of 500 makes a lost answer fail the check below instead of hanging the test.
    for (int frame = 0; frame < 500 && trace.empty(); ++frame)
    {
        // Pumped before the frame, so that a download finished by the pump is seen by the passes
        // of that same frame.
        PumpURLConnections(0.01);
        RunScriptFrame();
        trace = TakeTrace();
    }
    EXPECT_EQ("download.end ok", trace);
    // The body is form encoded: fields are joined by '&', and a space within a value is sent as
    // '+'.
    EXPECT_EQ("a=1&b=x+y", body);
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace()) << "continued once";
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());

    // A waiter that is stopped never continues, and its wait lets go of the download.
    StartDownload(server.URL("/form"));
    behaviour->StartCoroutineByName("WaitForDownload", nullptr);
    TakeTrace();
    behaviour->StopAllCoroutines();
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    ScopedLogCapture log;
    // The frames give the abandoned download time to finish, which must neither continue the
    // stopped coroutine nor log an error.
    for (int frame = 0; frame < 20; ++frame)
    {
        PumpURLConnections(0.01);
        RunScriptFrame();
    }
    EXPECT_EQ("", TakeTrace());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(Coroutines, ACoroutineContinuedByADownloadMayStopEveryCoroutineOfItsBehaviour)
{
    ClearProxyEnvironment();
    LocalHTTPServer server([](const HTTPRequestRecord&) {
        HTTPResponse response;
        response.body = "answer";
        return response;
    });
    StartDownload(server.URL("/form"));
    // Both wait for the same download; the first to continue stops the other, and its own wait,
    // while that wait's poll is still running.
    behaviour->StartCoroutineByName("WaitForDownloadThenStopAll", nullptr);
    behaviour->StartCoroutineByName("WaitForDownload", nullptr);
    EXPECT_EQ("download.begin", TakeTrace());
    ScopedLogCapture log;
    std::string trace;
    for (int frame = 0; frame < 500 && trace.empty(); ++frame)
    {
        PumpURLConnections(0.01);
        RunScriptFrame();
        trace = TakeTrace();
    }
    // Only the first waiter's entry may appear. An entry from WaitForDownload would mean that it
    // was continued although the first had just stopped it.
    EXPECT_EQ("download.stopping", trace);
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace());
    EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
    EXPECT_EQ(0u, log.Count());
}

TEST_F(Coroutines, TheKeyboardWaitContinuesInTheFirstPassTheKeyboardIsShownIn)
{
    ResetKeyboardForTesting();
    CreateKeyboardController();
    MonoObject* instance = behaviour->GetInstance();
    MonoObject* managedKeyboard =
        mono_object_new(mono_domain_get(), mono_class_from_name(GetEngineImage(), "VemtaEngine", "iPhoneKeyboard"));
    // A script's keyboard, opened and closed again.
    KeyboardInstance opened("text", "", 0, true, false, false, false);
    HideKeyboardIfCreated();
    SetScriptingNativeHandle(managedKeyboard, &opened);
    mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "keyboard"),
                         managedKeyboard);

    behaviour->StartCoroutineByName("WaitForKeyboard", nullptr);
    EXPECT_EQ("keyboard.begin", TakeTrace());
    // Two frames without the keyboard show that the wait keeps polling and does not end after one
    // failed check.
    RunScriptFrame();
    RunScriptFrame();
    EXPECT_EQ("", TakeTrace()) << "not shown yet";
    {
        KeyboardInstance shown("text", "", 0, true, false, false, false);
        ASSERT_TRUE(IsKeyboardActive());
        RunScriptFrame();
        EXPECT_EQ("keyboard.shown", TakeTrace());
        // The script waits for the keyboard twice. It is already shown when the second wait
        // begins, yet that wait ends only with the pass of the next frame.
        RunScriptFrame();
        EXPECT_EQ("keyboard.again", TakeTrace()) << "the second wait polls anew";
        EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());

        // Stopping every coroutine ends a keyboard wait too: no continuation for a detached coroutine.
        HideKeyboardIfCreated();
        // The trace is not taken here, so the check after the frame expects this first step's
        // entry and nothing after it.
        behaviour->StartCoroutineByName("WaitForKeyboard", nullptr);
        behaviour->StopAllCoroutines();
        EXPECT_TRUE(behaviour->GetCoroutineList().IsEmpty());
        KeyboardInstance again("text", "", 0, true, false, false, false);
        ScopedLogCapture log;
        RunScriptFrame();
        EXPECT_EQ("keyboard.begin", TakeTrace());
        EXPECT_EQ(0u, log.Count()) << "no 'Coroutine continue failure'";
    }
    // The test owns the instance: the managed keyboard's finalizer must find nothing to delete.
    SetScriptingNativeHandle(managedKeyboard, nullptr);
    HideKeyboardIfCreated();
    ResetKeyboardForTesting();
}

TEST_F(Coroutines, AManagedCoroutineKeepsItsRecordUntilTheFinalizerReleaseReachesTheMainThread)
{
    MonoObject* coroutine = behaviour->StartCoroutineManaged("Inner", nullptr);
    ASSERT_NE(nullptr, coroutine);
    CoroutineRecord* record = GetCoroutineRecordFromManaged(coroutine);
    ASSERT_NE(nullptr, record);
    // The flag marks the record as pointed to by a managed object, which keeps it in existence
    // after the coroutine has ended.
    EXPECT_TRUE(record->m_IsReferencedByMono);
    RunScriptFrame();
    EXPECT_EQ("inner.0|inner.1", TakeTrace());
    EXPECT_TRUE(record->m_DoneRunning) << "finished but still pointed to by the managed object";

    // What the finalizer's internal call does, from another thread: only queue the record.
    CoroutineRecord* taken = TakeCoroutineRecordFromManaged(coroutine);
    // Taking also clears the managed object's pointer, so the same record cannot be queued for
    // release a second time.
    EXPECT_EQ(record, taken);
    EXPECT_EQ(nullptr, GetCoroutineRecordFromManaged(coroutine));
    // Joining first makes sure that the record is in the queue before the main thread runs it. The
    // record is not touched after that.
    std::thread([taken] { QueueCoroutineCleanupFromManaged(taken); }).join();
    ProcessMainThreadQueue();
}

// A weak reference to the enumerator the record steps, and whether its target lives: each in a
// frame of its own, so that the caller's frames never hold the enumerator's address for the
// collector to find.
__attribute__((noinline)) std::uint32_t WeakReferenceToEnumerator(const CoroutineRecord& record)
{
    // With false the reference does not track resurrection: it is cleared as soon as the collector
    // finds the target unreachable, even if a finalizer has yet to run.
    return mono_gchandle_new_weakref(record.m_CoroutineEnumerator, false);
}

__attribute__((noinline)) bool IsAlive(std::uint32_t weakReference)
{
    return mono_gchandle_get_target(weakReference) != nullptr;
}

TEST_F(Coroutines, AnEndedCoroutineLetsGoOfItsEnumeratorWhileItsManagedCoroutineLives)
{
    // The enumerator reaches its behaviour's script instance and what that references: held until
    // the managed Coroutine's finalizer runs, they would live for as long as the finalizer thread
    // happened to take.
    struct Case
    {
        const char* method;
        bool stop;
    };
    // Covers both ways to end: Inner finishes by itself in the frame below, while Loop would go on
    // forever and is stopped.
    for (const Case& c : {Case{"Inner", false}, Case{"Loop", true}})
    {
        SCOPED_TRACE(c.method);
        MonoObject* coroutine = behaviour->StartCoroutineManaged(c.method, nullptr);
        ASSERT_NE(nullptr, coroutine);
        CoroutineRecord* record = GetCoroutineRecordFromManaged(coroutine);
        ASSERT_NE(nullptr, record);
        const std::uint32_t enumerator = WeakReferenceToEnumerator(*record);
        // Guards the test itself: a reference that was dead from the beginning would make the
        // final check pass for nothing.
        ASSERT_TRUE(IsAlive(enumerator));
        if (c.stop)
            behaviour->StopAllCoroutines();
        RunScriptFrame();
        TakeTrace();
        ASSERT_TRUE(record->m_DoneRunning);
        // The record must still be attached here. If it were already released, the enumerator's
        // death would say nothing about the ended coroutine letting go of it.
        ASSERT_EQ(record, GetCoroutineRecordFromManaged(coroutine)) << "the managed Coroutine keeps its record";

        // Mono's collector treats stack words that look like addresses as references. Leftovers of
        // finished calls could keep the enumerator alive, so that part of the stack is cleared
        // just before a full collection.
        ClearStackBelowCaller(StackRoomBelowCaller());
        mono_gc_collect(mono_gc_max_generation());
        EXPECT_FALSE(IsAlive(enumerator)) << "the ended coroutine's enumerator is still held";
        mono_gchandle_free(enumerator);
    }
}

TEST_F(Coroutines, CallsByNameConvertTheirArgument)
{
    struct Case
    {
        const char* name;
        // A function rather than a ready object, so that each boxed argument is created only when
        // its case runs.
        std::function<MonoObject*()> argument;
        const char* trace;
    };
    MonoDomain* domain = mono_domain_get();
    auto boxInt = [domain](std::int32_t v) { return mono_value_box(domain, mono_get_int32_class(), &v); };
    auto boxFloat = [domain](float v) { return mono_value_box(domain, mono_get_single_class(), &v); };
    auto boxDouble = [domain](double v) { return mono_value_box(domain, mono_get_double_class(), &v); };
    // Fractions are cut off towards zero, so -2.9 gives -2 and not -3. NaN becomes 0, and values
    // outside the 32-bit range stop at its ends: 1e20 gives 2147483647 and -1e20 gives
    // -2147483648.
    const Case cases[] = {
        {"int", [&] { return boxInt(7); }, "argument 7"},
        {"float truncated", [&] { return boxFloat(2.9f); }, "argument 2"},
        {"negative float truncated", [&] { return boxFloat(-2.9f); }, "argument -2"},
        {"NaN", [&] { return boxDouble(std::numeric_limits<double>::quiet_NaN()); }, "argument 0"},
        {"too large", [&] { return boxFloat(1e20f); }, "argument 2147483647"},
        {"too small", [&] { return boxDouble(-1e20); }, "argument -2147483648"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        behaviour->StartCoroutineByName("WithArgument", c.argument());
        EXPECT_EQ(c.trace, TakeTrace());
    }
    behaviour->StopAllCoroutines();
}
}
