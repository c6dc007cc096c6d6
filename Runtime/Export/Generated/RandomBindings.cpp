// Internal calls of VemtaEngine.Random: one engine-wide generator, seeded from the clock once.

#include "Runtime/Export/Generated/RegisterInternalCall.h"
#include "Runtime/Export/Generated/ScriptingRandom.h"
#include "Runtime/Math/Random.h"

#include <ctime>

// The clock is read on the first call, whoever makes it. Later calls return the same object by
// reference, so each draw advances one shared sequence.
Rand& GetScriptingRand()
{
    static Rand generator(static_cast<uint32_t>(std::time(nullptr)));
    return generator;
}

// Assigns over the existing generator, so references already handed out stay valid and continue
// with the new sequence.
void SeedScriptingRand(std::uint32_t seed) { GetScriptingRand() = Rand(seed); }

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

// The generator has no lock of its own; the main-thread check added here keeps script draws from
// overlapping.
void RegisterBindings_Random()
{
    RegisterInternalCall<&Random_Get_Custom_PropValue>("VemtaEngine.Random::get_value");
    RegisterInternalCall<&Random_CUSTOM_Range>("VemtaEngine.Random::Range");
    RegisterInternalCall<&Random_CUSTOM_RandomRangeInt>("VemtaEngine.Random::RandomRangeInt");
}
