#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Tests/AnimationClipFuzzInput.h"
#include "Runtime/Animation/Tests/AnimationTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/GameObjectTestSupport.h"

namespace
{
// Fixtures/ClipInputs holds the clip fuzz target's seeds and every input it ever crashed on; each
// must be refused or read, sampled, played on a hierarchy and written back without harm, leaving
// nothing behind (run the tests with AddressSanitizer to see over-reads).
TEST(AnimationClipInputs, KeptInputsAreRefusedOrReadWithoutHarm)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(AnimationFixturePath("ClipInputs"), inputs));
    ASSERT_FALSE(inputs.empty());
    int read = 0;
    const int gameObjects = LiveGameObjectCount();
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ScopedLogCapture log;
        read += ReadAnimationClipInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(0, Object::FindObjectsDerivedFrom(AnimationClip::kClassID, nullptr));
        EXPECT_EQ(gameObjects, LiveGameObjectCount());
    }
    // The seeds and the clips whose float records name transform channels are valid clips.
    EXPECT_GE(read, 4);
}
}  // namespace
