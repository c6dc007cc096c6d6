/*
 * Checks BitSet through its public calls and through its raw 32-bit words, so the storage layout
 * is pinned down along with the bit values. Tables of sizes around word boundaries drive the Reset
 * and Resize checks.
 */
#include "Runtime/Utilities/BitSet.h"

#include <gtest/gtest.h>

namespace
{
// Sets the bits one at a time, so the starting state does not depend on the fill that Resize is
// tested for.
BitSet AllSet(std::uint32_t bits)
{
    BitSet set(bits);
    for (std::uint32_t i = 0; i < bits; ++i)
        set.Set(i);
    return set;
}
} // namespace

TEST(BitSet, BitsLiveInThirtyTwoBitWordsLeastSignificantFirst)
{
    BitSet keys(530);
    EXPECT_EQ(17u, keys.GetWordCount());
    // 529 = 16 * 32 + 17, so the bit lands in word 16 at position 17; 530 bits need 17 words.
    keys.Set(529);
    EXPECT_EQ(1u << 17, keys.GetWords()[16]);
    EXPECT_TRUE(keys.Test(529));
    keys.Assign(529, false);
    EXPECT_FALSE(keys.Test(529));
    keys[3] = true;
    EXPECT_EQ(8u, keys.GetWords()[0]);
    EXPECT_TRUE(keys[3]);
    keys.Clear(3);
    EXPECT_FALSE(keys[3]);
}

TEST(BitSet, ResetGivesZeroedWordsOrNoStorage)
{
    struct Case { std::uint32_t bits; std::uint32_t words; };
    const Case cases[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}};
    for (const Case& c : cases)
    {
        BitSet set;
        set.Reset(c.bits);
        EXPECT_EQ(c.bits, set.GetBitCount());
        ASSERT_EQ(c.words, set.GetWordCount());
        // With no bits there is no storage, and the word pointer must then be null.
        EXPECT_EQ(c.words == 0, set.GetWords() == nullptr);
        for (std::uint32_t w = 0; w < c.words; ++w)
            EXPECT_EQ(0u, set.GetWords()[w]);
    }
}

TEST(BitSet, ResizeFillsAddedBitsAndKeepsBitsPastTheEndClear)
{
    struct Case { std::uint32_t from; std::uint32_t to; bool fill; };
    const Case cases[] = {
        {40, 70, false}, {40, 70, true}, {64, 33, false}, {64, 33, true},
        {32, 64, true},  {5, 5, true},   {10, 0, true},   {0, 10, true}, {31, 200, true},
    };
    for (const Case& c : cases)
    {
        BitSet set = AllSet(c.from);
        set.Resize(c.to, c.fill);
        ASSERT_EQ(c.to, set.GetBitCount());
        ASSERT_EQ(BitSet::WordCountForBits(c.to), set.GetWordCount());
        for (std::uint32_t bit = 0; bit < c.to; ++bit)
        {
            bool expected = bit < c.from ? true : c.fill;
            ASSERT_EQ(expected, set.Test(bit)) << c.from << " -> " << c.to << " fill " << c.fill << " bit " << bit;
        }
        // Reads past the bit count up to the end of the last word: growing 40 to 70 with fill has
        // to leave bits 70 to 95 clear.
        for (std::uint32_t bit = c.to; bit < set.GetWordCount() * 32; ++bit)
            ASSERT_FALSE(set.Test(bit)) << c.from << " -> " << c.to << " unused bit " << bit;
    }
}

TEST(BitSet, CopiesOwnTheirWords)
{
    BitSet a(40);
    a.Set(39);
    BitSet b(a);
    BitSet c;
    c = a;
    // Changing the source after both copies shows that neither shares its words.
    a.Clear(39);
    EXPECT_TRUE(b.Test(39));
    EXPECT_TRUE(c.Test(39));
    EXPECT_NE(a.GetWords(), b.GetWords());
}
