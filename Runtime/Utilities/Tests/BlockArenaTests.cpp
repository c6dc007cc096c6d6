/*
 * Checks how BlockArena places allocations, when it appends a block and what Reset keeps, then the
 * two allocators that sit on top of it. Most checks read block counts, sizes and used bytes, so
 * they depend on exact padding arithmetic. Local arenas keep the cases apart; the frame arena is
 * shared, so its test measures against the block count it finds.
 */
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/BlockArena.h"
#include "Runtime/Utilities/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(BlockArena, AllocationsBumpThroughOneBlockAtTheirAlignment)
{
    BlockArena arena(1024);
    EXPECT_EQ(0u, arena.GetBlockCount());
    char* a = static_cast<char*>(arena.Allocate(3, 1));
    char* b = static_cast<char*>(arena.Allocate(8, 8));
    char* c = static_cast<char*>(arena.Allocate(1, 1));
    ASSERT_EQ(1u, arena.GetBlockCount());
    EXPECT_EQ(1024u, arena.GetBlockSize(0));
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(b) % 8);
    // The 3 bytes of a are padded by 5 to reach offset 8; b ends at 16 and c takes one more byte,
    // hence 17 used.
    EXPECT_EQ(a + 8, b);
    EXPECT_EQ(b + 8, c);
    EXPECT_EQ(17u, arena.GetBlockUsed(0));
}

TEST(BlockArena, RequestThatDoesNotFitAppendsABlockOfMaxOfSizeAndDefault)
{
    struct Case { size_t first; size_t second; size_t secondBlockSize; };
    // In the first case 1000 + 100 exceeds 1024, so a new default-sized block is needed.
    const Case cases[] = {
        {1000, 100, 1024},   // the rest of the first block is too small
        {10, 5000, 5000},    // larger than the default: exactly its own size
    };
    for (const Case& c : cases)
    {
        BlockArena arena(1024);
        arena.Allocate(c.first, 4);
        char* p = static_cast<char*>(arena.Allocate(c.second, 4));
        ASSERT_EQ(2u, arena.GetBlockCount());
        EXPECT_EQ(c.secondBlockSize, arena.GetBlockSize(1));
        EXPECT_EQ(c.second, arena.GetBlockUsed(1));
        // Touches the last requested byte, so a block that is too short can show up under a memory
        // checker.
        p[c.second - 1] = 1;
    }
}

TEST(BlockArena, FrameArenaGivesALargeRequestABlockOfExactlyItsOwnSize)
{
    BlockArena& frame = GetFrameArena();
    EXPECT_EQ(131072u, frame.GetDefaultBlockSize());
    frame.Allocate(16, 4);
    // The old count is also the index of the block appended next.
    size_t blocks = frame.GetBlockCount();
    frame.Allocate(200000, 4);
    ASSERT_EQ(blocks + 1, frame.GetBlockCount());
    EXPECT_EQ(200000u, frame.GetBlockSize(blocks));
    frame.Reset(false);
    EXPECT_EQ(1u, frame.GetBlockCount());
}

TEST(BlockArena, ResetKeepsTheFirstBlockRewoundOrFreesEverything)
{
    BlockArena arena(256);
    void* first = arena.Allocate(200, 4);
    arena.Allocate(200, 4);
    arena.Allocate(200, 4);
    ASSERT_EQ(3u, arena.GetBlockCount());

    arena.Reset(false);
    ASSERT_EQ(1u, arena.GetBlockCount());
    EXPECT_EQ(0u, arena.GetBlockUsed(0));
    // Getting the same address back shows that the first block was rewound, not replaced.
    EXPECT_EQ(first, arena.Allocate(200, 4));

    arena.Reset(true);
    EXPECT_EQ(0u, arena.GetBlockCount());
    // Resetting an arena without blocks must not create one, and the arena must still serve
    // requests afterwards.
    arena.Reset(false);
    EXPECT_EQ(0u, arena.GetBlockCount());
    EXPECT_NE(nullptr, arena.Allocate(1, 1));
}

TEST(BlockArena, AlignmentThatIsNotAPowerOfTwoIsRefusedWithALoggedError)
{
    ScopedLogCapture capture;
    BlockArena arena(256);
    EXPECT_EQ(nullptr, arena.Allocate(8, 3));
    EXPECT_EQ(nullptr, arena.Allocate(8, 0));
    EXPECT_EQ(2u, capture.Count());
    // The refusal comes before any block is allocated.
    EXPECT_EQ(0u, arena.GetBlockCount());
}

TEST(BlockArena, LargeAlignmentIsHonouredInAFreshBlock)
{
    BlockArena arena(64);
    arena.Allocate(60, 1);
    // Neither the 4 bytes left nor a plain 64-byte block is sure to hold 64 bytes at a 256-byte
    // boundary, so the new block has to allow for padding.
    void* p = arena.Allocate(64, 256);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % 256);
}

TEST(TemporaryAllocator, DeallocateLeavesTheArenaAndMemoryIsReusedOnlyAfterReset)
{
    BlockArena arena(1024);
    TemporaryAllocator allocator(arena);
    void* a = allocator.Allocate(10);
    allocator.Deallocate(a);
    void* b = allocator.Allocate(10);
    EXPECT_NE(a, b);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(b) % 4);
    // The first 10 bytes stay taken after Deallocate; the next request is aligned to 4, starts at
    // 12 and ends at 22.
    EXPECT_EQ(22u, arena.GetBlockUsed(0));
    arena.Reset(false);
    EXPECT_EQ(a, allocator.Allocate(10));
}

TEST(BlockArenaAllocator, FrameArenaVectorGrowsInsideTheArena)
{
    BlockArena arena(4096);
    std::vector<std::uint32_t, BlockArenaAllocator<std::uint32_t> > values{BlockArenaAllocator<std::uint32_t>(arena)};
    for (std::uint32_t i = 0; i < 100; ++i)
        values.push_back(i);
    EXPECT_EQ(99u, values.back());
    // Even if outgrown buffers are not reused, doubling from 1 to 128 elements takes 255 * 4 =
    // 1020 bytes, well within the block.
    EXPECT_EQ(1u, arena.GetBlockCount());
    EXPECT_GE(arena.GetBlockUsed(0), 100 * sizeof(std::uint32_t));
}
