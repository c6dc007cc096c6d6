// Runtime/Dynamics/Tests/Fixtures/ObjectInputs holds the physics object fuzz target's seed and every
// input it failed on; each must be refused or simulated without harm.

#include "Runtime/Dynamics/Tests/PhysicsObjectInput.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/SourceTree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(PhysicsObjectFuzzInputs, KeptInputsAreRefusedOrSimulatedWithoutHarm)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(SourceTreePath("Runtime/Dynamics/Tests/Fixtures/ObjectInputs"),
                                    inputs));
    ASSERT_FALSE(inputs.empty());
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ReadPhysicsObjectInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

// The seed is what the target writes for its own start: every body in it is read back.
TEST(PhysicsObjectFuzzInputs, TheSeedIsReadBack)
{
    const std::vector<std::uint8_t> seed = MakePhysicsObjectSeed();
    EXPECT_EQ(15, ReadPhysicsObjectInput(seed.data(), seed.size()));
}
