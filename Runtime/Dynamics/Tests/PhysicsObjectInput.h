#pragma once
// One input of the physics object fuzz target, also replayed by the tests. The bytes are records,
// each a kind byte, a 16-bit little-endian length and that many body bytes:
//   kind 0: a new game object; the body holds up to ten floats (position, rotation, scale), and an
//           odd length makes it the child of the previous game object;
//   kind 1 to 5: a Rigidbody, BoxCollider, SphereCollider, CapsuleCollider or ConstantForce read
//           from the body and added to the current game object;
//   kind 6: a PhysicMaterial read from the body, given to the colliders that follow;
//   kind 7: the physics manager's settings read from the body;
//   kind 8, 9: a CharacterController or HingeJoint read from the body;
//   kind 10: a mesh made from the body (flags byte, vertex count, float triples, 16-bit indices)
//            under a mesh collider, convex when flag bit 1 is set.
// Then the scene is stepped and interpolated as the player does it, every controller moving after
// each step, and everything is destroyed.
// Each input has a physics manager of its own; the engine's classes must be initialized already.

#include <cstddef>
#include <cstdint>
#include <vector>

// Answers how many of the input's bodies were read.
int ReadPhysicsObjectInput(const std::uint8_t* data, std::size_t size);

// The seeds: settings, a material, a body of each collider on a floor, a constant force, a
// controller, a hinge, a mesh floor and a convex mesh, a child.
std::vector<std::uint8_t> MakePhysicsObjectSeed();
