// Stored script fields are outside input: any body must be read only within its bytes, without a
// crash, an over-read or an unbounded allocation, and what was read must write and remap cleanly.
// The managed runtime runs inside the fuzzer with the engine and test-script assemblies
// (VEMTA_MANAGED_DIR, else the build's "Managed" folder).

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "Runtime/Mono/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptFieldFuzzInput.h"
#include "Runtime/Utilities/LogCapture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!StartMonoRuntimeForTests())
    {
        std::fprintf(stderr, "The managed runtime could not be started.\n");
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    ScopedLogCapture quiet;
    ReadScriptFieldFuzzInput(data, size);
    return 0;
}
