/*
 * Exercises threads, semaphores and per-thread values with real threads. Entry functions receive
 * their data through a void pointer, and results are read after a join or a semaphore signal, so
 * plain variables can carry them. Several tests capture the log, because misuse is reported there
 * and not through return values; an empty capture shows that a sequence was accepted.
 */
#include "Runtime/Threads/MemoryBarrier.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSpecificValue.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>

namespace
{
void* ReportStackSize(void* data)
{
    // Asks the C library for the running thread's real attributes, so the size reported is the one
    // in effect, not the one requested.
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    *static_cast<size_t*>(data) = size;
    return nullptr;
}

// Ends only when quit is requested, so whoever runs it must call WaitForExit(true) or destroy the
// Thread; WaitForExit(false) would block for good.
void* WaitForQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        Thread::Sleep(0.001);
    return nullptr;
}
} // namespace

TEST(Thread, RunsWithTheRequestedStackSize)
{
    // The C library may hand a thread a cached stack somewhat larger than asked (up to four
    // times); both sizes lie far from the usual 8 MB default.
    const size_t sizes[] = {512 * 1024, 32 * 1024 * 1024};
    for (size_t requested : sizes)
    {
        size_t actual = 0;
        Thread thread;
        thread.Run(ReportStackSize, &actual, requested);
        thread.WaitForExit(false);
        EXPECT_GE(actual, requested);
        EXPECT_LE(actual, 4 * requested);
    }

}

TEST(Thread, WaitForExitSignalsQuitJoinsAndClearsRunning)
{
    ScopedLogCapture capture;
    Thread thread;
    thread.Run(WaitForQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    // Passing true requests quit before joining. The request stays visible after the join and is
    // cleared by the next Run, as the second half checks.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());

    // A thread may run again after it was joined; the quit request starts cleared.
    thread.Run(WaitForQuit, &thread);
    EXPECT_FALSE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    EXPECT_EQ(0u, capture.Count());
}

TEST(Thread, EntryResultIsReturnedAndRunningFlagDropsWhenTheEntryReturns)
{
    Semaphore finished;
    Thread thread;
    thread.Run([](void* data) -> void* {
        static_cast<Semaphore*>(data)->Signal();
        return nullptr;
    }, &finished);
    // The signal is sent while the entry is still running, so the running flag may drop slightly
    // later; the loop waits for that without joining.
    finished.WaitForSignal();
    while (thread.IsRunning())
        Thread::Sleep(0.0001);
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, DestroyingAThreadThatWasNotJoinedLogsAndJoinsIt)
{
    ScopedLogCapture capture;
    Thread neverRun;
    // Waiting for a thread that never ran must return quietly, so neither entry counted below can
    // come from here.
    neverRun.WaitForExit(true);
    EXPECT_EQ(0u, capture.Count());

    // Declared outside the block so that it outlives the thread waiting on it.
    Semaphore release;
    {
        Thread leaked;
        leaked.Run([](void* data) -> void* {
            static_cast<Semaphore*>(data)->WaitForSignal();
            return nullptr;
        }, &release);
        release.Signal();
        while (leaked.IsRunning())
            Thread::Sleep(0.0001);
        // leaked goes out of scope finished but not joined
    }
    {
        Thread running;
        running.Run(WaitForQuit, &running);
        // running goes out of scope while its entry still polls for quit: it is stopped and joined
    }
    std::vector<CapturedLogEntry> entries = capture.Entries();
    // One entry for each abandoned thread, whether its entry function had finished or was still
    // polling.
    ASSERT_EQ(2u, entries.size());
    for (const CapturedLogEntry& entry : entries)
    {
        EXPECT_EQ("***Thread was not cleaned up!***", entry.message);
        EXPECT_EQ("Runtime/Threads/Thread", entry.file);
        EXPECT_EQ(301, entry.line);
    }
}

TEST(Thread, RunningAThreadThatWasNotJoinedIsRefused)
{
    ScopedLogCapture capture;
    Semaphore release;
    Thread thread;
    auto entry = [](void* data) -> void* {
        static_cast<Semaphore*>(data)->WaitForSignal();
        return nullptr;
    };
    thread.Run(entry, &release);
    // The first entry is still blocked on the semaphore, so this Run is refused and logs once.
    // Only one entry ever started, which is why the single Signal below is enough.
    thread.Run(entry, &release);
    EXPECT_EQ(1u, capture.Count());
    release.Signal();
    thread.WaitForExit(false);
}

// Maps a priority type into the given bounds. Type 1 lands midway between the lower bound and the
// creation priority, (15 + 31) / 2 = 23; type 2 keeps 31, type 4 takes the upper bound, and 3 and
// the unknown -1 take the lower one.
TEST(Thread, PriorityScale)
{
    struct Case { int type; int expected; };
    // Policy bounds 15..47, creation priority 31.
    const Case cases[] = {{0, 15}, {1, 23}, {2, 31}, {3, 15}, {4, 47}, {-1, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Thread::PriorityForType(c.type, 15, 47, 31)) << "type " << c.type;
}

TEST(Thread, SetPriorityOnAThreadThatIsNotRunningOnlyStoresTheType)
{
    ScopedLogCapture capture;
    Thread thread;
    thread.SetPriority(Thread::kLowPriority);
    EXPECT_EQ(Thread::kLowPriority, thread.GetPriority());
    // Run applies it (the default policy's only priority is 0, so this must not fail).
    thread.Run(WaitForQuit, &thread);
    // Now the thread is live, so the change has to be accepted on a running thread without
    // anything being logged.
    thread.SetPriority(Thread::kHighPriority);
    EXPECT_EQ(Thread::kHighPriority, thread.GetPriority());
    thread.WaitForExit(true);
    EXPECT_EQ(0u, capture.Count());
}

TEST(Thread, SleepSplitsIntoWholeSecondsAndMicroseconds)
{
    struct Case { double seconds; long wholeSeconds; long nanoseconds; };
    // 1.5 splits into 1 s and 500000000 ns. Negative durations become zero, and the 0.4
    // microseconds in 2.0000004 are dropped, because the fraction is cut to whole microseconds.
    const Case cases[] = {{0.1, 0, 100000000}, {1.5, 1, 500000000}, {0.0, 0, 0}, {-3.0, 0, 0}, {2.0000004, 2, 0}};
    for (const Case& c : cases)
    {
        // Starts at -1, a value no case expects, so an output left unwritten is noticed.
        long wholeSeconds = -1;
        long nanoseconds = -1;
        Thread::SplitSleepDuration(c.seconds, wholeSeconds, nanoseconds);
        EXPECT_EQ(c.wholeSeconds, wholeSeconds) << c.seconds;
        EXPECT_EQ(c.nanoseconds, nanoseconds) << c.seconds;
    }
}

TEST(Thread, MainThreadIsRecognised)
{
    EXPECT_TRUE(CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualsCurrentThread(GetMainThreadID()));
    // Starts as true, so the final check fails if the worker never wrote its answer.
    bool onWorker = true;
    Thread thread;
    thread.Run([](void* data) -> void* {
        *static_cast<bool*>(data) = CurrentThreadIsMainThread();
        return nullptr;
    }, &onWorker);
    thread.WaitForExit(false);
    EXPECT_FALSE(onWorker);
}

// Three threads block on one semaphore and each signal must release exactly one of them. The
// second semaphore tells the test when a woken thread has counted itself.
TEST(Semaphore, SignalsWakeWaitersOncePerSignal)
{
    struct Shared
    {
        Semaphore go;
        Semaphore done;
        std::atomic<int> woken{0};
    } shared;
    const int kWaiters = 3;
    Thread waiters[kWaiters];
    for (Thread& waiter : waiters)
        waiter.Run([](void* data) -> void* {
            Shared* s = static_cast<Shared*>(data);
            s->go.WaitForSignal();
            s->woken.fetch_add(1);
            s->done.Signal();
            return nullptr;
        }, &shared);

    // Gives the waiters time to reach the semaphore, and to count themselves if they wrongly
    // passed it.
    Thread::Sleep(0.02);
    EXPECT_EQ(0, shared.woken.load());
    shared.go.Signal();
    shared.done.WaitForSignal();
    // One wake-up is already confirmed; the pause lets a second, unwanted one show itself before
    // the count is read.
    Thread::Sleep(0.02);
    EXPECT_EQ(1, shared.woken.load());
    shared.go.Signal();
    shared.go.Signal();
    shared.done.WaitForSignal();
    shared.done.WaitForSignal();
    EXPECT_EQ(3, shared.woken.load());
    for (Thread& waiter : waiters)
        waiter.WaitForExit(false);
}

// Two signals sent in advance must satisfy two waits without blocking. After Destroy and Create
// the count is back at 0, so the last wait needs its own signal.
TEST(Semaphore, SignalsBeforeTheWaitAreCounted)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    semaphore.Destroy();
    semaphore.Create();
    semaphore.Signal();
    semaphore.WaitForSignal();
}

TEST(Semaphore, UseAfterDestroyIsRefusedWithTheFailureMessage)
{
    ScopedLogCapture capture;
    Semaphore semaphore;
    semaphore.Destroy();
    semaphore.Signal();
    // Returns immediately with a report: there is no semaphore left to block on. The 22 in both
    // messages is EINVAL on Linux.
    semaphore.WaitForSignal();
    std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Failed to post to a semaphore (errno:22)\n", entries[0].message);
    EXPECT_EQ("Failed to wait on a semaphore (errno:22)\n", entries[1].message);
    EXPECT_EQ("Runtime/Threads/Semaphore", entries[0].file);
}

TEST(ThreadSpecificValue, EachThreadSeesOnlyItsOwnValue)
{
    ThreadSpecificValue value;
    int mine = 1;
    EXPECT_EQ(nullptr, value.GetValue());
    value.SetValue(&mine);

    // "before" starts out pointing at the main thread's variable, so finding null there later
    // proves the worker read an empty slot of its own.
    struct Shared { ThreadSpecificValue* value; void* before; void* after; int theirs; } shared = {&value, &mine, nullptr, 2};
    Thread thread;
    thread.Run([](void* data) -> void* {
        Shared* s = static_cast<Shared*>(data);
        s->before = s->value->GetValue();
        s->value->SetValue(&s->theirs);
        s->after = s->value->GetValue();
        return nullptr;
    }, &shared);
    thread.WaitForExit(false);
    EXPECT_EQ(nullptr, shared.before);
    EXPECT_EQ(&shared.theirs, shared.after);
    // The worker's SetValue must not have replaced the value this thread stored.
    EXPECT_EQ(&mine, value.GetValue());
}

// The lines are fixed numbers from the enum in Semaphore.cpp, 120 for posting and 110 for waiting,
// not real source positions. Editing that file does not disturb this test unless those constants
// change.
TEST(Semaphore, EachFailingOperationReportsItsOwnLine)
{
    ScopedLogCapture capture;
    Semaphore semaphore;
    semaphore.Destroy();
    semaphore.Signal();
    semaphore.WaitForSignal();
    std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("Failed to post to a semaphore (errno:22)\n", entries[0].message);
    EXPECT_EQ(120, entries[0].line);
    EXPECT_EQ("Failed to wait on a semaphore (errno:22)\n", entries[1].message);
    EXPECT_EQ(110, entries[1].line);
    EXPECT_EQ("Runtime/Threads/Semaphore", entries[1].file);
}
