/*
 * Counts references under a mutex and hands a waiting coroutine its callback and clean-up.
 * SetCoroutineCallback stores the registration; InvokeCoroutineCallback or CleanupCoroutine then
 * consumes it, and a null m_CoroutineCallback makes both return at once.
 */
#include "Runtime/Misc/AsyncOperation.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

AsyncOperation::AsyncOperation()
    : m_ReferenceCount(1),
      m_CoroutineCallback(nullptr),
      m_CleanupCallback(nullptr),
      m_UserData(nullptr),
      m_BehaviourInstanceID(0)
{
}

AsyncOperation::~AsyncOperation()
{
}

void AsyncOperation::Retain()
{
    Mutex::AutoLock lock(m_ReferenceMutex);
    ++m_ReferenceCount;
}

void AsyncOperation::Release()
{
    bool last;
    {
        Mutex::AutoLock lock(m_ReferenceMutex);
        // The outcome is kept in a local because, after the unlock, another holder may delete the
        // operation, so no member may be read then.
        last = --m_ReferenceCount == 0;
    }
    // The lock lives inside the operation: it must be released before the operation goes.
    if (last)
        delete this;
}

int AsyncOperation::GetReferenceCount()
{
    Mutex::AutoLock lock(m_ReferenceMutex);
    return m_ReferenceCount;
}

void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* behaviour, void* userData,
                                          CleanupCallback* cleanup)
{
    m_CoroutineCallback = callback;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
    // Kept as an ID, not a pointer, so that InvokeCoroutineCallback can find out whether the
    // behaviour still exists.
    m_BehaviourInstanceID = behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

void AsyncOperation::InvokeCoroutineCallback()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Cleared first, so that a callback that reaches this operation again cannot run twice.
    CoroutineCallback* callback = m_CoroutineCallback;
    m_CoroutineCallback = nullptr;
    if (Object* behaviour = ResolveInstanceIDAs(m_BehaviourInstanceID, Object::GetClassIDStatic()))
        callback(behaviour, m_UserData);
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // Cleared before the clean-up runs, so a nested call from it finds nothing to do.
    m_CoroutineCallback = nullptr;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}
