#pragma once
// Test support for the animation tests: the engine's classes registered once per process, and
// the fixtures of the source tree.

#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/RegisterEngineClasses.h"

inline void RegisterAnimationTestClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterEngineClassTable();
    Object::InitializeClassRegistry();
}

// A file below the source tree's Runtime/Animation/Tests/Fixtures.
inline std::string AnimationFixturePath(const std::string& name)
{
    const char* source = std::getenv("VEMTA_SOURCE_DIR");
    if (source == nullptr)
        source = VEMTA_SOURCE_ROOT;
    return std::string(source) + "/Runtime/Animation/Tests/Fixtures/" + name;
}
