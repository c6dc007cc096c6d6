/*
 * Pins down how network view IDs travel in messages and how ranges of them are shared out. The
 * wire tests write an ID to a bit stream and read it back, covering the 16-bit and 32-bit forms,
 * the values just past their limits and streams cut short. The allocation test runs a server's and
 * a client's allocator side by side, passing batch numbers in by hand where a session would
 * exchange messages.
 */
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
struct WireCase
{
    NetworkViewID id;
    std::size_t bits;
};

TEST(NetworkViewIDs, CompactFormsRoundTrip)
{
    // Fixed bytes guard the format itself: a round trip alone would still pass if Write and Read
    // changed together.
    BitStream golden;
    ASSERT_TRUE(NetworkViewID::Scene(5, 2).Write(golden));
    ASSERT_EQ(2u, golden.GetNumberOfBytesUsed());
    EXPECT_EQ(0x08, golden.GetData()[0]);
    EXPECT_EQ(0x14, golden.GetData()[1]);

    // Values sit on both sides of each switch in size: allocated 16383 (14 bits) still fits the
    // short form, 16384 does not. A scene ID needs the long form once its number passes 1023, even
    // with prefix 0.
    const WireCase cases[] = {
        {NetworkViewID::Scene(5, 2), 16},         {NetworkViewID::Scene(1023, 15), 16},
        {NetworkViewID::Scene(1024, 0), 32},      {NetworkViewID::Scene(16383, 32767), 32},
        {NetworkViewID::Allocated(16383), 16},    {NetworkViewID::Allocated(16384), 32},
        {NetworkViewID::Allocated((1u << 29) - 1), 32}, {NetworkViewID(), 16},
    };
    for (const WireCase& c : cases)
    {
        BitStream stream;
        stream.Write1();  // off the byte boundary
        ASSERT_TRUE(c.id.Write(stream)) << c.id.ToString();
        EXPECT_EQ(c.bits + 1, stream.GetNumberOfBitsUsed()) << c.id.ToString();
        bool bit;
        stream.ReadBit(&bit);
        NetworkViewID back;
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(c.id, back) << c.id.ToString();
    }
}

TEST(NetworkViewIDs, OutOfRangeIDsWriteNothingAndShortReadsFail)
{
    // Each is one past the largest value that the round trip above carries: 16383, 32767 and 2^29
    // - 1.
    const NetworkViewID unwritable[] = {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(1, 32768),
                                        NetworkViewID::Allocated(1u << 29)};
    for (const NetworkViewID& id : unwritable)
    {
        ScopedLogCapture log;
        BitStream stream;
        EXPECT_FALSE(id.Write(stream));
        EXPECT_EQ(0u, stream.GetNumberOfBitsUsed());
        EXPECT_TRUE(log.HasError("View ID " + id.ToString() + " is outside the range a message can carry; nothing is sent."));
    }
    BitStream full;
    NetworkViewID::Allocated(77).Write(full);
    BitStream exact(full.GetData(), 2, true);
    NetworkViewID read;
    EXPECT_TRUE(read.Read(exact));
    EXPECT_EQ(77u, read.id);
    BitStream fifteen;
    fifteen.WriteBits(full.GetData(), 15, false);
    // Preset to a valid ID, so the check below shows that a failed read resets it instead of
    // leaving the old value.
    read = NetworkViewID::Allocated(5);
    EXPECT_FALSE(read.Read(fifteen));
    EXPECT_TRUE(read.IsUnassigned());
    // 20000 is above 16383 and takes 32 bits; the three bytes kept hold 24, so the read runs out
    // partway.
    BitStream longCut;
    NetworkViewID::Allocated(20000).Write(longCut);
    BitStream cut(longCut.GetData(), 3, true);
    EXPECT_FALSE(read.Read(cut));
    EXPECT_TRUE(read.IsUnassigned());

    EXPECT_EQ("SceneID: 5 Level Prefix: 2", NetworkViewID::Scene(5, 2).ToString());
    EXPECT_EQ("AllocatedID: 0", NetworkViewID().ToString());
}

TEST(NetworkViewIDAllocation, BatchesOwnersAndNeeds)
{
    NetworkViewIDAllocator server;
    server.Reset(50, 100, 0, -1);
    server.AddServerBatch(server.AssignBatch(0));
    EXPECT_EQ(1u, server.AllocateID().id);  // ID 0 is never handed out
    EXPECT_EQ(2u, server.AllocateID().id);
    // Batches are 50 IDs wide, so batch 1 covers 50 to 99. ID 49 stays with player 0, and 100
    // falls in a batch nobody has yet, hence -1.
    EXPECT_EQ(1u, server.AssignBatch(1));
    EXPECT_EQ(1, server.GetOwner(NetworkViewID::Allocated(50)));
    EXPECT_EQ(0, server.GetOwner(NetworkViewID::Allocated(49)));
    EXPECT_EQ(-1, server.GetOwner(NetworkViewID::Allocated(100)));
    EXPECT_EQ(0, server.GetOwner(NetworkViewID::Scene(9999, 3)));

    NetworkViewIDAllocator client;
    client.Reset(50, 100, 0, 3);
    // Batch 4 covers 200 to 249, so 210 is this client's own; an ID outside its batches is put
    // down to the server, 0.
    client.AddOwnBatch(4);
    EXPECT_EQ(3, client.GetOwner(NetworkViewID::Allocated(210)));
    EXPECT_EQ(0, client.GetOwner(NetworkViewID::Allocated(10)));
    for (int i = 0; i < 40; ++i)
        client.AllocateID();
    EXPECT_EQ(2u, client.BatchesNeeded());  // 10 free: two batches reach 100 or more
    client.AddOwnBatch(5);
    EXPECT_EQ(1u, client.BatchesNeeded());  // 60 free
    // A requested batch counts towards the need (60 + 50 reaches 100) but supplies no IDs until it
    // arrives, so exactly 60 allocations succeed below.
    client.AddRequestedBatches(1);
    EXPECT_EQ(0u, client.BatchesNeeded());
    for (int i = 0; i < 60; ++i)
        EXPECT_FALSE(client.AllocateID().IsUnassigned());
    EXPECT_TRUE(client.AllocateID().IsUnassigned());  // exhausted
}
}
