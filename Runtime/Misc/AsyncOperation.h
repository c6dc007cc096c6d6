#pragma once
// The shared base of every operation that finishes after the call that started it: a reference
// count that either holder may drop last, and one callback that resumes a waiting coroutine.

#include <cstdint>

#include "Runtime/Threads/Mutex.h"

class Object;

class AsyncOperation
{
public:
    // Resumes the coroutine that waits on the operation, inside its behaviour.
    typedef void CoroutineCallback(Object* behaviour, void* userData);
    // Frees what the waiting coroutine handed over, whether or not it was resumed.
    typedef void CleanupCallback(void* userData);

    // The creator's reference: the count starts at 1.
    AsyncOperation();
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int priority) {}

    // Any thread.
    void Retain();
    // Deletes the operation, outside the count's lock, when this was the last reference.
    void Release();

    // Main thread. A null behaviour is stored as instance ID 0.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* userData,
                              CleanupCallback* cleanup);
    // Calls the callback when its behaviour still exists, then the clean-up in every case; at most
    // once per registration.
    void InvokeCoroutineCallback();
    // Only the clean-up, for an operation dropped unfinished.
    void CleanupCoroutine();
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }

    // The references held now (tests and diagnostics).
    int GetReferenceCount();

private:
    std::int32_t m_ReferenceCount;
    Mutex m_ReferenceMutex;
    CoroutineCallback* m_CoroutineCallback;
    CleanupCallback* m_CleanupCallback;
    void* m_UserData;
    std::int32_t m_BehaviourInstanceID;
};
