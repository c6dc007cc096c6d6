#pragma once
// Fuzz targets that make engine objects without the rest of the engine: the class table, once per
// process.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"

inline void RegisterFuzzClassesOnce()
{
    static const bool registered = []() {
        RegisterEngineClassTable();
        Object::InitializeClassRegistry();
        return true;
    }();
    (void)registered;
}
