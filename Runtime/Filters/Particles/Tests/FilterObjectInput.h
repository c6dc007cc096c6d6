#pragma once
// One input of the particle and skinned-mesh fuzz target, also replayed by the tests. The bytes
// are records, each a kind byte, a 16-bit little-endian length and that many body bytes:
//   kind 0: a new game object; the body holds up to ten floats (position, rotation, scale);
//   kind 1 to 4: an EllipsoidParticleEmitter, MeshParticleEmitter, ParticleAnimator or
//           ParticleRenderer read from the body and added to the current game object;
//   kind 5: a SkinnedMeshRenderer read from the body and added to the current game object; its
//           bones are the game objects placed so far, its mesh the current mesh;
//   kind 6: a Mesh read from the body and woken as a load does; it becomes the current mesh, which
//           mesh emitters and skinned renderers that follow use.
// Then ten frames run on the installed device with the given camera current (emitters, pending
// renderer updates, skinning, every renderer drawn, delayed calls), and everything is destroyed.
// The particle, mesh, skinned renderer and delayed-call manager classes must be registered, a
// device installed.

#include <cstddef>
#include <cstdint>
#include <vector>

class Camera;

// Answers how many of the input's bodies were read whole.
int ReadFilterObjectInput(const std::uint8_t* data, std::size_t size, Camera& camera);

// The seed: a skinned strip with two bones, a fountain of each emitter kind with its animator
// and renderer.
std::vector<std::uint8_t> MakeFilterObjectSeed();
