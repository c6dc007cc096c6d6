// Stored meshes come from asset files: any bytes read as one must be checked when it wakes, then
// uploaded and drawn on the device, copied scaled and skinned, without a crash, an over-read, an
// unbounded allocation or a hang. Seeds: Runtime/Filters/Mesh/Tests/Fixtures/MeshStreamInputs.

#include <cstddef>
#include <cstdint>

#include "Runtime/Filters/Mesh/Tests/MeshStreamFuzzInput.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzGraphicsSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (!SetUpFuzzGraphicsOnce())
        return 0;
    ScopedLogCapture quiet;
    RunMeshStreamInput(data, size);
    // The driver holds an input's draws, and the buffers they read, until its work is finished.
    GetGfxDevice().FinishRendering();
    return 0;
}
