/*
 * Lookups go through one global pointer; while it is null they resolve to a static default object.
 */
#include "Runtime/Serialize/PersistentManagerHook.h"

namespace
{
PersistentManagerHook gMapsAndLoadsNothing;
PersistentManagerHook* gInstalledHook = nullptr;
}

PersistentManagerHook& GetPersistentManagerHook()
{
    return gInstalledHook != nullptr ? *gInstalledHook : gMapsAndLoadsNothing;
}

void SetPersistentManagerHook(PersistentManagerHook* hook)
{
    gInstalledHook = hook;
}
