/*
 * Turns a monotonic nanosecond counter into seconds since the first call of GetRealTimeSeconds.
 * The tick source and its timebase query sit behind atomic function pointers that tests can swap.
 * The first call fixes an origin and a scale under a mutex; later calls read both without taking
 * it.
 */
#include "Runtime/Input/RealTimeClock.h"

#include <atomic>
#include <mutex>
#include <time.h>

namespace
{
std::uint64_t MonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

bool MonotonicTimebase(double* secondsPerTick)
{
    timespec resolution;
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
        return false;
    // Ticks are nanoseconds whatever the clock's resolution.
    *secondsPerTick = 1e-9;
    return true;
}

std::atomic<HostTicksFunction*> gTicks(&MonotonicTicks);
std::atomic<HostTimebaseFunction*> gTimebase(&MonotonicTimebase);

// Serializes the first call and the test reset. gOrigin and gSecondsPerTick are plain variables,
// so the first call writes them before its release store to gOriginTaken publishes them.
std::mutex gOriginMutex;
std::atomic<bool> gOriginTaken(false);
std::uint64_t gOrigin = 0;
double gSecondsPerTick = 0.0;

std::atomic<bool> gWorldPlaying(true);
}

std::uint64_t GetHostTicks()
{
    return gTicks.load()();
}

bool GetHostTimebase(double* secondsPerTick)
{
    return gTimebase.load()(secondsPerTick);
}

double GetRealTimeSeconds()
{
    if (!gOriginTaken.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> lock(gOriginMutex);
        // Checked again under the lock: a thread that waited while another took the origin must
        // not move it.
        if (!gOriginTaken.load(std::memory_order_relaxed))
        {
            gOrigin = GetHostTicks();
            double factor = 0.0;
            // On failure the scale stays 0.0, so later calls answer 0.
            if (GetHostTimebase(&factor))
                gSecondsPerTick = factor;
            gOriginTaken.store(true, std::memory_order_release);
            return 0.0;
        }
    }
    return static_cast<double>(GetHostTicks() - gOrigin) * gSecondsPerTick;
}

bool IsWorldPlaying()
{
    return gWorldPlaying.load(std::memory_order_relaxed);
}

void SetHostClockForTesting(HostTicksFunction* ticks, HostTimebaseFunction* timebase)
{
    std::lock_guard<std::mutex> lock(gOriginMutex);
    gTicks.store(ticks != nullptr ? ticks : &MonotonicTicks);
    gTimebase.store(timebase != nullptr ? timebase : &MonotonicTimebase);
    gOrigin = 0;
    gSecondsPerTick = 0.0;
    gOriginTaken.store(false, std::memory_order_release);
}

void SetWorldPlayingForTesting(bool playing)
{
    gWorldPlaying.store(playing, std::memory_order_relaxed);
}
