#pragma once
// The engine's real-time clock (seconds since its first use, from the host's monotonic tick
// counter) and the world-playing flag that the player loop reads once per frame.

#include <cstdint>

// Seconds since the first call; 0 on the first call, and always 0 when the host cannot say how
// long a tick is.
double GetRealTimeSeconds();
// Always true in the player.
bool IsWorldPlaying();

// The host's monotonic tick counter (nanoseconds on Linux); frame statistics add these up.
std::uint64_t GetHostTicks();
// Seconds per host tick; false when the host cannot tell.
bool GetHostTimebase(double* secondsPerTick);

// Tests replace the tick counter and its timebase query (null restores the host's); the clock
// then starts afresh at its next call.
typedef std::uint64_t HostTicksFunction();
typedef bool HostTimebaseFunction(double* secondsPerTick);
void SetHostClockForTesting(HostTicksFunction* ticks, HostTimebaseFunction* timebase);
// Tests of the frame steps that only run while the world plays.
void SetWorldPlayingForTesting(bool playing);
