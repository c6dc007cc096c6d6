/*
 * Wraps a pthread key whose creation may fail: the valid flag records the outcome, and without a
 * key values are dropped and read back as null.
 */
#include "Runtime/Threads/ThreadSpecificValue.h"

#include "Runtime/Utilities/LogAssert.h"

ThreadSpecificValue::ThreadSpecificValue() : m_Key(), m_Valid(false)
{
    // No destructor is registered, so whatever a thread stored is not freed when that thread
    // exits.
    int rc = pthread_key_create(&m_Key, nullptr);
    if (rc != 0)
    {
        DebugStringToFile("rc != 0", 0, VEMTA_FILE_IDENTIFIER, 15, kLogModeError);
        return;
    }
    m_Valid = true;
}

ThreadSpecificValue::~ThreadSpecificValue()
{
    if (!m_Valid)
        return;
    int rc = pthread_key_delete(m_Key);
    if (rc != 0)
        DebugStringToFile("rc != 0", 0, VEMTA_FILE_IDENTIFIER, 31, kLogModeError);
}

void ThreadSpecificValue::SetValue(void* value)
{
    if (m_Valid)
        pthread_setspecific(m_Key, value);
}

void* ThreadSpecificValue::GetValue() const
{
    return m_Valid ? pthread_getspecific(m_Key) : nullptr;
}
