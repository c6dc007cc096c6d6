// Internal calls of VemtaEngine.Random: one engine-wide generator, seeded from the clock once.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Math/Random.h"

#include <ctime>

static Rand& GetScriptingRand()
{
    static Rand generator(static_cast<uint32_t>(std::time(nullptr)));
    return generator;
}

static float Random_Get_Custom_PropValue()
{
    return GetScriptingRand().GetFloat();
}

static float Random_CUSTOM_Range(float min, float max)
{
    return GetScriptingRand().RangeFloat(min, max);
}

static int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    return GetScriptingRand().RangeInt(min, max);
}

void RegisterBindings_Random()
{
    RegisterInternalCall("VemtaEngine.Random::get_value", (const void*)&Random_Get_Custom_PropValue);
    RegisterInternalCall("VemtaEngine.Random::Range", (const void*)&Random_CUSTOM_Range);
    RegisterInternalCall("VemtaEngine.Random::RandomRangeInt", (const void*)&Random_CUSTOM_RandomRangeInt);
}
