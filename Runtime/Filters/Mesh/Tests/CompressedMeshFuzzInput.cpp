/*
 * Runs raw bytes through reading, unpacking, repacking and writing; the first byte's lowest bit
 * selects 16-bit indices and the other seven give the level, 0 to 127.
 */
#include "Runtime/Filters/Mesh/Tests/CompressedMeshFuzzInput.h"

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Tests/Support/TransferValueSupport.h"

bool RunCompressedMeshInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return false;
    CompressedMesh packed;
    if (!ReadValue(packed, Bytes(data + 1, data + size)))
        return false;
    MeshChannels channels;
    channels.use16BitIndices = (data[0] & 1) != 0;
    // The result is ignored: refused channels stay empty and packing goes on.
    CompressedMesh::Decompress(packed, channels);
    CompressedMesh again;
    CompressedMesh::Compress(again, channels, data[0] >> 1);
    WriteValue(again);
    return true;
}
