// Runtime/Audio/Tests/Fixtures/ObjectInputs holds the audio object fuzz target's seeds and every
// input it ever failed on; each must be refused or used without harm.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Audio/Tests/AudioObjectInput.h"
#include "Runtime/Utilities/File.h"

TEST(AudioObjectFuzzInputs, KeptInputsAreRefusedOrUsedWithoutHarm)
{
    const char* source = getenv("VEMTA_SOURCE_DIR");
    if (source == nullptr)
        source = VEMTA_SOURCE_ROOT;
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(std::string(source) + "/Runtime/Audio/Tests/Fixtures/ObjectInputs", inputs));
    int read = 0;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        read += ReadAudioObjectInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ? 1 : 0;
    }
    EXPECT_GE(read, 3);
}

// The seeds are what the target writes for its own start; they stay valid bodies.
TEST(AudioObjectFuzzInputs, TheSeedsAreReadBack)
{
    for (const std::vector<std::uint8_t>& seed : MakeAudioObjectSeeds())
        EXPECT_TRUE(ReadAudioObjectInput(seed.data(), seed.size()));
}
