/*
 * Prepares the process-wide state of the time and player-loop tests: registered classes, a host
 * clock that is only a counter, and a time manager in the manager table. The counter is a single
 * global, so each new FakeHostClock sets it back to its start value.
 */
#include "Runtime/Misc/Tests/MiscTestSupport.h"

#include "Runtime/Misc/Tests/RecordingClasses.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/TimeManager.h"

#include <cmath>

namespace
{
std::uint64_t gFakeTicks = 0;
std::uint64_t FakeTicks() { return gFakeTicks; }
bool NanosecondTimebase(double* secondsPerTick)
{
    *secondsPerTick = 1e-9;
    return true;
}
}

void RegisterMiscTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_Behaviour();
    RegisterRecordingClasses();
    Object::InitializeClassRegistry();
    Object::CallClassInitCallbacks();
    InitializeManagerClassIDs();
}

FakeHostClock::FakeHostClock()
{
    gFakeTicks = 1000000000ull;
    SetHostClockForTesting(&FakeTicks, &NanosecondTimebase);
}

FakeHostClock::~FakeHostClock()
{
    SetHostClockForTesting(nullptr, nullptr);
}

void FakeHostClock::Advance(double seconds)
{
    // Rounds, because a product such as seconds * 1e9 can fall just below a whole number and
    // truncating would lose a tick. Advance(0.05) adds 50000000 ticks.
    gFakeTicks += static_cast<std::uint64_t>(std::llround(seconds * 1e9));
}

void FakeHostClock::AdvanceTicks(std::uint64_t ticks)
{
    gFakeTicks += ticks;
}

TimeManager* CreateTimeManagerInTable(int classID)
{
    RegisterMiscTestClassesOnce();
    TimeManager* timeManager = static_cast<TimeManager*>(Object::Produce(classID));
    GetManagerTable().managers[ManagerTable::kTimeManager] = timeManager;
    // Woken only once the table holds it, so code that looks the manager up meanwhile finds this
    // one.
    timeManager->Awake(0);
    return timeManager;
}

void DestroyObject(Object* object)
{
    if (object != nullptr)
        Object::DestroyAndDelete(object);
}
