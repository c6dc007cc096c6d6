// The memory stream cooked meshes pass through: its growth steps, typed values in little-endian
// order, and reads past the written length refused and reported.

#include "Runtime/Dynamics/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(MemoryStream, GrowsByPagesOrByTwiceALargeStore)
{
    struct Case
    {
        std::vector<std::uint32_t> stores;
        std::uint32_t capacity;
    };
    const Case cases[] = {
        {{}, 0},
        {{1}, 4096},
        {{4096}, 4096},          // exactly filled
        {{4096, 1}, 8192},       // the next store grows it first
        {{4000, 96}, 8192},      // the store that reaches the capacity grows it
        {{4000, 95}, 4096},
        {{10000}, 20000},
        {{1, 10000}, 24096},
    };
    for (const Case& c : cases)
    {
        MemoryStream stream(nullptr, 0);
        std::uint32_t total = 0;
        for (std::uint32_t size : c.stores)
        {
            const std::vector<std::uint8_t> bytes(size, std::uint8_t(size));
            stream.StoreBuffer(bytes.data(), size);
            total += size;
        }
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.stores.size() << " stores, " << total << " bytes";
        EXPECT_EQ(total, stream.GetWritePosition());
    }
}

TEST(MemoryStream, KeepsWhatWasWrittenAcrossGrowthAndReadsItBackInOrder)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreByte(7).StoreWord(0x1234).StoreDword(0xA1B2C3D4u).StoreFloat(-2.5f).StoreDouble(1e300);
    const std::vector<std::uint8_t> large(5000, 0x5A);
    stream.StoreBuffer(large.data(), std::uint32_t(large.size()));
    stream.StoreDword(99);

    // A word is stored little-endian.
    const std::uint8_t* bytes = stream.GetBuffer();
    EXPECT_EQ(0xD4, bytes[3]);
    EXPECT_EQ(0xC3, bytes[4]);
    EXPECT_EQ(0xB2, bytes[5]);
    EXPECT_EQ(0xA1, bytes[6]);

    EXPECT_EQ(7, stream.ReadByte());
    EXPECT_EQ(0x1234, stream.ReadWord());
    EXPECT_EQ(0xA1B2C3D4u, stream.ReadDword());
    EXPECT_EQ(-2.5f, stream.ReadFloat());
    EXPECT_EQ(1e300, stream.ReadDouble());
    std::vector<std::uint8_t> back(large.size());
    stream.ReadBuffer(back.data(), std::uint32_t(back.size()));
    EXPECT_EQ(large, back);
    EXPECT_EQ(99u, stream.ReadDword());
    EXPECT_FALSE(stream.HasFailed());
}

// The growth room past the written bytes is not data: reading into it copies nothing, leaves the
// position and the destination alone, and marks the stream failed.
TEST(MemoryStream, ReadsPastTheWrittenLengthFailAndCopyNothing)
{
    MemoryStream stream(nullptr, 0);
    stream.StoreWord(0xBEEF);
    ASSERT_EQ(4096u, stream.GetCapacity());
    std::uint8_t destination[4] = {1, 2, 3, 4};
    stream.ReadBuffer(destination, 4);
    EXPECT_TRUE(stream.HasFailed());
    EXPECT_EQ(0u, stream.GetReadPosition());
    EXPECT_EQ(0, std::memcmp(destination, "\x01\x02\x03\x04", 4));
    EXPECT_EQ(0u, stream.ReadDword());

    stream.Rewind();
    EXPECT_EQ(0xBEEF, stream.ReadWord());
    EXPECT_FALSE(stream.HasFailed());
    EXPECT_EQ(0, stream.ReadByte());
    EXPECT_TRUE(stream.HasFailed());

    // A wrapped block ends at its size, and is never written.
    const std::uint8_t block[2] = {9, 8};
    MemoryStream wrapped(block, 2);
    EXPECT_EQ(0u, wrapped.ReadDword());
    EXPECT_TRUE(wrapped.HasFailed());
    wrapped.Rewind();
    wrapped.StoreByte(1);
    EXPECT_TRUE(wrapped.HasFailed());
    EXPECT_EQ(0x0809, wrapped.ReadWord());
}
