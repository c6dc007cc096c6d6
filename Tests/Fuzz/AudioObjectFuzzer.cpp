// Audio clips and sources read from untrusted bodies through the binary reader, repaired as loaded
// objects are, then used: clips make their sounds, sources join a game object and play. Seeds and
// the inputs it failed on are kept in Runtime/Audio/Tests/Fixtures/ObjectInputs, which the tests
// read.

#include "Runtime/Audio/Tests/AudioObjectInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAudioObjectInput(data, size);
    return 0;
}
