#pragma once
// One input of the audio object fuzz target, also replayed by the tests: a selector byte, then a
// binary body read into an AudioClip (even selector) or an AudioSource (odd), which is repaired as
// after loading and then used as a loaded object is: the clip makes its sound and a channel; the
// source joins a game object and plays a clip of the input's own, and one update and block of
// mixing run. Each input has an audio manager of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

// Answers whether the body was read.
bool ReadAudioObjectInput(const std::uint8_t* data, std::size_t size);

// The seeds' bodies: a clip holding WAV data, a streamed clip, and a source.
std::vector<std::vector<std::uint8_t>> MakeAudioObjectSeeds();
