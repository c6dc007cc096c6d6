#pragma once
// The engine's lock: a recursive mutex (the owning thread may lock it again; every Lock needs its
// Unlock), with a scoped AutoLock.

#include <pthread.h>

class Mutex
{
public:
    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex) : m_Mutex(&mutex) { m_Mutex->Lock(); }
        ~AutoLock() { m_Mutex->Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex* m_Mutex;
    };

    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when acquired without waiting.
    bool TryLock();
    // A snapshot: true when another thread holds it (the owner itself sees false).
    bool IsLocked();

private:
    pthread_mutex_t m_Mutex;
};

typedef Mutex::AutoLock AutoLock;
