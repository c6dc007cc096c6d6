// A compressed mesh's packed channels come from asset files: any bytes read as one must unpack
// into channels (or refuse them) and pack again without a crash, an over-read, an unbounded
// allocation or a hang. The first byte chooses the index width and the compression level.

#include <cstddef>
#include <cstdint>

#include "Runtime/Filters/Mesh/Tests/CompressedMeshFuzzInput.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    RunCompressedMeshInput(data, size);
    return 0;
}
