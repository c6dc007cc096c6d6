/*
 * Wraps an unnamed POSIX semaphore private to the process and logs failures instead of returning
 * them. The created flag guards each operation: without a live semaphore, signalling and waiting
 * report EINVAL and return at once.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <ctime>

namespace
{
// The log line of each operation is fixed, so that a report names the failing call.
enum { kOpenLine = 90, kCloseLine = 100, kWaitLine = 110, kPostLine = 120 };

void ReportSemaphoreFailure(const char* verb, int error, int line)
{
    DebugStringToFile(FormatString("Failed to %s a semaphore (errno:%d)\n", verb, error), 0, VEMTA_FILE_IDENTIFIER,
                      line, kLogModeError);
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
    // Creating again discards the old semaphore along with its uncollected signals.
    if (m_Created)
        Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreFailure("open", errno, kOpenLine);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    // Cleared before the call, so even a failed sem_destroy leaves the object unusable until
    // Create.
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno, kCloseLine);
}

void Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL, kWaitLine);
        return;
    }
    // A signal handler interrupting the wait is not a signal of the semaphore: wait again.
    int result;
    while ((result = sem_wait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    if (result != 0)
        ReportSemaphoreFailure("wait on", errno, kWaitLine);
}

// Negative timeouts count as 0, which still takes a signal that is already there.
bool Semaphore::WaitForSignal(double timeoutSeconds)
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL, kWaitLine);
        return false;
    }
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double seconds = timeoutSeconds > 0.0 ? timeoutSeconds : 0.0;
    const long wholeSeconds = static_cast<long>(seconds);
    deadline.tv_sec += wholeSeconds;
    deadline.tv_nsec += static_cast<long>((seconds - static_cast<double>(wholeSeconds)) * 1e9);
    // Carries into the seconds, as tv_nsec must stay below one billion: 1.75 s added to a clock at
    // 0.5 s gives 1 s and 1250000000 ns, stored as 2 s and 250000000 ns.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int result;
    // The deadline is absolute, so retrying after an interruption does not lengthen the wait.
    while ((result = sem_clockwait(&m_Semaphore, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR)
    {
    }
    if (result == 0)
        return true;
    // Running out of time is an ordinary result and is not logged.
    if (errno != ETIMEDOUT)
        ReportSemaphoreFailure("wait on", errno, kWaitLine);
    return false;
}

void Semaphore::Signal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("post to", EINVAL, kPostLine);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", errno, kPostLine);
}
