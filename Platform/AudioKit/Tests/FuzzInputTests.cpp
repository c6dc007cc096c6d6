// Platform/AudioKit/Tests/Fixtures holds the sound fuzz target's seeds and every input it ever
// failed on; each must be refused or played without harm (run the tests with AddressSanitizer to
// see over-reads).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/AudioKit/Tests/SoundInput.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/SourceTree.h"

TEST(AudioKitFuzzInputs, KeptInputsAreRefusedOrPlayedWithoutHarm)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(SourceTreePath("Platform/AudioKit/Tests/Fixtures"), inputs));
    int made = 0;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        made += PlaySoundInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) ? 1 : 0;
    }
    // The seeds are sounds the kit takes: they are played, not all refused at the door.
    EXPECT_GE(made, 8);
}
