/*
 * Counts microseconds from a start point that a function-local static takes on the first call,
 * shared by every SteadyKitClock.
 */
#include "Runtime/Network/Kit/KitClock.h"

#include <chrono>

std::uint64_t SteadyKitClock::Microseconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
}

SteadyKitClock& SteadyKitClock::Instance()
{
    static SteadyKitClock clock;
    return clock;
}
