#include "Runtime/Network/Tests/NetworkTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The settings as stored: debug level, send rate, then the prefab map (its count first).
TEST(NetworkManagerSettings, StoredSettingsReadBackAndWriteAgainByteForByte)
{
    std::vector<std::uint8_t> stored(12, 0);
    const std::int32_t debugLevel = 2;
    const float sendRate = 30.0f;
    std::memcpy(&stored[0], &debugLevel, 4);
    std::memcpy(&stored[4], &sendRate, 4);

    ManualKitClock clock;
    TestManager manager(clock, 0);
    ASSERT_TRUE(ReadObjectFromVector(manager.Manager(), stored));
    EXPECT_EQ(2, manager->GetDebugLevel());
    EXPECT_EQ(30.0f, manager->GetSendRate());
    std::vector<std::uint8_t> rewritten;
    ASSERT_TRUE(WriteObjectToVector(manager.Manager(), rewritten));
    EXPECT_EQ(stored, rewritten);

    // A count the data cannot hold is refused rather than believed.
    std::vector<std::uint8_t> lying = stored;
    lying[8] = 0xFF;
    lying[9] = 0xFF;
    TestManager other(clock, 0);
    EXPECT_FALSE(ReadObjectFromVector(other.Manager(), lying));
}
}
