#pragma once
// Shared by the clip fuzz target and the tests that replay its finds: outside bytes read as the
// body of an animation clip, whose range is taken and whose curves are sampled across it, then
// bound to a hierarchy holding the paths it names and played there by an Animation component.

#include <cstddef>
#include <cstdint>

// The engine the reader and the player need, set up once (the fuzz target; the tests do it in main).
void SetUpAnimationClipFuzzEngine();
// True when the bytes were read as a clip.
bool ReadAnimationClipInput(const std::uint8_t* data, std::size_t size);
