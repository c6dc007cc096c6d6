#pragma once
// Untrusted cooked-mesh bytes run through the kit the way the engine uses them: the first byte
// picks the kind, the rest is the stream handed to mesh creation; a mesh that is made becomes a
// static shape that rays, overlaps and a falling ball meet. Shared by the fuzz target and the
// tests that replay its finds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PhysicsKitTest
{
// False when no mesh was made from the bytes.
bool RunCookedMeshInput(const std::uint8_t* data, std::size_t size);
// A sound cooked mesh of each kind, as seeds.
std::vector<std::vector<std::uint8_t>> CookedMeshSeeds();
} // namespace PhysicsKitTest
