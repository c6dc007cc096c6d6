// A compressed mesh's packed channels come from asset files: any bytes read as one must unpack
// into channels (or refuse them) and pack again without a crash, an over-read, an unbounded
// allocation or a hang. The first byte chooses the index width and the compression level.

#include <cstddef>
#include <cstdint>

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TransferValueSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ScopedLogCapture quiet;
    CompressedMesh packed;
    if (!ReadValue(packed, Bytes(data + 1, data + size)))
        return 0;
    MeshChannels channels;
    channels.use16BitIndices = (data[0] & 1) != 0;
    CompressedMesh::Decompress(packed, channels);
    CompressedMesh again;
    CompressedMesh::Compress(again, channels, data[0] >> 1);
    WriteValue(again);
    return 0;
}
