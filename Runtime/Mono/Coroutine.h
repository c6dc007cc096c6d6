#pragma once
// The native record of one running coroutine: the managed enumerator the engine steps, what it
// waits for, and a reference count with one reference per pending continuation and per running
// step. The last release unlinks the record and lets go of its enumerator; the record is deleted
// then, or later by the managed Coroutine object that still points to it.

#include "Runtime/GameCode/DelayedCallKey.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>

typedef struct _MonoObject MonoObject;
typedef struct _MonoMethod MonoMethod;
class MonoBehaviour;
class AsyncOperation;

struct CoroutineRecord
{
    CoroutineRecord();

    ListNode<CoroutineRecord> m_Node;
    // Link in the list of finished records that only a managed Coroutine still points to.
    ListNode<CoroutineRecord> m_AwaitingManagedReleaseNode;
    // Both null once the coroutine has ended.
    MonoObject* m_CoroutineEnumerator;
    std::uint32_t m_CoroutineEnumeratorGCHandle;
    MonoMethod* m_CoroutineMethod;
    MonoMethod* m_MoveNext;
    MonoMethod* m_Current;
    void* m_MoveNextCode;
    void* m_CurrentCode;
    MonoBehaviour* m_Behaviour;
    int m_RefCount;
    bool m_IsReferencedByMono;
    bool m_DoneRunning;
    CoroutineRecord* m_ContinueWhenFinished;
    CoroutineRecord* m_WaitingFor;
    AsyncOperation* m_AsyncOperation;
    // The last continuation queued with the delayed-call manager, so that stopping the coroutine
    // removes it directly instead of searching every pending call.
    DelayedCallKey m_PendingContinuation;
    // Set while the record waits on a per-frame poll (a download or the on-screen keyboard): those
    // polls are found by searching, which stopping all coroutines then has to do.
    bool m_WaitsOnPoll;

    // Drops one reference (a delayed-call clean-up: the argument is the record).
    static void Release(void* record);
    // The managed Coroutine lets go of the record. Main thread.
    static void CleanupFromManaged(CoroutineRecord* record);
};

// The managed Coroutine's finalizer runs on the runtime's finalizer thread: it only queues the
// record here, and the main thread lets go of it when it runs its queue (once per frame).
void QueueCoroutineCleanupFromManaged(CoroutineRecord* record);

// Converts a managed Coroutine object to its record (its first field); null for null.
CoroutineRecord* GetCoroutineRecordFromManaged(MonoObject* coroutine);

// Reads and clears that field, so that the record is let go of once.
CoroutineRecord* TakeCoroutineRecordFromManaged(MonoObject* coroutine);
