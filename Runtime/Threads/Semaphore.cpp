#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>

namespace
{
void ReportSemaphoreFailure(const char* verb, int error)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", verb, error));
}
} // namespace

Semaphore::Semaphore() : m_Semaphore(), m_Created(false)
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::Create()
{
    if (m_Created)
        Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreFailure("open", errno);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
}

void Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL);
        return;
    }
    // A signal handler interrupting the wait is not a signal of the semaphore: wait again.
    int result;
    while ((result = sem_wait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    if (result != 0)
        ReportSemaphoreFailure("wait on", errno);
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("post to", EINVAL);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno);
}
