#pragma once
// A pointer slot with one value per thread (null on a thread that never set it).

#include <pthread.h>

class ThreadSpecificValue
{
public:
    ThreadSpecificValue();
    ~ThreadSpecificValue();
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    void SetValue(void* value);
    void* GetValue() const;

private:
    pthread_key_t m_Key;
    bool m_Valid;
};
