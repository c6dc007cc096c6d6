#pragma once
// One input of the sound fuzz target, also replayed by the tests: a selector byte (the type the
// creation names, stream or sample, the layout of raw data), then the encoded bytes. The sound is
// created from memory and, when the kit takes it, played, seeked and played again into a sink.

#include <cstddef>
#include <cstdint>

// Answers whether the kit made a sound of the input.
bool PlaySoundInput(const std::uint8_t* data, std::size_t size);
