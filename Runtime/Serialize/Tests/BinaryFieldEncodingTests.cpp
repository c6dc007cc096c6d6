/*
 * Pins down the byte layout of serialized fields and how reading them back treats damaged sizes.
 * Values are written through a CacheBlockWriter into a growing byte array, then compared byte for
 * byte or read again through a CacheBlockReader limited to a range. The refusal tests put a count
 * in front of a known number of payload bytes and check the result, the reader's out-of-range
 * state and the captured log together. The last test covers the byte-order helpers on their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Serialize/BinaryFieldEncoding.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
typedef std::vector<std::uint8_t> Bytes;

// Runs one write callback and gives back just the bytes it produced. The layout tests compare
// whole vectors, so after Finish the array must hold no more than was written, although the cache
// below it grows in blocks of 256 bytes.
Bytes Encode(const std::function<void(CacheBlockWriter&)>& write)
{
    Bytes bytes;
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    write(writer);
    EXPECT_TRUE(writer.Finish());
    return bytes;
}

TEST(BinaryFieldEncoding, FieldsHaveTheirExactByteLayout)
{
    enum Kind { kKindA = 7 };
    struct Case
    {
        const char* name;
        std::function<void(CacheBlockWriter&)> write;
        Bytes expected;
    };
    // Numbers are stored little-endian: 1.0f has the bits 0x3F800000 and so becomes 00 00 80 3F.
    // Single values get no padding, but strings and byte arrays are filled with zeros to a
    // multiple of 4: "hello" takes 4 bytes of size, 5 of text and 3 of padding, 12 in all.
    const Case cases[] = {
        {"float", [](CacheBlockWriter& w) { WriteBinaryValue(w, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"int", [](CacheBlockWriter& w) { WriteBinaryValue(w, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"enum", [](CacheBlockWriter& w) { WriteBinaryValue(w, static_cast<std::int32_t>(kKindA)); }, {7, 0, 0, 0}},
        {"UInt32", [](CacheBlockWriter& w) { WriteBinaryValue(w, std::uint32_t(0x01020304)); }, {4, 3, 2, 1}},
        {"bool then int, no padding between",
         [](CacheBlockWriter& w) {
             WriteBinaryValue(w, true);
             WriteBinaryValue(w, std::int32_t(1));
         },
         {1, 1, 0, 0, 0}},
        {"char and UInt8 unpadded",
         [](CacheBlockWriter& w) {
             WriteBinaryValue(w, 'A');
             WriteBinaryValue(w, std::uint8_t(200));
             WriteBinaryValue(w, false);
         },
         {'A', 200, 0}},
        {"empty string", [](CacheBlockWriter& w) { WriteBinaryString(w, ""); }, {0, 0, 0, 0}},
        {"string of 5", [](CacheBlockWriter& w) { WriteBinaryString(w, "hello"); },
         {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}},
        {"byte array aligns", [](CacheBlockWriter& w) { WriteBinaryArray(w, Bytes{1, 2, 3}); },
         {3, 0, 0, 0, 1, 2, 3, 0}},
        {"int array", [](CacheBlockWriter& w) { WriteBinaryArray(w, std::vector<std::int32_t>{1, -2}); },
         {2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"empty array", [](CacheBlockWriter& w) { WriteBinaryArray(w, std::vector<float>()); }, {0, 0, 0, 0}},
        {"untyped 0 bytes",
         [](CacheBlockWriter& w) {
             WriteTypelessDataSize(w, 0);
             WriteTypelessDataBytes(w, "", 0);
         },
         {0, 0, 0, 0}},
        {"untyped 2 bytes after a bool",
         [](CacheBlockWriter& w) {
             // Padding follows the position in the stream, not the length of the data. The bool
             // ends at 1, the unaligned size at 5 and the two bytes at 7, so a single zero brings
             // the stream to 8.
             WriteBinaryValue(w, true);
             WriteTypelessDataSize(w, 2);
             WriteTypelessDataBytes(w, "ab", 2);
         },
         {1, 2, 0, 0, 0, 'a', 'b', 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encode(c.write), c.expected) << c.name;
}

// Fields carry no tags, so the reads below must follow the order and types of the writes exactly.
// One side padding differently from the other would shift every later value, which is why plain
// numbers stand between the strings, arrays and untyped blocks.
TEST(BinaryFieldEncoding, EveryFieldReadsBackAsWritten)
{
    const std::string longText(700, 'q'); // crosses block ends of the 256-byte memory stream
    const Bytes bytes = Encode([&](CacheBlockWriter& w) {
        WriteBinaryValue(w, true);
        WriteBinaryValue(w, 3.5f);
        WriteBinaryValue(w, 'c');
        WriteBinaryString(w, "hello");
        WriteBinaryValue(w, std::uint32_t(0xDEADBEEF));
        WriteBinaryArray(w, Bytes{9, 8, 7, 6, 5});
        WriteBinaryArray(w, std::vector<float>{0.25f, -1.0f});
        WriteBinaryString(w, longText);
        WriteBinaryValue(w, std::uint8_t(1)); // untyped bytes of 0 after unaligned data
        WriteTypelessDataSize(w, 0);
        WriteTypelessDataBytes(w, "", 0);
        WriteBinaryValue(w, std::int32_t(-77));
        WriteTypelessDataSize(w, 3);
        WriteTypelessDataBytes(w, "xyz", 3);
        WriteTypelessDataSize(w, 2);
        WriteTypelessDataBytes(w, "st", 2);
        WriteBinaryValue(w, std::int32_t(12345));
    });

    // MemoryCacher works directly on the caller's array and can resize it, so the const original
    // is copied and stays available for the size check at the end.
    Bytes copy = bytes;
    MemoryCacher cache(copy);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    reader.Start(cache, 0, static_cast<std::uint32_t>(bytes.size()));

    // The starting values differ from the ones expected below, so a read that leaves its variable
    // alone fails the test.
    bool flag = false;
    float number = 0;
    char letter = 0;
    std::string text = "previous";
    std::uint32_t word = 0;
    Bytes small;
    std::vector<float> floats;
    std::string longRead;
    std::uint8_t oneByte = 0;
    std::uint32_t untypedSize = 99;
    std::int32_t negative = 0;
    char untyped[3] = {};
    std::int32_t last = 0;

    ReadBinaryValue(reader, flag);
    ReadBinaryValue(reader, number);
    ReadBinaryValue(reader, letter);
    EXPECT_TRUE(ReadBinaryString(reader, text));
    ReadBinaryValue(reader, word);
    EXPECT_TRUE(ReadBinaryArray(reader, small));
    EXPECT_TRUE(ReadBinaryArray(reader, floats));
    EXPECT_TRUE(ReadBinaryString(reader, longRead));
    ReadBinaryValue(reader, oneByte);
    EXPECT_TRUE(ReadTypelessDataSize(reader, untypedSize));
    // With a size of 0 no destination is needed. The -77 read next shows that writer and reader
    // leave an empty untyped field at the same position, even when it began on an unaligned byte.
    ReadTypelessDataBytes(reader, untypedSize, nullptr);
    ReadBinaryValue(reader, negative);
    EXPECT_TRUE(ReadTypelessDataSize(reader, untypedSize));
    // The buffer has room for exactly the 3 bytes announced by the size just read. The size always
    // has to be read first, since the byte call takes it as an argument.
    ReadTypelessDataBytes(reader, untypedSize, untyped);
    EXPECT_TRUE(ReadTypelessDataSize(reader, untypedSize));
    ReadTypelessDataBytes(reader, untypedSize, nullptr); // skipped
    ReadBinaryValue(reader, last);

    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 3.5f);
    EXPECT_EQ(letter, 'c');
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(word, 0xDEADBEEFu);
    EXPECT_EQ(small, (Bytes{9, 8, 7, 6, 5}));
    EXPECT_EQ(floats, (std::vector<float>{0.25f, -1.0f}));
    EXPECT_EQ(longRead, longText);
    EXPECT_EQ(oneByte, 1);
    EXPECT_EQ(negative, -77);
    EXPECT_EQ(std::string(untyped, 3), "xyz");
    EXPECT_EQ(last, 12345);
    // Finish answers the position reached, so equality with the size proves that nothing was left
    // over, including the padding after the skipped bytes.
    EXPECT_EQ(reader.Finish(), bytes.size());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(BinaryFieldEncoding, ABoolByteOtherThanZeroReadsAsTrue)
{
    Bytes bytes = {2, 0};
    MemoryCacher cache(bytes);
    CacheBlockReader reader;
    reader.Start(cache, 0, 2);
    bool first = false;
    // Starts as true so that the false expected below can only come from the zero byte.
    bool second = true;
    ReadBinaryValue(reader, first);
    ReadBinaryValue(reader, second);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    reader.Finish();
}

// Counts come from the file; one the object's range cannot hold is refused, not allocated.
TEST(BinaryFieldEncoding, CountsBeyondTheObjectsRangeAreRefused)
{
    enum Field { kString, kByteArray, kIntArray, kUntyped };
    struct Case
    {
        const char* name;
        Field field;
        std::int32_t count;
        std::uint32_t payload; // bytes after the count inside the range
        bool accepted;
    };
    // The limit is the object's range, in bytes: 4 ints need 16 and are refused where 12 remain. A
    // count of 0x40000001 ints is 0x100000004 bytes, which cut to 32 bits would be 4 and seem to
    // fit, so the check must not wrap. Negative counts are refused as well; -2 read as an untyped
    // size is 0xFFFFFFFE.
    const Case cases[] = {
        {"string that fits exactly", kString, 12, 12, true},
        {"string one byte too long", kString, 13, 12, false},
        {"negative string size", kString, -1, 12, false},
        {"huge string size", kString, 0x7FFFFFFF, 12, false},
        {"byte array that fits", kByteArray, 8, 8, true},
        {"negative array count", kByteArray, -5, 8, false},
        {"int array of 3 in 12 bytes", kIntArray, 3, 12, true},
        {"int array of 4 in 12 bytes", kIntArray, 4, 12, false},
        {"int array past 4 GB", kIntArray, 0x40000001, 12, false},
        {"untyped bytes that fit", kUntyped, 12, 12, true},
        {"untyped bytes too long", kUntyped, 13, 12, false},
        {"untyped size with the top bit", kUntyped, -2, 12, false},
    };
    for (const Case& c : cases)
    {
        // 16 bytes follow the range inside the same source. A string of 13 ends at byte 17 of 32,
        // so it is the object's range and not the end of the source that refuses it.
        Bytes bytes(4 + c.payload + 16, 0x41);
        memcpy(bytes.data(), &c.count, 4);
        MemoryCacher cache(bytes);
        ScopedLogCapture capture;
        CacheBlockReader reader;
        reader.Start(cache, 0, 4 + c.payload);

        bool accepted = false;
        size_t size = 0;
        if (c.field == kString)
        {
            // Strings and arrays start out filled, because a refused read has to empty them rather
            // than leave the old content.
            std::string value = "old";
            accepted = ReadBinaryString(reader, value);
            size = value.size();
        }
        else if (c.field == kByteArray)
        {
            Bytes value(3);
            accepted = ReadBinaryArray(reader, value);
            size = value.size();
        }
        else if (c.field == kIntArray)
        {
            std::vector<std::int32_t> value(3);
            accepted = ReadBinaryArray(reader, value);
            size = value.size();
        }
        else
        {
            std::uint32_t value = 0;
            accepted = ReadTypelessDataSize(reader, value);
            size = value;
        }

        EXPECT_EQ(accepted, c.accepted) << c.name;
        // A refusal also puts the reader itself out of range, which lets a caller check once after
        // a whole object instead of after each field.
        EXPECT_EQ(reader.IsOutOfRange(), !c.accepted) << c.name;
        if (c.accepted)
        {
            EXPECT_EQ(size, static_cast<size_t>(c.count)) << c.name;
            EXPECT_EQ(capture.Count(), 0u) << c.name;
        }
        else
        {
            EXPECT_EQ(size, 0u) << c.name;
            // Once for the range end, once more when the count also runs past the whole source.
            EXPECT_GE(capture.CountContaining("The file 'MemoryStream' is corrupted!"), 1u) << c.name;
        }
        reader.Finish();
    }
}

// Once a count is refused, the bytes after it can't be interpreted, so the reader gives zeros from
// there on instead of the 5 that stands next in the stream.
TEST(BinaryFieldEncoding, AfterARefusedCountTheRestOfTheObjectReadsAsZero)
{
    Bytes bytes = Encode([](CacheBlockWriter& w) {
        WriteBinaryValue(w, std::int32_t(1000)); // a string size far beyond the object
        WriteBinaryValue(w, std::int32_t(5));
        WriteBinaryValue(w, std::int32_t(6));
    });
    MemoryCacher cache(bytes);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    reader.Start(cache, 0, 12);
    std::string text;
    EXPECT_FALSE(ReadBinaryString(reader, text));
    const size_t reported = capture.Count();
    EXPECT_GE(reported, 1u);
    // Starts at -1 to show that the read really stores a zero.
    std::int32_t next = -1;
    ReadBinaryValue(reader, next);
    EXPECT_EQ(next, 0);
    // Just the 4 bytes of the refused size were consumed; the zero read did not advance the
    // position.
    EXPECT_EQ(reader.Finish(), 4u);
    // The later read adds no message, so one damaged object does not flood the log with an error
    // for each remaining field.
    EXPECT_EQ(capture.Count(), reported);
}

TEST(SwapEndianBytes, SwapsEveryWidthAndConvertsForTheHeader)
{
    EXPECT_EQ(SwapEndianBytes(std::uint16_t(0x1234)), 0x3412);
    EXPECT_EQ(SwapEndianBytes(std::uint32_t(0x12345678)), 0x78563412u);
    EXPECT_EQ(SwapEndianBytes(std::uint64_t(0x0102030405060708ull)), 0x0807060504030201ull);

    // Signed values are swapped through their bits: 0x0100 becomes 0x0001.
    std::int16_t classID = 0x0100;
    SwapEndianBytesInPlace(classID);
    EXPECT_EQ(classID, 1);
    float value = 1.0f;
    SwapEndianBytesInPlace(value);
    // The swapped float is compared as bits, since 0x0000803F is no longer a meaningful number.
    std::uint32_t bits;
    memcpy(&bits, &value, 4);
    EXPECT_EQ(bits, 0x0000803Fu);
    std::uint8_t byte = 0xAB;
    SwapEndianBytesInPlace(byte);
    EXPECT_EQ(byte, 0xAB);

    // The serialized-file header is big-endian: bytes 00 00 00 08 are the version 8.
    const std::uint8_t header[4] = {0, 0, 0, 8};
    std::uint32_t version;
    memcpy(&version, header, 4);
    // On a little-endian host the copied bytes read as 0x08000000 and are swapped to 8; a
    // big-endian host would already hold 8 and leave it.
    ConvertBigEndianInPlace(version);
    EXPECT_EQ(version, 8u);
    // Unchanged on a little-endian host, which this expectation takes for granted.
    std::uint32_t little = 8;
    ConvertLittleEndianInPlace(little);
    EXPECT_EQ(little, 8u);
}
} // namespace
