/*
 * Checks the Huffman string coding of the shared StringCompressor instance: the shape of its code
 * table, exact round trips, the length limits on both sides and the refusal of bad input.
 * RoundTrip carries the valid cases by encoding, appending a marker byte and decoding from the
 * same stream, so a decoder that stops early or late reads a wrong marker. The last test calls the
 * decoder directly, because there failure is the expected result.
 */
#include "Runtime/Network/Kit/BitStream.h"
#include "Runtime/Network/Kit/HuffmanEncodingTree.h"
#include "Runtime/Network/Kit/StringCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
std::string RoundTrip(const std::string& text, int sendLimit, int receiveLimit, std::size_t* leftOver = nullptr)
{
    BitStream stream;
    StringCompressor::Instance().EncodeString(text, sendLimit, &stream);
    stream.Write(static_cast<std::uint8_t>(0x5A));
    // Old content proves that decoding replaces the string; without it the empty-string case would
    // pass even if nothing were written.
    std::string out = "stale";
    EXPECT_TRUE(StringCompressor::Instance().DecodeString(&out, receiveLimit, &stream));
    std::uint8_t marker = 0;
    EXPECT_TRUE(stream.Read(&marker));
    EXPECT_EQ(0x5A, marker);  // the whole encoded string was consumed
    if (leftOver != nullptr)
        *leftOver = stream.GetNumberOfUnreadBits();
    return out;
}

TEST(StringCompression, CodeTableIsPrefixFreeAndComplete)
{
    const DS_HuffmanEncodingTree& tree = StringCompressor::Instance().GetTree();
    // Complete: the Kraft sum of the code lengths is exactly 1; prefix-free: no code starts another.
    long double kraft = 0;
    for (int a = 0; a < 256; ++a)
    {
        const std::vector<bool>& code = tree.GetCode(a);
        ASSERT_FALSE(code.empty());
        // A code of n bits takes 2^-n of the code space: lengths 1, 2 and 2 would give 0.5 + 0.25
        // + 0.25 = 1.
        kraft += std::ldexp(1.0L, -static_cast<int>(code.size()));
        for (int b = 0; b < 256; ++b)
        {
            const std::vector<bool>& other = tree.GetCode(b);
            // A shorter other code cannot start with this one, and std::equal would read past its
            // end. That pair is still compared when a and b change places.
            if (a == b || other.size() < code.size())
                continue;
            EXPECT_FALSE(std::equal(code.begin(), code.end(), other.begin())) << a << " prefixes " << b;
        }
    }
    EXPECT_EQ(1.0L, kraft);
    // The most frequent character gets the shortest code.
    for (int value = 0; value < 256; ++value)
        EXPECT_LE(tree.GetCode(' ').size(), tree.GetCode(value).size());
}

TEST(StringCompression, StringsRoundTrip)
{
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.push_back(static_cast<char>(value));
    EXPECT_EQ(everyByte, RoundTrip(everyByte, 4096, 4096));
    EXPECT_EQ("", RoundTrip("", 4096, 4096));
    // 4095 is the longest text that a limit of 4096 lets through whole, as one place of the limit
    // is not used for text.
    const std::string longest(4095, 'q');
    EXPECT_EQ(longest, RoundTrip(longest, 4096, 4096));
    EXPECT_EQ("Hello, network!\r\n", RoundTrip("Hello, network!\r\n", 256, 256));

    BitStream empty;
    StringCompressor::Instance().EncodeString("", 4096, &empty);
    EXPECT_EQ(8u, empty.GetNumberOfBitsUsed());  // the compressed integer 0 alone
    BitStream absent;
    StringCompressor::Instance().EncodeString(static_cast<const char*>(nullptr), 4096, &absent);
    EXPECT_EQ(8u, absent.GetNumberOfBitsUsed());
}

TEST(StringCompression, LimitsCutStrings)
{
    std::string text(5000, 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(text.substr(0, 4095), RoundTrip(text, 4096, 4096));
    // A receiver with a smaller buffer keeps maxChars - 1 characters and still consumes the rest.
    EXPECT_EQ(text.substr(0, 9), RoundTrip(text.substr(0, 100), 4096, 10));
    // A name of 256 characters goes out as 255.
    EXPECT_EQ(std::string(255, 'n'), RoundTrip(std::string(256, 'n'), 256, 256));
}

TEST(StringCompression, ShortOrRefusedInputFails)
{
    std::string out;
    BitStream stream;
    StringCompressor::Instance().EncodeString("some text", 256, &stream);
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(&out, 0, &stream));
    // A bit count larger than the bits present.
    BitStream lying;
    lying.WriteCompressed(static_cast<std::uint32_t>(0xFFFFFFF0));
    lying.Write(static_cast<std::uint32_t>(0));
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(&out, 4096, &lying));
    // With N bytes used, cut runs from 0 to N - 2, so each prefix lacks at least one full byte of
    // the encoded text.
    for (std::size_t cut = 0; cut + 1 < stream.GetNumberOfBytesUsed(); ++cut)
    {
        BitStream truncated(stream.GetData(), cut, true);
        EXPECT_FALSE(StringCompressor::Instance().DecodeString(&out, 4096, &truncated)) << cut;
    }
}
}
