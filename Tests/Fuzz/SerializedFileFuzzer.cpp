// Serialized files are outside input: any bytes must be refused or read without a crash, an
// over-read, an unbounded allocation or a hang.

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    ReadSerializedFileInput(data, size);
    return 0;
}
