/*
 * Drives a DelayedCallManager through simulated frames and checks when its calls fire, in what
 * order, and when their user data is released. RunFrame moves a fake clock forward and calls
 * Update once for each point of the frame with that point's mask; the Fire callback logs
 * "frame:point:label" to a static list, which the tests compare with the expected events. Other
 * tests count cleanups instead, to show that cancelling, running, dropping or destroying releases
 * user data once. The clock must be installed before calls are registered, because due times are
 * relative to it.
 */
#include "Runtime/GameCode/Tests/GameCodeTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
typedef std::vector<std::string> Events;

// Time and frame number are plain fields, so a test can jump ahead, go back or start over between
// cases.
class SimulatedClock : public DelayedCallTimeSource
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 0.0;
    int frame = 0;
};

// The points of one simulated frame, in player-loop order; a level load happens in frame 2 only.
struct FramePoint
{
    const char* name;
    int mask;
};
// The enum below indexes this table, so both must keep the same order. Update and late share one
// mask, which is why a call that stays due can run twice in a frame.
const FramePoint kFramePoints[] = {
    {"loaded", DelayedCallManager::kAfterLoadingCompleted},
    {"start", DelayedCallManager::kRunStartupFrame},
    {"fixed", DelayedCallManager::kRunFixedFrameRate},
    {"update", DelayedCallManager::kRunDynamicFrameRate},
    {"late", DelayedCallManager::kRunDynamicFrameRate},
    {"render", DelayedCallManager::kEndOfFrame},
};
enum { kLoaded, kStart, kFixed, kUpdate, kLate, kRender, kPointCount };
// A power of two, as is the 0.0625 used as a repeat rate below, so the sums are exact: four steps
// of 0.0625 land precisely on 0.25.
const double kFrameDelta = 0.25;

class DelayedCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both are static and keep their contents from one test to the next, so they have to be
        // emptied here.
        gCurrentPoint.clear();
        gFired.clear();
        SetDelayedCallTimeSource(&clock);
        manager = static_cast<DelayedCallManager*>(Object::Produce(DelayedCallManager::GetClassIDStatic()));
        target = &scope.NewGameObject("Target");
    }
    void TearDown() override
    {
        // The manager goes before its time source is taken away. Tests that delete the manager
        // themselves set the pointer to null, so that it is not deleted a second time here.
        Object::DestroyAndDelete(manager);
        SetDelayedCallTimeSource(nullptr);
    }

    // Runs one frame; before the point `registerAt` of that frame calls `beforePoint`.
    void RunFrame(int registerAt = -1, const std::function<void()>& beforePoint = nullptr)
    {
        // The clock moves before the first point, so all points of a frame share one time: frame 1
        // runs at 0.25 if the clock started at 0.
        clock.frame += 1;
        clock.time += kFrameDelta;
        for (int point = 0; point < kPointCount; ++point)
        {
            // Comes before the level-load check and before Update, so a call registered at a point
            // can already run at that same point.
            if (point == registerAt && beforePoint)
                beforePoint();
            if (point == kLoaded && clock.frame != 2)
                continue;
            // Set before Update, because Fire reads it to tell at which point it was called.
            gCurrentPoint = std::to_string(clock.frame) + ":" + kFramePoints[point].name;
            manager->Update(kFramePoints[point].mask);
        }
    }

    // Reads non-null user data as a C string. Tests that pass a CleanupCounter along with Fire do
    // so only for calls that must not run.
    static void Fire(Object*, void* userData)
    {
        gFired.push_back(gCurrentPoint + (userData != nullptr ? std::string(":") + static_cast<const char*>(userData) : ""));
    }

    static std::string gCurrentPoint;
    static Events gFired;
    SimulatedClock clock;
    GameCodeTestScope scope;
    DelayedCallManager* manager = nullptr;
    GameObject* target = nullptr;
};
std::string DelayedCalls::gCurrentPoint;
Events DelayedCalls::gFired;

// Table test of mode, delay and repeat rate over three frames, at times 0.25, 0.5 and 0.75. A
// delay of 0.3 has not passed in frame 1 but has in frame 2, so the call with mode 3 fires at the
// fixed step, the first point of that frame its mode matches. A delay of -10 makes a call due at
// once, so only its mode and the moment of registration decide where it runs.
TEST_F(DelayedCalls, CallsFireAtTheFramePointsTheirModeNames)
{
    struct Case
    {
        const char* what;
        int mode;
        float delay;
        float repeatRate;
        int registerFrame;  // 0: before the first frame; else during that frame, before the point
        int registerPoint;
        Events fired;
    };
    const Case cases[] = {
        {"fixed step", 1, 0, 0, 0, 0, {"1:fixed"}},
        {"after the update passes", 2, 0, 0, 0, 0, {"1:update"}},
        {"frame start", 4, 0, 0, 0, 0, {"1:start"}},
        {"after rendering", 32, 0, 0, 0, 0, {"1:render"}},
        {"after a level load", 16, 0, 0, 0, 0, {"2:loaded"}},
        {"delayed destroy after its delay", 3, 0.3f, 0, 0, 0, {"2:fixed"}},
        {"script start", 7, -10, 0, 0, 0, {"1:start"}},
        {"script start added after the frame start", 7, -10, 0, 1, kFixed, {"1:fixed"}},
        {"audio start", 6, -10, 0, 1, kFixed, {"1:update"}},
        {"not before the next frame", 4 | 8, 0, 0, 1, kFixed, {"2:start"}},
        {"end of frame", 32, 0, 0, 1, kStart, {"1:render"}},
        {"repeating every frame", 2, 0.25f, 0.25f, 0, 0, {"1:update", "2:update", "3:update"}},
        {"catching up four runs a frame", 2, 0.0625f, 0.0625f, 0, 0,
         {"1:update", "1:update", "1:update", "1:update", "2:update", "2:update", "2:update", "2:update",
          "3:update", "3:update", "3:update", "3:update"}},
        // A negative rate moves the call back: it runs at every matching point ...
        {"polling at every point", 2, 0, -1, 0, 0, {"1:update", "1:late", "2:update", "2:late", "3:update", "3:late"}},
        // ... unless bit 8 holds it until the next frame: once per frame, after the Update pass.
        {"polling once per frame", 10, 0, -1, 0, 0, {"1:update", "2:update", "3:update"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one manager. Without ClearAll the repeating calls of one case would fire
        // into the next, and frame 2 has to come round again for the level load.
        gFired.clear();
        clock.time = 0;
        clock.frame = 0;
        manager->ClearAll();
        // One registration for both situations: called directly before the first frame, or handed
        // to RunFrame to be made in the middle of one.
        auto add = [&] { manager->CallDelayed(&Fire, target, c.delay, nullptr, c.repeatRate, nullptr, c.mode); };
        if (c.registerFrame == 0)
            add();
        for (int frame = 1; frame <= 3; ++frame)
            RunFrame(frame == c.registerFrame ? c.registerPoint : -1, add);
        EXPECT_EQ(gFired, c.fired);
    }
}

// The first callback queues two calls while the manager is inside Update. Neither may run in that
// same Update, although "start" has an earlier due time than the call being run and "now" matches
// the current mask.
TEST_F(DelayedCalls, ACallAddedDuringAnUpdateWaitsForALaterOne)
{
    // A start queued by a frame-start call runs at the fixed step of the same frame.
    static DelayedCallManager* sManager;
    // The callback is a plain function pointer, so its lambda cannot capture anything; the manager
    // reaches it through a static.
    sManager = manager;
    manager->CallDelayed(
        [](Object* object, void*) {
            Fire(object, const_cast<char*>("queuer"));
            sManager->CallDelayed(&Fire, object, -10, const_cast<char*>("start"), 0, nullptr, 7);
            sManager->CallDelayed(&Fire, object, 0, const_cast<char*>("now"), 0, nullptr, 4);
        },
        target, 0, nullptr, 0, nullptr, DelayedCallManager::kRunStartupFrame);

    RunFrame();
    RunFrame();
    // "start" also matches the fixed step and so runs later in frame 1, while "now" matches the
    // frame start only and has to wait for frame 2.
    EXPECT_EQ(gFired, (Events{"1:start:queuer", "1:fixed:start", "2:start:now"}));
}

// The first callback cancels the call that would run right after it. The walk must neither run the
// cancelled call nor lose its place, so "third" still fires.
TEST_F(DelayedCalls, CancellingTheNextCallFromACallbackKeepsTheWalkIntact)
{
    static DelayedCallManager* sManager;
    sManager = manager;
    // The predicate compares addresses, not text, so the same array must be used for registering
    // and for cancelling.
    static const char kCancelled[] = "cancelled";
    // Calls waiting for the next frame are kept apart from the others; the walk is the same.
    for (int mode : {2, 2 | 8})
    {
        SCOPED_TRACE(mode);
        gFired.clear();
        manager->CallDelayed(
            [](Object* object, void*) {
                Fire(object, const_cast<char*>("first"));
                sManager->CancelCallDelayed(object, &Fire,
                                            [](void* userData, void*) { return userData == kCancelled; }, nullptr);
            },
            target, 0, nullptr, 0, nullptr, mode);
        manager->CallDelayed(&Fire, target, 0, const_cast<char*>(kCancelled), 0, nullptr, mode);
        manager->CallDelayed(&Fire, target, 0, const_cast<char*>("third"), 0, nullptr, mode);
        // The count includes calls waiting for the next frame, so it is 3 for both modes.
        EXPECT_EQ(manager->GetPendingCallCount(), 3u);

        RunFrame();
        // The clock is not reset between the two modes, so the frame is 1 in the first round and 2
        // in the second.
        EXPECT_EQ(gFired, (Events{std::to_string(clock.frame) + ":update:first", std::to_string(clock.frame) + ":update:third"}));
        EXPECT_EQ(manager->GetPendingCallCount(), 0u);
    }
}

// Calls held for the next frame and ordinary ones must come out as one sequence, sorted by due
// time and then by registration. Here a, b, c, e and g are all due at 0 and run in the order they
// were added, whichever kind they are; d is due at 0.1 and runs after them although it was added
// third.
TEST_F(DelayedCalls, NextFrameCallsRunInTimeAndRegistrationOrderWithTheRest)
{
    const int kNext = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
    const int kNow = DelayedCallManager::kRunDynamicFrameRate;
    static DelayedCallManager* sManager;
    sManager = manager;
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("a"), 0, nullptr, kNow);
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("b"), 0, nullptr, kNext);
    manager->CallDelayed(&Fire, target, 0.1f, const_cast<char*>("d"), 0, nullptr, kNow);
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("c"), 0, nullptr, kNow);
    // Resumes itself every frame, as a coroutine does, between calls of the same time.
    manager->CallDelayed(
        [](Object* object, void*) {
            Fire(object, const_cast<char*>("e"));
            // Holds here, as e is only the fourth event, so a single f is queued. It carries the
            // next-frame bit and therefore misses the late point of frame 1.
            if (gFired.size() < 10)
                sManager->CallDelayed(&Fire, object, 0, const_cast<char*>("f"), 0, nullptr,
                                      DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame);
        },
        target, 0, nullptr, 0, nullptr, kNext);
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("g"), 0, nullptr, kNow);

    RunFrame();
    RunFrame();
    EXPECT_EQ(gFired, (Events{"1:update:a", "1:update:b", "1:update:c", "1:update:e", "1:update:g", "1:update:d",
                              "2:update:f"}));

    // A clock that goes back: the later call still runs first.
    gFired.clear();
    clock.time = 5.0;
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("late"), 0, nullptr, kNext);
    clock.time = 1.0;
    manager->CallDelayed(&Fire, target, 0, const_cast<char*>("early"), 0, nullptr, kNext);
    while (clock.time < 4.0)
        RunFrame();
    EXPECT_EQ(gFired, (Events{"3:update:early", "14:update:late"}));
}

// At time 0.25 the call is four runs behind, so both runs happen inside one Update. The second
// cancels the call while it is executing, and the manager must not put it back for its next
// repeat.
TEST_F(DelayedCalls, ARepeatingCallMayCancelItselfFromItsCallback)
{
    static DelayedCallManager* sManager;
    sManager = manager;
    static int runs;
    runs = 0;
    manager->CallDelayed(
        [](Object* object, void*) {
            if (++runs == 2)
                sManager->CancelAllCallDelayed(object);
        },
        target, 0.0625f, nullptr, 0.0625f, nullptr, 2);

    RunFrame();
    // A further frame shows that nothing was rescheduled: the run count stays at 2.
    RunFrame();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(manager->GetPendingCallCount(), 0u);
}

// Serves as user data and counts its own release. The manager holds only a pointer, so each
// counter has to outlive its call, or the call must be cancelled or cleared first.
struct CleanupCounter
{
    int cleanups = 0;
    static void Cleanup(void* userData) { ++static_cast<CleanupCounter*>(userData)->cleanups; }
};

// Narrows the match step by step: object, callback and predicate, then object and either of two
// callbacks, then the object alone. Each step checks that the calls it should not match keep their
// user data.
TEST_F(DelayedCalls, CancelsRemoveTheMatchingCallsAndReleaseTheirUserData)
{
    static void (*const kOther)(Object*, void*) = [](Object*, void*) {};
    GameObject& bystander = scope.NewGameObject("Bystander");
    CleanupCounter keep, byPredicate, byEither, byObject, otherObject;
    manager->CallDelayed(&Fire, target, 5, &keep, 0, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, target, 5, &byPredicate, 0, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(kOther, target, 5, &byEither, 1, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, &bystander, 5, &otherObject, 0, &CleanupCounter::Cleanup, 2);

    // The last argument reaches the predicate as its second parameter. "keep" has the same object
    // and callback, so only the user data tells the two apart.
    manager->CancelCallDelayed(target, &Fire, [](void* userData, void* argument) { return userData == argument; },
                               &byPredicate);
    EXPECT_EQ(byPredicate.cleanups, 1);
    EXPECT_EQ(keep.cleanups, 0);
    EXPECT_EQ(manager->GetPendingCallCount(), 3u);

    manager->CancelCallDelayedEither(target, kOther, kOther);
    EXPECT_EQ(byEither.cleanups, 1);
    // Added so that CancelAllCallDelayed has two calls to remove, keep and byObject; the
    // bystander's call is the one left pending.
    manager->CallDelayed(&Fire, target, 5, &byObject, 0, &CleanupCounter::Cleanup, 2);

    manager->CancelAllCallDelayed(target);
    EXPECT_EQ(keep.cleanups, 1);
    EXPECT_EQ(byObject.cleanups, 1);
    EXPECT_EQ(otherObject.cleanups, 0);
    EXPECT_EQ(manager->GetPendingCallCount(), 1u);

    // With a null predicate, object and callback alone decide. This also releases the last call
    // before the counters go out of scope.
    manager->CancelCallDelayed(&bystander, &Fire, nullptr, nullptr);
    EXPECT_EQ(otherObject.cleanups, 1);
    EXPECT_EQ(byPredicate.cleanups, 1);
}

// Three like calls are added and the middle one is cancelled by its key, so a wrong match would
// show as a missing neighbour or a wrong order. The cases cover calls that run once and one that
// repeats, with and without the next-frame bit.
TEST_F(DelayedCalls, AKeyCancelsExactlyItsCallOnceWhereverTheCallIsKept)
{
    struct Case
    {
        const char* what;
        int mode;
        float delay;
        float repeatRate;
    };
    // Calls of equal time, in the time-ordered set and in the next-frame queue; a poll repeats.
    const Case cases[] = {
        {"due now", 2, 0, 0},
        {"next frame", 2 | 8, 0, 0},
        {"later", 2, 0.2f, 0},
        {"polling", 2 | 8, 0, -1},
    };
    static std::vector<CleanupCounter*> sRan;
    // Captures nothing, so it converts to the callback's function pointer type; it can still use
    // sRan because that is static.
    auto record = [](Object*, void* userData) { sRan.push_back(static_cast<CleanupCounter*>(userData)); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sRan.clear();
        CleanupCounter first, cancelled, last;
        manager->CallDelayed(record, target, c.delay, &first, c.repeatRate, &CleanupCounter::Cleanup, c.mode);
        const DelayedCallKey key =
            manager->CallDelayed(record, target, c.delay, &cancelled, c.repeatRate, &CleanupCounter::Cleanup, c.mode);
        const DelayedCallKey lastKey =
            manager->CallDelayed(record, target, c.delay, &last, c.repeatRate, &CleanupCounter::Cleanup, c.mode);
        ASSERT_TRUE(key.IsSet());

        EXPECT_TRUE(manager->CancelCall(key));
        EXPECT_EQ(cancelled.cleanups, 1);
        EXPECT_EQ(first.cleanups + last.cleanups, 0);
        EXPECT_EQ(manager->GetPendingCallCount(), 2u);
        EXPECT_FALSE(manager->CancelCall(key)) << "a key names its call once";
        EXPECT_EQ(cancelled.cleanups, 1);

        RunFrame();
        EXPECT_EQ(sRan, (std::vector<CleanupCounter*>{&first, &last}));
        // A call that ran (or, repeating, ran under a new key) is not named by its old key.
        EXPECT_FALSE(manager->CancelCall(lastKey));
        // A call that runs once has released its user data by now. A repeating one is still
        // pending and needs it for the next run.
        EXPECT_EQ(last.cleanups, c.repeatRate != 0 ? 0 : 1);
        EXPECT_FALSE(manager->CancelCall(DelayedCallKey()));
        // Releases the polling calls while the counters of this round still exist; their cleanup
        // writes to them.
        manager->ClearAll();
        EXPECT_EQ(first.cleanups, 1);
    }
}

// Even indices use the plain mode and odd ones the next-frame mode, so the surviving order 1, 2,
// 4, 5, 7 and so on alternates between the two. Of 20000 calls 6667 are cancelled and 13333 must
// run.
TEST_F(DelayedCalls, CancellingManyCallsByKeyLeavesTheRestInOrder)
{
    // Twenty thousand calls of one time, as many coroutines that all wait for the next frame, half
    // of them in the next-frame queue: every third is cancelled by its key.
    static std::vector<int> sRan;
    sRan.clear();
    const int kCalls = 20000;
    std::vector<DelayedCallKey> keys;
    // Sized up front and never grown, because the calls keep pointers to its elements.
    std::vector<int> labels(kCalls);
    for (int i = 0; i < kCalls; ++i)
    {
        labels[i] = i;
        const int mode = i % 2 == 0 ? 2 : 2 | 8;
        keys.push_back(manager->CallDelayed([](Object*, void* userData) { sRan.push_back(*static_cast<int*>(userData)); },
                                            target, 0, &labels[i], 0, nullptr, mode));
    }
    std::vector<int> expected;
    for (int i = 0; i < kCalls; ++i)
    {
        if (i % 3 == 0)
            EXPECT_TRUE(manager->CancelCall(keys[i])) << i;
        else
            expected.push_back(i);
    }
    EXPECT_EQ(manager->GetPendingCallCount(), expected.size());
    RunFrame();
    EXPECT_EQ(sRan, expected);
    EXPECT_EQ(manager->GetPendingCallCount(), 0u);
}

// The same walk as with the predicate, but the key names the next call directly.
TEST_F(DelayedCalls, CancellingTheNextCallByKeyFromACallbackKeepsTheWalkIntact)
{
    static DelayedCallManager* sManager;
    static DelayedCallKey sNext;
    sManager = manager;
    for (int mode : {2, 2 | 8})
    {
        SCOPED_TRACE(mode);
        gFired.clear();
        manager->CallDelayed(
            [](Object* object, void*) {
                Fire(object, const_cast<char*>("first"));
                EXPECT_TRUE(sManager->CancelCall(sNext));
            },
            target, 0, nullptr, 0, nullptr, mode);
        // Assigned after the first call was registered, which is early enough: the callback reads
        // it only once RunFrame is under way.
        sNext = manager->CallDelayed(&Fire, target, 0, const_cast<char*>("cancelled"), 0, nullptr, mode);
        manager->CallDelayed(&Fire, target, 0, const_cast<char*>("third"), 0, nullptr, mode);

        RunFrame();
        EXPECT_EQ(gFired, (Events{std::to_string(clock.frame) + ":update:first", std::to_string(clock.frame) + ":update:third"}));
        EXPECT_EQ(manager->GetPendingCallCount(), 0u);
    }
}

// Destroying the target does not release its calls at once. Each is dropped without a callback
// when it comes due, and its cleanup runs then; dueLater, 10 seconds away, is therefore still
// unreleased after one frame.
TEST_F(DelayedCalls, ACallOfADestroyedObjectIsDroppedWithOneCleanup)
{
    CleanupCounter dueLater, dueNow, unaffected;
    CleanupCounter dueNextFrame, pendingNextFrame;
    // Produced directly and not through the scope, because this test deletes it itself.
    Object* doomed = Object::Produce(GameObject::GetClassIDStatic());
    manager->CallDelayed(&Fire, doomed, 0, &dueNow, 0, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, doomed, 0, &dueNextFrame, 0, &CleanupCounter::Cleanup, 2 | 8);
    manager->CallDelayed(&Fire, doomed, 10, &dueLater, 0, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, target, 10, &unaffected, 0.5f, &CleanupCounter::Cleanup, 2);
    Object::DestroyAndDelete(doomed);

    RunFrame();
    EXPECT_TRUE(gFired.empty());
    EXPECT_EQ(dueNow.cleanups, 1);
    EXPECT_EQ(dueNextFrame.cleanups, 1);
    EXPECT_EQ(dueLater.cleanups, 0);
    // Leaves a call waiting for the next frame, so that the manager's destruction has to release
    // that kind of call as well.
    manager->CallDelayed(&Fire, target, 0, &pendingNextFrame, 0, &CleanupCounter::Cleanup, 2 | 8);

    // The manager going away cleans up every pending call once, and nothing twice.
    Object::DestroyAndDelete(manager);
    manager = nullptr;
    EXPECT_EQ(dueNow.cleanups, 1);
    EXPECT_EQ(dueNextFrame.cleanups, 1);
    EXPECT_EQ(dueLater.cleanups, 1);
    EXPECT_EQ(unaffected.cleanups, 1);
    EXPECT_EQ(pendingNextFrame.cleanups, 1);
}

// The callback may use its user data until it returns, so the cleanup has to come afterwards. With
// null user data there is nothing to release, and the cleanup must not be called.
TEST_F(DelayedCalls, AOnceCallRunsItsCleanupAfterTheCallbackAndOnlyWithUserData)
{
    CleanupCounter counter;
    static CleanupCounter* sCounter;
    sCounter = &counter;
    static int cleanupsSeenByCallback;
    // Starts at -1 so that a callback that never ran cannot pass for one that saw zero cleanups.
    cleanupsSeenByCallback = -1;
    manager->CallDelayed([](Object*, void*) { cleanupsSeenByCallback = sCounter->cleanups; }, target, 0, &counter, 0,
                         &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, target, 0, nullptr, 0, [](void*) { FAIL() << "cleanup without user data"; }, 2);

    RunFrame();
    EXPECT_EQ(cleanupsSeenByCallback, 0);
    EXPECT_EQ(counter.cleanups, 1);
    manager->ClearAll();
    EXPECT_EQ(counter.cleanups, 1);
}

// Neighbouring floats near 1000000 are 0.0625 apart, so adding 0.001 rounds back to the same time
// and the call stays due. The manager must still leave its catch-up loop after one run, and log
// the warning once over three updates.
TEST_F(DelayedCalls, ARateTooSmallToMoveTheTimeRunsOncePerUpdateAndIsReportedOnce)
{
    // At a million seconds a float cannot tell t from t + 0.001.
    clock.time = 1.0e6;
    static int runs;
    runs = 0;
    manager->CallDelayed([](Object*, void*) { ++runs; }, target, 0, nullptr, 0.001f, nullptr, 2);

    ScopedLogCapture log;
    // Calls Update directly, since RunFrame would move the clock and add a second matching point.
    for (int i = 0; i < 3; ++i)
        manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(log.CountContaining("could not keep up with its repeat rate"), 1u);
    EXPECT_EQ(manager->GetPendingCallCount(), 1u);
}

// 10000 seconds at a rate of 0.0625 make 160000 runs owed. The manager gives up after 1001, logs
// it and drops the rest.
TEST_F(DelayedCalls, CatchUpStopsAfterAThousandRunsAndResumesFromNow)
{
    static int runs;
    runs = 0;
    manager->CallDelayed([](Object*, void*) { ++runs; }, target, 0.0625f, nullptr, 0.0625f, nullptr, 2);

    ScopedLogCapture log;
    clock.time = 10000.0;  // 160000 runs behind
    manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(runs, 1001);
    EXPECT_EQ(log.CountContaining("could not keep up with its repeat rate"), 1u);

    // Rescheduled from the time of the stall: the next update runs it by its rate again.
    clock.time += 0.125;
    manager->Update(DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(runs, 1003);
    EXPECT_EQ(log.CountContaining("could not keep up with its repeat rate"), 1u);
}

// A NaN compares false with everything and would break the ordering of the calls, so it must not
// be kept as a due time. Each odd value is reported once, and the call runs a single time as if
// its delay and rate were 0.
TEST_F(DelayedCalls, NaNAndMinusInfiniteDelaysRunAtOnceAndNonFiniteRatesDoNotRepeat)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float delay;
        float repeatRate;
        const char* warning;
    };
    const Case cases[] = {
        {"NaN delay", nan, 0, "a delay of nan seconds"},
        {"minus infinite delay", -inf, 0, "a delay of -inf seconds"},
        {"NaN repeat rate", 0, nan, "a repeat rate of nan seconds"},
        {"infinite repeat rate", 0, inf, "a repeat rate of inf seconds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFired.clear();
        clock.time = 0;
        clock.frame = 0;
        manager->ClearAll();
        ScopedLogCapture log;
        manager->CallDelayed(&Fire, target, c.delay, const_cast<char*>("odd"), c.repeatRate, nullptr, 2);
        // Calls added afterwards keep their order and run when due (a NaN in the set used to hide
        // every one of them).
        manager->CallDelayed(&Fire, target, 0, const_cast<char*>("a"), 0, nullptr, 2);
        manager->CallDelayed(&Fire, target, 0.3f, const_cast<char*>("b"), 0, nullptr, 2);
        manager->CallDelayed(&Fire, target, -10, const_cast<char*>("c"), 0, nullptr, 7);
        for (int frame = 1; frame <= 3; ++frame)
            RunFrame();
        // "odd" comes before "a" because both are due at 0 and it was added first. c is due
        // earliest and already matches the frame start; b has to wait for 0.5.
        EXPECT_EQ(gFired, (Events{"1:start:c", "1:update:odd", "1:update:a", "2:update:b"}));
        EXPECT_EQ(log.CountContaining(c.warning), 1u);
        EXPECT_EQ(manager->GetPendingCallCount(), 0u);
    }
}

// Plus infinity is a valid way to say never, so unlike the values above it logs nothing. The call
// stays pending even at a time of 1e30, and its user data is held until it is cancelled.
TEST_F(DelayedCalls, AnInfiniteDelayNeverRunsAndIsReleasedWhenCancelled)
{
    CleanupCounter never;
    ScopedLogCapture log;
    manager->CallDelayed(&Fire, target, std::numeric_limits<float>::infinity(), &never, 0, &CleanupCounter::Cleanup, 2);
    manager->CallDelayed(&Fire, target, 0.3f, const_cast<char*>("b"), 0, nullptr, 2);
    clock.time = 1e30;
    for (int frame = 1; frame <= 3; ++frame)
        RunFrame();
    ASSERT_EQ(gFired.size(), 1u);
    // Compares only the label, the last two characters of an event such as "1:update:b".
    EXPECT_EQ(gFired[0].substr(gFired[0].size() - 2), ":b");
    EXPECT_EQ(manager->GetPendingCallCount(), 1u);
    EXPECT_EQ(never.cleanups, 0);
    EXPECT_EQ(log.Count(), 0u);
    manager->CancelAllCallDelayed(target);
    EXPECT_EQ(manager->GetPendingCallCount(), 0u);
    EXPECT_EQ(never.cleanups, 1);
}

// Producing a manager does not enter it in the table; the test does that by hand. Deleting the
// manager must clear the entry again, or the pointer form would return a dangling address.
TEST_F(DelayedCalls, TheManagerTableEntryIsTheDelayedCallManager)
{
    EXPECT_EQ(GetDelayedCallManagerPtr(), nullptr);
    GetManagerTable().managers[ManagerTable::kDelayedCallManager] = manager;
    EXPECT_EQ(&GetDelayedCallManager(), manager);
    EXPECT_STREQ(manager->GetName(), "DelayedCallManager");
    Object::DestroyAndDelete(manager);
    manager = nullptr;
    EXPECT_EQ(GetDelayedCallManagerPtr(), nullptr);
}
}
