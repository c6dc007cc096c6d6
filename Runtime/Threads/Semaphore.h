#pragma once
// A counting semaphore starting at 0: Signal adds one, WaitForSignal waits for one and takes it.
// Created by the constructor and destroyed by the destructor; Create/Destroy redo that explicitly.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Create();
    void Signal();
    void WaitForSignal();
    // Waits at most that long (on the monotonic clock); true when a signal was taken.
    bool WaitForSignal(double timeoutSeconds);
    void Destroy();

private:
    sem_t m_Semaphore;
    bool m_Created;
};
