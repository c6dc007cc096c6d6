/*
 * Checks the recursive lock from both sides: the test thread holds it while a short-lived second
 * thread reports what it sees. Each probe is joined before its answer is read, so the Probe fields
 * need no locking of their own.
 */
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

namespace
{
struct Probe
{
    Mutex* mutex;
    bool isLocked;
    bool tryLocked;
};

void* ProbeFromAnotherThread(void* data)
{
    Probe* probe = static_cast<Probe*>(data);
    probe->isLocked = probe->mutex->IsLocked();
    probe->tryLocked = probe->mutex->TryLock();
    // Undone on the thread that acquired it, as only the owner may unlock.
    if (probe->tryLocked)
        probe->mutex->Unlock();
    return nullptr;
}

Probe ProbeOnAnotherThread(Mutex& mutex)
{
    Probe probe = {&mutex, false, false};
    Thread thread;
    thread.Run(ProbeFromAnotherThread, &probe);
    thread.WaitForExit(false);
    return probe;
}
} // namespace

TEST(Mutex, NestedLocksNeedAsManyUnlocksBeforeAnotherThreadGetsIt)
{
    Mutex mutex;
    mutex.Lock();
    // Succeeds on the owning thread and counts as a second lock. With the nested AutoLock the
    // depth reaches 3; leaving its scope and one Unlock bring it to 1, so the mutex is still held.
    EXPECT_TRUE(mutex.TryLock());
    {
        Mutex::AutoLock nested(mutex);
        EXPECT_TRUE(ProbeOnAnotherThread(mutex).isLocked);
    }
    mutex.Unlock();
    Probe stillHeld = ProbeOnAnotherThread(mutex);
    EXPECT_TRUE(stillHeld.isLocked);
    EXPECT_FALSE(stillHeld.tryLocked);
    mutex.Unlock();
    Probe released = ProbeOnAnotherThread(mutex);
    EXPECT_FALSE(released.isLocked);
    EXPECT_TRUE(released.tryLocked);
}

TEST(Mutex, IsLockedIsFalseOnTheOwningThread)
{
    Mutex mutex;
    AutoLock lock(mutex);
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_TRUE(ProbeOnAnotherThread(mutex).isLocked);
}

TEST(Mutex, ProtectsACounterAcrossThreads)
{
    struct Shared { Mutex mutex; int counter = 0; } shared;
    const int kThreads = 4;
    Thread threads[kThreads];
    for (Thread& thread : threads)
        thread.Run([](void* data) -> void* {
            Shared* s = static_cast<Shared*>(data);
            for (int i = 0; i < 10000; ++i)
            {
                Mutex::AutoLock outer(s->mutex);
                // Locks twice per increment, so a nested unlock that released too early would lose
                // counts from the expected 40000.
                Mutex::AutoLock inner(s->mutex);
                ++s->counter;
            }
            return nullptr;
        }, &shared);
    for (Thread& thread : threads)
        thread.WaitForExit(false);
    EXPECT_EQ(kThreads * 10000, shared.counter);
}
