/*
 * Pins the exact bits that BitStream, DatagramRangeList and the address functions produce, then
 * reads them back. Fixed expected bits matter because a round trip alone would still pass if
 * writer and reader changed together, while peers already in use would no longer understand the
 * stream. Further tests cover short reads, unaligned copies, growth, address texts and GUID
 * generation. Each test builds its own streams, and reads continue from where the last one
 * stopped.
 */
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/DatagramRangeList.h"
#include "Runtime/Network/Kit/SystemAddress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
std::string Bits(const BitStream& stream)
{
    std::string text;
    // Bit 0 of the stream is the top bit of the first byte, hence the mask 0x80 shifted right.
    for (std::size_t i = 0; i < stream.GetNumberOfBitsUsed(); ++i)
        text += (stream.GetData()[i / 8] & (0x80 >> (i % 8))) ? '1' : '0';
    return text;
}

std::vector<std::uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

struct CompressedCase
{
    std::uint32_t value;
    const char* bits;
};

// A 1 stands for each low zero byte left out and a 0 ends the run. If only the top byte is left,
// one more bit tells whether its high half is zero and just 4 bits follow. So 0x01000000 is 111,
// 1, 0001, while 15 has no zero low byte and costs 33 bits: a 0 and all four bytes, highest first.
TEST(BitStreamWireForms, CompressedIntegersDropLowOrderZeroBytes)
{
    const CompressedCase cases[] = {
        {0, "11110000"},
        {0x01000000, "11110001"},
        {0x0F000000, "11111111"},
        {0x10000000, "111000010000"},
        {15, "0" "00000000" "00000000" "00000000" "00001111"},
        {0x00000100, "10" "00000000" "00000000" "00000001"},
    };
    for (const CompressedCase& c : cases)
    {
        BitStream stream;
        stream.WriteCompressed(c.value);
        EXPECT_EQ(c.bits, Bits(stream)) << c.value;
        // A start value that is not among the cases, so a read that stores nothing is noticed.
        std::uint32_t back = 12345;
        ASSERT_TRUE(stream.ReadCompressed(&back));
        EXPECT_EQ(c.value, back);
    }
}

TEST(BitStreamWireForms, CompressedRoundTripsAcrossWidthsAndSigns)
{
    const std::int32_t signedValues[] = {0, -1, -2, 1, -16, 15, -17, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0x00FFFFFF};
    for (std::int32_t value : signedValues)
    {
        BitStream stream;
        stream.Write1();  // off the byte boundary
        stream.WriteCompressed(value);
        bool bit;
        std::int32_t back = 7;
        ASSERT_TRUE(stream.ReadBit(&bit));
        ASSERT_TRUE(stream.ReadCompressed(&back));
        EXPECT_EQ(value, back);
        // Fewer than 8 bits may be left, so a reader that stopped a byte early would fail here.
        EXPECT_EQ(0u, stream.GetNumberOfUnreadBits() / 8);
    }
    for (int value = 0; value < 256; ++value)
    {
        BitStream stream;
        stream.WriteCompressed(static_cast<std::uint8_t>(value));
        // A single byte has no low bytes to drop: one flag bit, then 4 bits below 16 or 8 bits
        // from 16 up.
        EXPECT_EQ(value < 16 ? 5u : 9u, stream.GetNumberOfBitsUsed());
        std::uint8_t back = 0;
        ASSERT_TRUE(stream.ReadCompressed(&back));
        EXPECT_EQ(value, back);
    }
}

TEST(BitStreamWireForms, GoldenBytes)
{
    BitStream bitThenByte;
    bitThenByte.Write1();
    bitThenByte.Write(static_cast<std::uint8_t>(0xAB));
    // The byte starts one bit late: 1 followed by 10101011 gives 11010101 and 1, padded to 0x80.
    EXPECT_EQ((std::vector<std::uint8_t>{0xD5, 0x80}), Bytes(bitThenByte));

    BitStream address;
    BitStreamWriteSystemAddress(address, SystemAddress::FromDotted("192.168.1.2", 80));
    EXPECT_EQ((std::vector<std::uint8_t>{0x3F, 0x57, 0xFE, 0xFD, 0x00, 0x50}), Bytes(address));
    SystemAddress back;
    ASSERT_TRUE(BitStreamReadSystemAddress(address, &back));
    EXPECT_EQ("192.168.1.2:80", back.ToString());

    DatagramRangeList acks;
    for (std::uint32_t number : {12u, 10u, 15u, 11u})
        acks.Insert(number);
    BitStream ranges;
    acks.Serialize(ranges, 10000);
    // The numbers merge into 10 to 12 and the single 15. The bytes are a big-endian count of 2,
    // then a flag of 0 with both ends, then a flag of 1 with one number. The numbers take three
    // bytes each, lowest first, unlike the big-endian scalars below.
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x02, 0x00, 0x0A, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x01, 0x0F, 0x00, 0x00}),
              Bytes(ranges));
    // Serialize removes what it has written from the list.
    EXPECT_TRUE(acks.IsEmpty());

    BitStream scalars;
    scalars.Write(static_cast<std::uint16_t>(0x1234));
    scalars.Write(static_cast<std::uint32_t>(0xA1B2C3D4));
    scalars.Write(1.0f);
    EXPECT_EQ((std::vector<std::uint8_t>{0x12, 0x34, 0xA1, 0xB2, 0xC3, 0xD4, 0x3F, 0x80, 0x00, 0x00}), Bytes(scalars));
}

TEST(BitStreamReads, NeverPassTheWrittenBits)
{
    // Holds 17 bits, so reads of 32 and 18 bits must fail and one of exactly 17 must pass.
    BitStream stream;
    stream.Write(static_cast<std::uint16_t>(0xBEEF));
    stream.WriteBit(true);
    std::uint32_t tooWide = 0;
    EXPECT_FALSE(stream.Read(&tooWide));
    EXPECT_EQ(0u, stream.GetReadOffset());  // a failed scalar read consumes nothing
    std::uint8_t run[3] = {};
    EXPECT_FALSE(stream.ReadBits(run, 18));
    EXPECT_EQ(0u, stream.GetReadOffset());
    ASSERT_TRUE(stream.ReadBits(run, 17, true));
    EXPECT_EQ(0xBE, run[0]);
    EXPECT_EQ(0xEF, run[1]);
    // The last argument right-aligns the leftover bit, giving 0x01 where left alignment would give
    // 0x80.
    EXPECT_EQ(0x01, run[2]);
    bool bit;
    EXPECT_FALSE(stream.ReadBit(&bit));
    std::uint32_t compressed;
    EXPECT_FALSE(stream.ReadCompressed(&compressed));

    // An aligned read moves to the byte boundary even when it then fails.
    BitStream aligned;
    aligned.Write1();
    aligned.Write(static_cast<std::uint8_t>(1));
    aligned.ResetReadPointer();
    aligned.ReadBit(&bit);
    std::uint8_t two[2];
    // One of the 9 bits is read, alignment skips to bit 8, and the single bit left cannot fill two
    // bytes.
    EXPECT_FALSE(aligned.ReadAlignedBytes(two, 2));
    EXPECT_EQ(8u, aligned.GetReadOffset());
}

TEST(BitStreamRuns, AlignmentPaddingAndStreamCopies)
{
    const std::uint8_t source[2] = {0xFF, 0x05};
    BitStream right, left;
    // The last 3 of the 11 bits come from 0x05: its low bits 101 when right-aligned, its high bits
    // 000 otherwise.
    right.WriteBits(source, 11, true);
    left.WriteBits(source, 11, false);
    EXPECT_EQ("11111111101", Bits(right));
    EXPECT_EQ("11111111000", Bits(left));

    BitStream padded;
    padded.Write1();
    padded.PadWithZeroToByteLength(4);
    EXPECT_EQ((std::vector<std::uint8_t>{0x80, 0, 0, 0}), Bytes(padded));
    // A target below the present length changes nothing; padding never shortens a stream.
    padded.PadWithZeroToByteLength(2);
    EXPECT_EQ(4u, padded.GetNumberOfBytesUsed());

    // Growing past the inline bytes and past the doubling limit keeps every bit.
    BitStream large;
    // Each round adds 9 bits, so the bytes fall on every bit offset, and the pattern repeats only
    // after 768 rounds. The total is 78750 bytes.
    for (std::uint32_t i = 0; i < 70000; ++i)
    {
        large.WriteBit(i % 3 == 0);
        large.Write(static_cast<std::uint8_t>(i));
    }
    BitStream copy;
    // One leading bit shifts the whole copy off the byte boundary of its source.
    copy.Write0();
    ASSERT_TRUE(copy.WriteStream(large, large.GetNumberOfBitsUsed()));
    // The first copy used up the source's unread bits, so even one more is refused.
    EXPECT_FALSE(copy.WriteStream(large, 1));
    bool bit;
    copy.ReadBit(&bit);
    for (std::uint32_t i = 0; i < 70000; ++i)
    {
        std::uint8_t value;
        ASSERT_TRUE(copy.ReadBit(&bit));
        ASSERT_TRUE(copy.Read(&value));
        ASSERT_EQ(i % 3 == 0, bit);
        ASSERT_EQ(static_cast<std::uint8_t>(i), value);
    }
}

TEST(AddressTexts, PrintAndParse)
{
    EXPECT_EQ("UNASSIGNED_SYSTEM_ADDRESS", SystemAddress().ToString());
    SystemAddress address;
    ASSERT_TRUE(address.SetFromString("10.1.2.3:4567"));
    EXPECT_EQ("10.1.2.3:4567", address.ToString(true));
    EXPECT_EQ("10.1.2.3", address.ToString(false));
    ASSERT_TRUE(address.SetFromString("LocalHost"));
    // "localhost" matches in any case and keeps port 4567 from the text before.
    EXPECT_EQ("127.0.0.1:4567", address.ToString());
    // In order: empty text, three parts, an empty port, a port above 65535, a port of 11
    // characters, a host of 24 characters, and a minus sign. None of them gets as far as a name
    // lookup.
    const char* refused[] = {"", "1.2.3", "1.2.3.4:", "1.2.3.4:70000", "1.2.3.4:12345678901",
                             "123456789012345678901234:1", "-1.2.3.4"};
    for (const char* text : refused)
    {
        SystemAddress unchanged = address;
        EXPECT_FALSE(unchanged.SetFromString(text)) << text;
        EXPECT_EQ(address, unchanged);
    }
    // Equality ignores the table index; order is address, then port.
    SystemAddress a = SystemAddress::FromDotted("1.2.3.4", 5), b = a;
    b.systemIndex = 3;
    EXPECT_EQ(a, b);
    EXPECT_TRUE(SystemAddress::FromDotted("1.2.3.4", 5) < SystemAddress::FromDotted("1.2.3.4", 6));

    RakNetGUID guid;
    EXPECT_EQ("18446744073709551615", guid.ToString());
    ASSERT_TRUE(guid.FromString("1234567890123"));
    EXPECT_EQ(1234567890123ull, guid.g);
    EXPECT_FALSE(guid.FromString("12x"));
    // Twenty nines exceed the largest 64-bit value, 18446744073709551615.
    EXPECT_FALSE(guid.FromString("99999999999999999999"));
}

// Holds because ToString returns a string that owns its text; a pointer into a shared buffer could
// be overwritten by the later calls.
TEST(AddressTexts, TextsStayValidAfterManyMore)
{
    const SystemAddress first = SystemAddress::FromDotted("1.1.1.1", 1);
    const std::string kept = first.ToString();
    for (int i = 0; i < 20; ++i)
        SystemAddress::FromDotted("2.2.2.2", static_cast<std::uint16_t>(i)).ToString();
    EXPECT_EQ("1.1.1.1:1", kept);
}

TEST(PeerIdentities, GeneratedGuidsDifferAndAreNeverUnassigned)
{
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const RakNetGUID guid = RakNetGUID::Generate();
        EXPECT_FALSE(guid.IsUnassigned());
        seen.push_back(guid.g);
    }
    // Sorting puts equal values side by side, where adjacent_find sees them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.end(), std::adjacent_find(seen.begin(), seen.end()));
}
}
