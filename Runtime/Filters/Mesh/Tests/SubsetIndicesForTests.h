#pragma once
// Only level files say which sub-meshes of a combined mesh a renderer draws (its static batch):
// tests and benchmarks give a renderer that list by reading it back from its own stored form with
// the list filled in.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/TransferUtility.h"

// The renderer's stored form ends with the sub-mesh list (a count, then the indices) and the batch
// root reference (two 32-bit numbers). False when the stored form is not as expected.
inline bool SetSubsetIndicesThroughStoredForm(Renderer& renderer, const std::vector<std::uint32_t>& subMeshes)
{
    std::vector<std::uint8_t> bytes;
    if (!WriteObjectToVector(renderer, bytes) || bytes.size() < 12)
        return false;
    const std::size_t countAt = bytes.size() - 12;
    std::uint32_t count = 0;
    std::memcpy(&count, &bytes[countAt], 4);
    if (count != 0)
        return false;
    count = std::uint32_t(subMeshes.size());
    std::memcpy(&bytes[countAt], &count, 4);
    const std::uint8_t* indices = reinterpret_cast<const std::uint8_t*>(subMeshes.data());
    bytes.insert(bytes.begin() + std::ptrdiff_t(countAt + 4), indices, indices + 4 * subMeshes.size());
    return ReadObjectFromVector(renderer, bytes) && renderer.GetSubsetIndex(0) == int(subMeshes[0]);
}
