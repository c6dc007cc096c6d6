/*
 * Checks a pool of fixed-size blocks and the container allocator built on it. MemoryPool takes
 * memory in bubbles, cuts each into equal blocks, and hands out freed blocks before fresh ones.
 * NodePool sets up such a pool with the block size of the container node it first serves, and
 * larger nodes go to the heap. A NodePool must outlive its containers, so the tests declare it
 * first.
 */
#include "Runtime/Utilities/LogCapture.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/MemoryPoolAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <map>
#include <set>
#include <vector>

// The division rounds down and the rest of the bubble stays unused: 16384 / 28 gives 585 blocks
// and 4 spare bytes, 0x10000 / 408 gives 160. A block smaller than a pointer is raised to pointer
// size first, so with 8-byte pointers a 1-byte request size gives 2048 blocks.
TEST(MemoryPool, BlocksPerBubbleIsBubbleSizeOverTheUnroundedBlockSize)
{
    struct Case { std::uint32_t blockSize; std::uint32_t bubbleSize; std::uint32_t expectedBlockSize; std::uint32_t blocksPerBubble; };
    const Case cases[] = {
        {28, 16384, 28, 585},                                   // odd sizes are not rounded
        {1, 16384, sizeof(void*), 16384 / sizeof(void*)},       // raised to hold the free-list link
        {4, 0x8000, sizeof(void*), 0x8000 / sizeof(void*)},
        {56, 0x8000, 56, 585},
        {408, 0x10000, 408, 160},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(true, "test pool", c.blockSize, c.bubbleSize);
        EXPECT_EQ(c.expectedBlockSize, pool.GetBlockSize()) << "block size " << c.blockSize;
        EXPECT_EQ(c.blocksPerBubble, pool.GetBlocksPerBubble()) << "block size " << c.blockSize;
        // The first bubble is there right after construction, before any block is requested.
        EXPECT_EQ(1u, pool.GetBubbleCount());
    }
}

TEST(MemoryPool, FreshBubbleHandsOutConsecutiveBlocksAndTheNextAllocationAddsABubble)
{
    // 585 blocks of 28 bytes take 16380 of the 16384 bytes, so the loop below uses up the first
    // bubble exactly.
    MemoryPool pool(true, "test pool", 28, 16384);
    std::vector<char*> blocks;
    for (int i = 0; i < 585; ++i)
        blocks.push_back(static_cast<char*>(pool.AllocateBlock()));
    EXPECT_EQ(1u, pool.GetBubbleCount());
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_EQ(blocks[i - 1] + 28, blocks[i]) << "block " << i;

    // Every block is usable to its full size without disturbing its neighbours.
    for (size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i], static_cast<int>(i & 0xFF), 28);
    // Checked only after all blocks are written. Neighbours get different fill values, so a block
    // that reached into the one before it would show in that block's last byte.
    for (size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(static_cast<char>(i & 0xFF), blocks[i][27]);

    char* extra = static_cast<char*>(pool.AllocateBlock());
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(2u, pool.GetBubbleCount());
}

// Freeing a and then c puts c on top of the free list, so c comes back first and a second.
TEST(MemoryPool, DeallocatedBlocksAreReusedLastInFirstOut)
{
    MemoryPool pool(true, "test pool", 20, 1024);
    void* a = pool.Allocate(20);
    void* b = pool.Allocate(8);
    void* c = pool.Allocate(1);
    pool.Deallocate(a);
    pool.Deallocate(c);
    EXPECT_EQ(c, pool.AllocateBlock());
    EXPECT_EQ(a, pool.AllocateBlock());
    pool.Deallocate(nullptr);
    // Freeing null added nothing to the free list and b is still in use, so this has to be another
    // block.
    EXPECT_NE(b, pool.AllocateBlock());
}

TEST(MemoryPool, SmallerRequestStillConsumesAWholeBlock)
{
    MemoryPool pool(true, "test pool", 32, 1024);
    char* a = static_cast<char*>(pool.Allocate(1));
    char* b = static_cast<char*>(pool.Allocate(1));
    EXPECT_EQ(a + 32, b);
}

TEST(MemoryPool, OversizeRequestIsRefusedWithALoggedError)
{
    ScopedLogCapture capture;
    MemoryPool pool(true, "test pool", 16, 1024);
    // One byte over the block size is enough for a refusal: the result is null, with no fallback
    // to the heap.
    EXPECT_EQ(nullptr, pool.Allocate(17));
    std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("requested larger amount than block size!", entries[0].message);
    EXPECT_EQ("Runtime/Utilities/MemoryPool", entries[0].file);
    // The reported line is pinned, so a change that moves it in the pool's source needs the same
    // change here.
    EXPECT_EQ(121, entries[0].line);
    EXPECT_EQ(1, entries[0].mode);
    // The refusal consumed nothing.
    char* first = static_cast<char*>(pool.AllocateBlock());
    EXPECT_EQ(first + 16, pool.AllocateBlock());
}

// 32 / 64 gives zero blocks per bubble, so the pool never gets a bubble and cannot serve a
// request.
TEST(MemoryPool, BubbleSmallerThanOneBlockAnswersNullAndLogs)
{
    ScopedLogCapture capture;
    MemoryPool pool(true, "tiny", 64, 32);
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_EQ(nullptr, pool.AllocateBlock());
    // At least one message is required; how many are logged is left open.
    EXPECT_GE(capture.Count(), 1u);
}

TEST(MemoryPool, DeallocateAllReleasesEveryBubbleAndTheNextAllocationStartsAgain)
{
    MemoryPool pool(true, "test pool", 64, 256);
    // A bubble holds 256 / 64 = 4 blocks, so nine allocations need 4 + 4 + 1, which is three
    // bubbles.
    for (int i = 0; i < 9; ++i)
        pool.AllocateBlock();
    EXPECT_EQ(3u, pool.GetBubbleCount());
    pool.DeallocateAll();
    EXPECT_EQ(0u, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.AllocateBlock());
    EXPECT_EQ(1u, pool.GetBubbleCount());
}

TEST(MemoryPoolAllocator, ContainerNodePoolTakesItsBlockSizeFromTheRealNodeType)
{
    // The map's element type. The map rebinds the allocator to its larger tree node, and that
    // node's size must reach the pool.
    typedef std::pair<const int, int> Value;
    NodePool nodes(true, "Remapper pool", 16384);
    {
        // Lives in an inner scope, so its nodes are given back before the list below uses the same
        // NodePool.
        std::map<int, int, std::less<int>, MemoryPoolAllocator<Value> > map{MemoryPoolAllocator<Value>(nodes)};
        for (int i = 0; i < 1000; ++i)
            map[i] = i * 2;
        for (int i = 0; i < 1000; i += 2)
            map.erase(i);
        ASSERT_NE(nullptr, nodes.GetPool());
        // The node holds three pointers, a colour and the value: far more than the 16 bytes of a
        // 32-bit build, and every one of them must fit its block.
        EXPECT_EQ(sizeof(std::_Rb_tree_node<Value>), nodes.GetPool()->GetBlockSize());
        EXPECT_GT(nodes.GetPool()->GetBlockSize(), 16u);
        EXPECT_EQ(500u, map.size());
        for (int i = 1; i < 1000; i += 2)
            ASSERT_EQ(i * 2, map[i]);
    }

    // The pool was already sized for map nodes, so this shows a second container with another node
    // type sharing it.
    std::list<double, MemoryPoolAllocator<double> > list{MemoryPoolAllocator<double>(nodes)};
    for (int i = 0; i < 100; ++i)
        list.push_back(i);
    EXPECT_EQ(100u, list.size());
    // The sum of 0 to 99 is 99 * 100 / 2 = 4950, which a double holds exactly, so a plain
    // comparison is enough.
    EXPECT_EQ(4950.0, [&] { double sum = 0; for (double d : list) sum += d; return sum; }());
}

TEST(MemoryPoolAllocator, NodesLargerThanThePoolsBlocksComeFromTheHeap)
{
    NodePool nodes(true, "mempoolalloc", 0x8000);
    std::set<int, std::less<int>, MemoryPoolAllocator<int> > small{MemoryPoolAllocator<int>(nodes)};
    small.insert(1);
    // Inserting into the set has fixed the block size by now. The list nodes below carry 200 bytes
    // of data each and must leave it unchanged.
    std::uint32_t blockSize = nodes.GetPool()->GetBlockSize();

    struct Big { char bytes[200]; };
    std::list<Big, MemoryPoolAllocator<Big> > big{MemoryPoolAllocator<Big>(nodes)};
    big.push_back(Big());
    big.push_back(Big());
    EXPECT_EQ(blockSize, nodes.GetPool()->GetBlockSize());
    EXPECT_EQ(2u, big.size());
}
