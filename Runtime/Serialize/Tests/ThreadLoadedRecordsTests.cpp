// The waiting records' look-up by instance ID stays in step with the list through every change,
// including two records of one ID, where the first still waiting is the one found.

#include <gtest/gtest.h>

#include <iterator>

#include "Runtime/Serialize/ThreadLoadedObjects.h"

namespace
{
TEST(ThreadLoadedRecords, TheFirstWaitingRecordOfAnIDIsFoundWhateverLeavesTheList)
{
    ThreadLoadedObjects loaded;
    loaded.Add(10, 1);
    loaded.Add(12, 1);
    loaded.Add(10, 2);
    loaded.Add(14, 1);
    ASSERT_EQ(4u, loaded.waitingCount.load());
    EXPECT_EQ(1, loaded.Find(10)->fileIndex);
    EXPECT_EQ(loaded.list.end(), loaded.Find(11));

    // The first record of 10 leaves from the front: the second becomes the one found.
    loaded.PopFront();
    ASSERT_TRUE(loaded.IsWaiting(10));
    EXPECT_EQ(2, loaded.Find(10)->fileIndex);
    // Taken out from the middle, as a main-thread read does.
    loaded.Erase(loaded.Find(12));
    EXPECT_FALSE(loaded.IsWaiting(12));
    EXPECT_EQ(2, loaded.Find(10)->fileIndex);
    EXPECT_EQ(14, std::next(loaded.Find(10))->instanceID);

    loaded.Erase(loaded.Find(10));
    EXPECT_FALSE(loaded.IsWaiting(10));
    loaded.PopFront();
    EXPECT_TRUE(loaded.list.empty());
    EXPECT_TRUE(loaded.recordsByID.empty());
    EXPECT_EQ(0u, loaded.waitingCount.load());
}
} // namespace
