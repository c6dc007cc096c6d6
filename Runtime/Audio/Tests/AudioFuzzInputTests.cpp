// Runtime/Audio/Tests/Fixtures/ObjectInputs holds the audio object fuzz target's seeds and every
// input it ever failed on; each must be refused or used without harm.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Audio/Tests/AudioObjectInput.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/KeptFuzzInputs.h"

TEST(AudioObjectFuzzInputs, KeptInputsAreRefusedOrUsedWithoutHarm)
{
    int read = 0;
    for (const KeptFuzzInput& input : ReadKeptFuzzInputs("Runtime/Audio/Tests/Fixtures/ObjectInputs"))
    {
        SCOPED_TRACE(input.path);
        read += ReadAudioObjectInput(input.data(), input.size()) ? 1 : 0;
    }
    EXPECT_GE(read, 3);
}

// The seeds are what the target writes for its own start; they stay valid bodies.
TEST(AudioObjectFuzzInputs, TheSeedsAreReadBack)
{
    for (const std::vector<std::uint8_t>& seed : MakeAudioObjectSeeds())
        EXPECT_TRUE(ReadAudioObjectInput(seed.data(), seed.size()));
}
