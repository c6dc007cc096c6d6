/*
 * Reads the same 250000 pattern bytes through a file cache, a table of memory blocks and a
 * growable array, and expects identical bytes from each. The block sizes differ, so the ranges are
 * chosen for each cache to start, end or straddle near its own block ends. One helper does all the
 * comparing, with a reader in one call, a reader in uneven pieces and a direct copy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

// Reads through each of the engine's read caches whose ranges cross block boundaries, in one
// piece and in pieces of awkward sizes, must give exactly the bytes of the source.
namespace
{
// i * 13 alone would repeat every 256 bytes and make all blocks look alike. The i / 509 part
// shifts the pattern, so byte 0 is 0 but byte 16384 is 32, and a block delivered in place of
// another is noticed.
std::vector<std::uint8_t> Pattern(std::uint32_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 13 + i / 509) & 0xFF);
    return bytes;
}

struct Range
{
    std::uint32_t position;
    std::uint32_t size;
};

// Reads the range once whole and once in pieces of 1, 3, 4093, 7, ... bytes.
void ExpectRangeReadsBack(CacheBase& cache, const std::vector<std::uint8_t>& source, const Range& range)
{
    SCOPED_TRACE(testing::Message() << range.size << " bytes at " << range.position);
    // The range must lie inside the source, since it is cut out here without a check.
    const std::vector<std::uint8_t> expected(source.begin() + range.position,
                                             source.begin() + range.position + range.size);

    CacheBlockReader reader;
    reader.Start(cache, range.position, range.size);
    std::vector<std::uint8_t> whole(range.size, 0xEE);
    reader.Read(whole.data(), range.size);
    // Finish gives the absolute position in the source, not the number of bytes read: 40100 for
    // 40000 bytes at 100.
    EXPECT_EQ(range.position + range.size, reader.Finish());
    EXPECT_FALSE(reader.IsOutOfRange());
    EXPECT_EQ(expected, whole);

    // One round is 20490 bytes, so the pieces meet the block ends at shifting offsets. The last
    // piece is cut to what remains: for 40000 bytes the second 16384 shrinks to 15406.
    const std::uint32_t pieceSizes[] = {1, 3, 4093, 7, 16384, 2};
    std::vector<std::uint8_t> pieces(range.size, 0xEE);
    reader.Start(cache, range.position, range.size);
    std::uint32_t done = 0;
    for (int i = 0; done < range.size; ++i)
    {
        const std::uint32_t piece = std::min(pieceSizes[i % 6], range.size - done);
        reader.Read(pieces.data() + done, piece);
        done += piece;
    }
    EXPECT_EQ(range.position + range.size, reader.Finish());
    EXPECT_FALSE(reader.IsOutOfRange());
    EXPECT_EQ(expected, pieces);

    std::vector<std::uint8_t> copied(range.size, 0xEE);
    EXPECT_TRUE(CopyFromCache(cache, copied.data(), range.position, range.size));
    EXPECT_EQ(expected, copied);
}

TEST(BlockBoundaryReads, EveryReadCacheGivesTheSourceBytesAcrossItsBlocks)
{
    const std::vector<std::uint8_t> source = Pattern(250000);

    {
        SCOPED_TRACE("file, 16 KB blocks, two kept");
        TempFolder folder;
        ASSERT_TRUE(WriteFileBytes(folder.File("data"), source));
        FileCacherRead cache(folder.File("data"), 16384, 2);
        // The third range takes the last 4 bytes of block 0, all of block 1 and the first 4 of
        // block 2. The last one ends exactly at the end of the file, in a short block.
        for (const Range& range : {Range{100, 40000}, Range{16383, 2}, Range{16380, 16392}, Range{0, 250000},
                                   Range{249999 - 40000, 40001}})
            ExpectRangeReadsBack(cache, source, range);
    }
    {
        SCOPED_TRACE("blocks delivered in memory");
        const std::uint32_t blockSize = MemoryCacherReadBlocks::kBlockSize;
        std::vector<std::vector<std::uint8_t>> blocks;
        std::vector<std::uint8_t*> table;
        for (std::uint32_t start = 0; start < source.size(); start += blockSize)
        {
            blocks.emplace_back(blockSize, 0);
            std::copy(source.begin() + start, source.begin() + std::min<size_t>(start + blockSize, source.size()),
                      blocks.back().begin());
        }
        for (std::vector<std::uint8_t>& block : blocks)
            table.push_back(block.data());
        table.push_back(nullptr);
        // Three full blocks are allocated, but the length given is 250000, so the zeros filling up
        // the third are not part of the source.
        MemoryCacherReadBlocks cache(table.data(), static_cast<std::uint32_t>(source.size()));
        for (const Range& range : {Range{100, 40000}, Range{blockSize - 3, 7}, Range{blockSize - 100, blockSize + 200},
                                   Range{0, 250000}})
            ExpectRangeReadsBack(cache, source, range);
    }
    {
        SCOPED_TRACE("growable array");
        std::vector<std::uint8_t> bytes = source;
        MemoryCacher cache(bytes);
        for (const Range& range : {Range{100, 40000}, Range{255, 2}, Range{0, 250000}})
            ExpectRangeReadsBack(cache, source, range);
    }
}
} // namespace
