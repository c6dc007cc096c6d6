#pragma once
// The one random generator behind VemtaEngine.Random, seeded from the clock once unless re-seeded.

#include <cstdint>

class Rand;

Rand& GetScriptingRand();
void SeedScriptingRand(std::uint32_t seed);
