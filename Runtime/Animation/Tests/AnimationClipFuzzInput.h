#pragma once
// Shared by the clip fuzz target and the tests that replay its finds: outside bytes read as the
// body of an animation clip, whose range is taken and whose curves are sampled across it.

#include <cstddef>
#include <cstdint>

// The classes the reader needs, registered once (the fuzz target; the tests set up the engine).
void RegisterAnimationClipFuzzClasses();
// True when the bytes were read as a clip.
bool ReadAnimationClipInput(const std::uint8_t* data, std::size_t size);
