#pragma once
// Shared by the mesh-stream fuzz target and the test that replays its finds: outside bytes read as
// a stored mesh, awoken as loaded from a file (which checks ranges, channels and indices), then
// used as drawing and skinning use it: triangles, bone influences, a stretched and mirrored copy;
// with a device current, every sub-mesh (and one past the last) is uploaded and drawn.

#include <cstddef>
#include <cstdint>

// True when the bytes were read as a whole mesh.
bool RunMeshStreamInput(const std::uint8_t* data, std::size_t size);
