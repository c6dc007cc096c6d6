// Animation clips come from asset files: any bytes read as a clip must be refused or read, ranged,
// sampled, bound and played on a hierarchy, and written back without a crash, an over-read, an
// unbounded allocation or a hang.

#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Tests/AnimationClipFuzzInput.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpAnimationClipFuzzEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    ReadAnimationClipInput(data, size);
    return 0;
}
