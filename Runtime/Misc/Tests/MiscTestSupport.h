#pragma once
// Shared set-up of the time and player-loop tests: the classes they produce, registered once per
// process, and a host clock that moves only when a test moves it.

#include "Runtime/BaseClasses/BaseObject.h"

#include <cstdint>

class TimeManager;

// Registers the engine and test classes, builds the registry and runs the class init callbacks
// (behaviour managers, the delayed calls' time source); once per process.
void RegisterMiscTestClassesOnce();

// The injected host clock: nanosecond ticks that a test advances.
class FakeHostClock
{
public:
    // Installs the clock, starting at an arbitrary non-zero tick.
    FakeHostClock();
    // Puts the host's clock back.
    ~FakeHostClock();
    static void Advance(double seconds);
    static void AdvanceTicks(std::uint64_t ticks);
};

// Produces a time manager (or the class given) and puts it in the manager table; the table entry
// goes when the object is destroyed.
TimeManager* CreateTimeManagerInTable(int classID);
void DestroyObject(Object* object);
