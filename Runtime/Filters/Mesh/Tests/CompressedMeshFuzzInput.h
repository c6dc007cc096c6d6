#pragma once
// Shared by the packed-mesh fuzz target and the test that replays its finds: outside bytes read as
// a packed mesh (after a first byte choosing the index width and compression level), unpacked into
// channels and packed again.

#include <cstddef>
#include <cstdint>

// True when the bytes were read as a packed mesh.
bool RunCompressedMeshInput(const std::uint8_t* data, std::size_t size);
