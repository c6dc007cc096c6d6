#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/SourceTree.h"

namespace
{
// Runtime/Serialize/Tests/Fixtures holds the fuzz target's seeds and every input it ever crashed
// on; each must be refused or read without harm (run the tests with AddressSanitizer to see
// over-reads).
TEST(SerializedFileFuzzInputsTest, KeptInputsAreRefusedOrReadWithoutHarm)
{
    std::set<std::string> inputs;
    ASSERT_TRUE(GetDirectoryEntries(SourceTreePath("Runtime/Serialize/Tests/Fixtures"), inputs));
    ASSERT_FALSE(inputs.empty());

    int read = 0;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, input));
        ScopedLogCapture log;
        read += ReadSerializedFileInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(0, Object::FindObjectsDerivedFrom(SerializedTestObject::kClassID, nullptr));
    }
    // The seeds are valid files: the inputs are read, not all refused at the door.
    EXPECT_GE(read, 4);
}
} // namespace
