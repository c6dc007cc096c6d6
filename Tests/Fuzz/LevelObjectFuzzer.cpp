// Cameras, lights, mesh renderers, render settings, lightmap settings and the level's Scene (with
// its visibility data) come from level files: any bytes read as them must leave a scene that
// renders a frame (culling, light selection, the vertex-lit loop with dynamic batching) without a
// crash, an over-read or a hang.
// Seeds: Runtime/Camera/Tests/Fixtures/LevelObjectInputs.

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Tests/LevelObjectFuzzInput.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Fuzz/FuzzGraphicsSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (!SetUpFuzzGraphicsOnce())
        return 0;
    ScopedLogCapture quiet;
    RunLevelObjectInput(data, size);
    return 0;
}
