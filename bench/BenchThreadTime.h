#pragma once
// Timing for ratio benchmarks on a busy machine: the CPU time of this thread, so that a run the
// scheduler interrupts is not charged for the pause. Ratios take the fastest of many alternating
// samples of each side.

#include <time.h>

inline double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <class Function>
double SecondsOf(Function function)
{
    const double start = ThreadSeconds();
    function();
    return ThreadSeconds() - start;
}
