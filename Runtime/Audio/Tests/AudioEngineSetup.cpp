/*
 * Runs the engine for tests on a clock they move by hand. Set-up registers three audio classes and
 * installs the clock hooks before it initializes the engine and its graphics, then fills three
 * manager slots. Time is held in gTicks, which the hooks report in nanoseconds and
 * AdvanceTestClock moves.
 */
#include "Runtime/Audio/Tests/AudioEngineSetup.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/Player.h"

namespace
{
std::uint64_t gTicks = 1000000000ull;

std::uint64_t TestTicks()
{
    return gTicks;
}

bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}

void PutManager(int slot)
{
    ManagerTable& table = GetManagerTable();
    // A slot that is already filled keeps its manager; overwriting it would lose the table's
    // pointer to that one.
    if (table.managers[slot] == nullptr)
        table.managers[slot] = static_cast<GameManager*>(CreateDefaultGameManager(table.managerClassIDs[slot]));
}
} // namespace

void SetUpAudioEngineOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The filter and reverb-zone classes are not in the engine's table; the tests make them.
    RegisterClass_AudioFilter();
    RegisterClass_AudioLowPassFilter();
    RegisterClass_AudioReverbZone();
    SetHostClockForTesting(&TestTicks, &NanosecondTimebase);
    InitializeEngine();
    InitializeEngineGraphics();
    for (int slot : {ManagerTable::kPlayerSettings, ManagerTable::kTimeManager, ManagerTable::kDelayedCallManager})
        PutManager(slot);
}

void AdvanceTestClock(double seconds)
{
    // Rounds to the nearest nanosecond: 0.5 s adds 500000000 ticks.
    gTicks += static_cast<std::uint64_t>(std::llround(seconds * 1e9));
}
