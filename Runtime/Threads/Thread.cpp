/*
 * Starts, paces and joins a pthread on behalf of a Thread object, and keeps a process-wide record
 * of the main thread's ID. Run creates the thread, which waits at a gate until its scheduling
 * priority has been read and set, then calls the entry function. Stopping is cooperative:
 * WaitForExit raises a flag that the entry function has to poll, then joins. The running and quit
 * flags are atomics shared by both threads. After a successful Run, WaitForExit must come before
 * another Run.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/MemoryBarrier.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <sched.h>
#include <time.h>

namespace
{
// Recorded by the static initialiser (the process's main thread); start-up records it again.
std::atomic<pthread_t> gMainThreadID(pthread_self());
} // namespace

void SetMainThreadID(Thread::ThreadID id)
{
    gMainThreadID.store(id);
}

Thread::ThreadID GetMainThreadID()
{
    return gMainThreadID.load();
}

// Compares through pthread_equal, since pthread_t is an opaque type that need not support the ==
// operator.
bool CurrentThreadIsMainThread()
{
    return Thread::EqualsCurrentThread(gMainThreadID.load());
}

Thread::Thread()
    : m_Thread()
    , m_HasHandle(false)
    , m_CreationPriority(0)
    , m_Processor(0)
    , m_UserData(nullptr)
    , m_EntryFunction(nullptr)
    , m_Running(false)
    , m_QuitRequested(false)
    , m_PriorityType(kNormalPriority)
{
}

Thread::~Thread()
{
    // The handle is checked as well as the flag: a thread whose entry function has returned is no
    // longer running but still has to be joined.
    if (m_Running.load() || m_HasHandle)
    {
        DebugStringToFile("***Thread was not cleaned up!***", 0, VEMTA_FILE_IDENTIFIER, 301, kLogModeError);
        // The thread still refers to this object (and holds its handle): stop and join it rather
        // than let it write into freed memory.
        WaitForExit(true);
    }
}

void* Thread::StartRoutine(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    // Blocks until Run has finished with the handle and the priority, so the entry function does
    // not start under the wrong scheduling parameters.
    thread->m_StartGate.WaitForSignal();
    void* result = thread->m_EntryFunction(thread->m_UserData);
    thread->m_Running.store(false);
    MemoryBarrier();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    if (m_HasHandle)
    {
        ErrorString("Thread is already started; call WaitForExit before running it again");
        return;
    }
    // Everything StartRoutine reads is stored before pthread_create, which makes earlier writes
    // visible to the new thread.
    m_UserData = userData;
    m_EntryFunction = entry;
    m_QuitRequested.store(false);
    // Set before the thread exists because StartRoutine is what clears it, and because SetPriority
    // below acts only on a running thread.
    m_Running.store(true);
    m_CreationPriority = 0;

    pthread_attr_t attributes;
    pthread_attr_t* attributesToUse = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        int result = pthread_attr_setstacksize(&attributes, stackSize);
        // A rejected size is only logged; the thread is still created, with the default stack size
        // the attributes were initialised with.
        if (result != 0)
            ErrorStringWithNumber("pthread_attr_setstacksize(&attributes, stackSize)", result);
        attributesToUse = &attributes;
    }
    int result = pthread_create(&m_Thread, attributesToUse, StartRoutine, this);
    if (attributesToUse != nullptr)
        pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        ErrorStringWithNumber("pthread_create(&thread, attributes, StartRoutine, this)", result);
        m_Running.store(false);
        return;
    }
    m_HasHandle = true;

    int policy = 0;
    sched_param param = {};
    result = pthread_getschedparam(m_Thread, &policy, &param);
    if (result != 0)
        DebugStringToFile("pthread_getschedparam(thread, &policy, &param)", result, VEMTA_FILE_IDENTIFIER, 336,
                          kLogModeError);
    m_CreationPriority = param.sched_priority;
    m_Processor = processor;

    // A priority requested before the start was only stored. SetPriority ignores a type equal to
    // the current one, so the field goes back to normal first to make the call take effect.
    if (m_PriorityType != kNormalPriority)
    {
        int type = m_PriorityType;
        m_PriorityType = kNormalPriority;
        SetPriority(type);
    }
    m_StartGate.Signal();
}

// Blocks until the entry function returns; one that does not poll IsQuitSignaled is waited for
// however long it runs. With signalQuit false it waits for a natural end. Without a handle there
// is nothing to join, so repeated calls are harmless.
void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_QuitRequested.store(true);
    if (m_HasHandle)
    {
        int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
            DebugStringToFile(FormatString("Error joining threads: %d", result), 0, VEMTA_FILE_IDENTIFIER, 356,
                              kLogModeError);
        // Dropping the handle prevents a second join of the same thread and lets Run start a new
        // one.
        m_HasHandle = false;
        m_Thread = pthread_t();
    }
    if (m_Running.load())
        DebugStringToFile("Thread shouldn't be running anymore", 0, VEMTA_FILE_IDENTIFIER, 362, kLogModeError);
    m_Running.store(false);
}

// Below normal lies halfway between the policy's minimum and the creation priority: with minimum 1
// and creation priority 51 it gives 1 + 50 / 2 = 26. Low priority, like an unlisted value, takes
// the minimum.
int Thread::PriorityForType(int priorityType, int minimum, int maximum, int creationPriority)
{
    switch (priorityType)
    {
    case kBelowNormalPriority: return minimum + (creationPriority - minimum) / 2;
    case kNormalPriority: return creationPriority;
    case kHighPriority: return maximum;
    default: return minimum;
    }
}

void Thread::SetPriority(int priorityType)
{
    if (m_Running.load() && m_HasHandle && priorityType != m_PriorityType)
    {
        int policy = 0;
        sched_param param = {};
        int result = pthread_getschedparam(m_Thread, &policy, &param);
        if (result != 0)
        {
            DebugStringToFile("pthread_getschedparam(thread, &policy, &param)", result, VEMTA_FILE_IDENTIFIER, 84,
                              kLogModeError);
        }
        else
        {
            int minimum = sched_get_priority_min(policy);
            int maximum = sched_get_priority_max(policy);
            param.sched_priority = PriorityForType(priorityType, minimum, maximum, m_CreationPriority);
            result = pthread_setschedparam(m_Thread, policy, &param);
            if (result != 0)
                DebugStringToFile("pthread_setschedparam(thread, policy, &param)", result, VEMTA_FILE_IDENTIFIER,
                                  117, kLogModeError);
        }
    }
    // Recorded even when there is no thread to change, so that Run can apply it later.
    m_PriorityType = priorityType;
}

void Thread::SplitSleepDuration(double seconds, long& wholeSeconds, long& nanoseconds)
{
    float value = static_cast<float>(seconds);
    // Written as a negated comparison so that NaN, like zero and negative durations, gives no
    // sleep.
    if (!(value > 0.0f))
    {
        wholeSeconds = 0;
        nanoseconds = 0;
        return;
    }
    // Longer than any sleep the engine asks for; keeps the conversion to whole seconds defined.
    const float kLongestSleep = 1.0e9f;
    if (value > kLongestSleep)
        value = kLongestSleep;
    float whole = std::floor(value);
    wholeSeconds = static_cast<long>(whole);
    // The fraction comes from the double, the whole part from the rounded float. 2.25 gives 2 s
    // and 250000 microseconds; 100000.999 rounds up to 100001 as a float, leaving a negative
    // fraction that is clamped to 0.
    long microseconds = static_cast<long>((seconds - whole) * 1000000.0);
    if (microseconds < 0)
        microseconds = 0;
    // Keeps the nanoseconds below one second, as nanosleep requires; a duration cut to the longest
    // sleep would otherwise leave a huge remainder here.
    if (microseconds > 999999)
        microseconds = 999999;
    nanoseconds = microseconds * 1000;
}

void Thread::Sleep(double seconds)
{
    long wholeSeconds = 0;
    long nanoseconds = 0;
    SplitSleepDuration(seconds, wholeSeconds, nanoseconds);
    timespec duration = {wholeSeconds, nanoseconds};
    // The remaining time is not requested, so a signal handled during the sleep ends it early.
    nanosleep(&duration, nullptr);
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThread(ThreadID id)
{
    return pthread_equal(id, pthread_self()) != 0;
}
