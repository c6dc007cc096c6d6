#pragma once
// One input of the script-field fuzz target, shared with the test that replays its finds: the
// bytes are read as the stored fields of a behaviour whose script has every kind of field (after a
// valid fixed part), then the behaviour is written, its references remapped and written again.
// The runtime and the test-script assemblies must be loaded.

#include <cstddef>
#include <cstdint>

void ReadScriptFieldFuzzInput(const std::uint8_t* data, std::size_t size);
