#pragma once
// An engine thread: runs an entry function with user data, polls a cooperative quit request and
// has a four-step priority scale. Also the main-thread record and sleeping.

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstddef>
#include <pthread.h>

class Thread
{
public:
    typedef void* (*EntryFunction)(void* userData);
    typedef pthread_t ThreadID;

    enum
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // stackSize 0 keeps the platform default; processor is stored and not used otherwise.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    void WaitForExit(bool signalQuit = true);
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }
    bool IsRunning() const { return m_Running.load(); }
    void SetPriority(int priorityType);
    int GetPriority() const { return m_PriorityType; }

    static void Sleep(double seconds);
    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThread(ThreadID id);

    // Scheduling priority chosen by the scale from the policy's bounds and the creation priority.
    static int PriorityForType(int priorityType, int minimum, int maximum, int creationPriority);
    // Whole seconds and nanoseconds (whole microseconds x 1000) that Sleep passes to the platform.
    static void SplitSleepDuration(double seconds, long& wholeSeconds, long& nanoseconds);

private:
    static void* StartRoutine(void* thread);

    pthread_t m_Thread;
    bool m_HasHandle;
    int m_CreationPriority;
    int m_Processor;
    void* m_UserData;
    EntryFunction m_EntryFunction;
    std::atomic<bool> m_Running;
    std::atomic<bool> m_QuitRequested;
    int m_PriorityType;
    // Holds the new thread until Run has read and set its scheduling parameters.
    Semaphore m_StartGate;
};

// The engine's main thread: the thread that ran the static initialisers until start-up records
// its own calling thread.
void SetMainThreadID(Thread::ThreadID id);
Thread::ThreadID GetMainThreadID();
bool CurrentThreadIsMainThread();
