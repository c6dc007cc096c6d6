/*
 * Tests the block caches that serialized data is read from and written to, together with the table
 * of open files behind the file cache and the resource images. Callers acquire a block, use the
 * pointers they get and release it again; the tests follow lengths, lock counts and evictions
 * through such sequences. Patterned files and arrays make each position recognisable. Failing
 * reads are expected to answer false, fill with zeros and leave messages, which a log capture
 * collects.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/Tests/PatternBytes.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// The end of the message about a damaged file. The image test puts the quoted path before it, so
// the text has to match letter for letter.
const char* const kCorrupted = "is corrupted! Remove it and launch vemta again!";

// Writes the fixture pattern of the size into the folder; answers its path.
std::string WritePattern(const TempFolder& folder, const std::string& name, std::uint32_t size)
{
    const std::string path = folder.File(name);
    const std::vector<std::uint8_t> bytes = Pattern(size);
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), size, path));
    return path;
}

// Measures a block by acquiring it and releasing it at once. The release is needed after a failed
// acquire too, because a block that could not be loaded is still handed out with zero bytes. The
// pointers are only subtracted after the release, never read through.
std::uint32_t BlockLength(CacheBase& cache, int block, bool* loaded = nullptr)
{
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    const bool ok = cache.AcquireBlock(block, start, end);
    if (loaded != nullptr)
        *loaded = ok;
    cache.ReleaseBlock(block);
    return static_cast<std::uint32_t>(end - start);
}

TEST(FileCacherRead, BlockEndsFollowTheFileLength)
{
    TempFolder folder("vemta-cache");
    FileCacherRead cache(WritePattern(folder, "data", 20000), 16384, 2);
    EXPECT_EQ(cache.GetLength(), 20000u);
    EXPECT_EQ(cache.GetBlockSize(), 16384u);
    EXPECT_EQ(cache.GetSourcePath(), folder.Path() + "/data");

    struct Case
    {
        int block;
        std::uint32_t length;
    };
    // The file's 20000 bytes fill block 0 and leave 20000 - 16384 = 3616 for block 1. Blocks past
    // the end are empty, not an error.
    const Case cases[] = {{0, 16384}, {1, 3616}, {2, 0}, {7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BlockLength(cache, c.block), c.length) << "block " << c.block;

    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    ASSERT_TRUE(cache.AcquireBlock(1, start, end));
    EXPECT_EQ(start[0], PatternByte(16384));
    EXPECT_EQ(end[-1], PatternByte(19999));
    cache.ReleaseBlock(1);
}

TEST(FileCacherRead, RelativePathsResolveAgainstTheBaseDirectory)
{
    TempFolder folder("vemta-cache");
    WritePattern(folder, "relative", 10);
    const std::string saved = GetCurrentDirectory();
    SetCurrentDirectory(folder.Path());
    FileCacherRead cache("relative", 16384, 2);
    // The directory is put back before the checks. That the block still loads afterwards shows the
    // path was made absolute when the cache was constructed, and it keeps the change from reaching
    // other tests.
    SetCurrentDirectory(saved);
    EXPECT_EQ(cache.GetSourcePath(), folder.Path() + "/relative");
    EXPECT_EQ(cache.GetLength(), 10u);
    EXPECT_EQ(BlockLength(cache, 0), 10u);
}

TEST(FileCacherRead, LockedBlocksAreNeverEvictedAndTheLeastRecentlyUsedGoesFirst)
{
    TempFolder folder("vemta-cache");
    // Four blocks of 16 bytes with a maximum of two kept. Locks take precedence over that maximum,
    // and a block released while the cache is over it is dropped at once.
    FileCacherRead cache(WritePattern(folder, "data", 64), 16, 2);
    std::uint8_t* start;
    std::uint8_t* end;
    cache.AcquireBlock(0, start, end);
    cache.AcquireBlock(1, start, end);
    cache.AcquireBlock(2, start, end);
    EXPECT_EQ(cache.GetCachedBlockCount(), 3u);

    cache.AcquireBlock(3, start, end); // every other block is locked: the cache grows past its maximum
    EXPECT_EQ(cache.GetCachedBlockCount(), 4u);
    EXPECT_EQ(start[0], PatternByte(48));

    cache.ReleaseBlock(2); // 2 is unlocked, the only candidate
    EXPECT_EQ(cache.GetCachedBlockCount(), 3u);
    EXPECT_FALSE(cache.IsBlockCached(2));

    cache.ReleaseBlock(3);
    EXPECT_FALSE(cache.IsBlockCached(3));
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    cache.ReleaseBlock(1); // at the maximum: nothing is evicted any more
    cache.ReleaseBlock(0);
    EXPECT_TRUE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));

    // Block 1 was used after block 0, so a new block replaces block 0.
    cache.AcquireBlock(0, start, end);
    cache.ReleaseBlock(0);
    cache.AcquireBlock(1, start, end);
    cache.ReleaseBlock(1);
    // The order of use was set by the acquires just above, not by the order in which the blocks
    // were first loaded.
    cache.AcquireBlock(2, start, end);
    cache.ReleaseBlock(2);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST(FileCacherRead, AMissingFileReportsAndReadsAsZero)
{
    TempFolder folder("vemta-cache");
    const std::string path = folder.Path() + "/missing";
    ScopedLogCapture capture;
    // Constructing a cache on a missing file succeeds with length 0, so every block is empty and
    // the failure shows in the log and in the result of ReadDirect.
    FileCacherRead cache(path, 16384, 2);
    EXPECT_EQ(cache.GetLength(), 0u);
    EXPECT_EQ(BlockLength(cache, 0), 0u);

    std::uint8_t buffer[8];
    memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_FALSE(cache.ReadDirect(buffer, 0, 8));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), std::vector<std::uint8_t>(8, 0));
    // Both messages are expected once over the acquire and the direct read together, so asking for
    // an empty block adds none.
    EXPECT_EQ(capture.CountContaining("m_FileSize - position < size"), 1u);
    EXPECT_EQ(capture.CountContaining("Could not open file " + path + " for read"), 1u);
}

TEST(FileCacherRead, AFileThatShrankAfterOpeningFailsItsBlocksWithZeroBytes)
{
    TempFolder folder("vemta-cache");
    const std::string path = WritePattern(folder, "shrinking", 100);
    FileCacherRead cache(path, 64, 2);
    // Cut after the cache was constructed, which has already taken 100 as the length.
    ASSERT_EQ(truncate(path.c_str(), 70), 0);

    ScopedLogCapture capture;
    bool loaded = true;
    // Block 1 keeps its 36 bytes from 64 to 100, of which just 6 still exist. A partly read block
    // counts as failed and comes back as zeros throughout, including the bytes that were there.
    EXPECT_EQ(BlockLength(cache, 1, &loaded), 36u);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(capture.Contains("Could not read file " + path));

    std::uint8_t* start;
    std::uint8_t* end;
    EXPECT_FALSE(cache.AcquireBlock(1, start, end)); // not taken for good data on the next acquire
    EXPECT_EQ(std::vector<std::uint8_t>(start, end), std::vector<std::uint8_t>(36, 0));
    cache.ReleaseBlock(1);
    // The damage stays limited to its block: block 0 lies wholly within the remaining 70 bytes and
    // still loads.
    EXPECT_TRUE(cache.AcquireBlock(0, start, end));
    cache.ReleaseBlock(0);
}

TEST(FileCacherRead, BlocksReadInAnyOrderHoldTheirOwnBytes)
{
    // 70 blocks and a partial one: a walk block after block crosses read-ahead windows and ends
    // on the short block; jumps land inside and outside the last window.
    const std::uint32_t kBlockSize = 64;
    const std::uint32_t kLength = 70 * kBlockSize + 10;
    TempFolder folder("vemta-cache");
    FileCacherRead cache(WritePattern(folder, "data", kLength), kBlockSize, 2);

    std::vector<int> order;
    for (int block = 0; block <= 70; ++block)
        order.push_back(block);
    // Mixes far jumps back and forth with short forward runs such as 40, 41 and 0, 1, 2, and
    // reaches the partial block by a jump as well as at the end of the walk.
    for (int block : {69, 3, 40, 41, 0, 1, 2, 70, 68})
        order.push_back(block);
    for (int block : order)
    {
        SCOPED_TRACE(testing::Message() << "block " << block);
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        ASSERT_TRUE(cache.AcquireBlock(block, start, end));
        const std::uint32_t first = block * kBlockSize;
        // The pattern is built from the start of the file up to the end of this block and then
        // cut. For block 70 that is 4480 to 4490, so the expected length is 10 without a special
        // case.
        const std::vector<std::uint8_t> pattern = Pattern(std::min(kLength, first + kBlockSize));
        const std::vector<std::uint8_t> expected(pattern.begin() + first, pattern.end());
        EXPECT_EQ(std::vector<std::uint8_t>(start, end), expected);
        cache.ReleaseBlock(block);
    }
}

TEST(FileCacherRead, HeldBlocksKeepTheirBytesWhileTheWalkMovesPastTheirReadAheadWindow)
{
    // Block 0 stays held for the whole walk, and each block until the next one is acquired, as a
    // reader holds the block an object starts in while it reads the object's end from the next.
    const std::uint32_t kBlockSize = 64;
    const int kBlocks = 70;
    TempFolder folder("vemta-cache");
    FileCacherRead cache(WritePattern(folder, "data", kBlocks * kBlockSize), kBlockSize, 2);
    const std::vector<std::uint8_t> pattern = Pattern(kBlocks * kBlockSize);
    // Compares a full block with the pattern through pointers obtained earlier, so it can be
    // called again for a block that is still held.
    auto expectBlock = [&](int block, const std::uint8_t* start, const std::uint8_t* end) {
        const auto first = pattern.begin() + block * kBlockSize;
        EXPECT_EQ(std::vector<std::uint8_t>(start, end), std::vector<std::uint8_t>(first, first + kBlockSize))
            << "block " << block;
    };

    std::uint8_t* firstStart = nullptr;
    std::uint8_t* firstEnd = nullptr;
    ASSERT_TRUE(cache.AcquireBlock(0, firstStart, firstEnd));
    std::uint8_t* heldStart = nullptr;
    std::uint8_t* heldEnd = nullptr;
    for (int block = 1; block < kBlocks; ++block)
    {
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        ASSERT_TRUE(cache.AcquireBlock(block, start, end));
        expectBlock(block, start, end);
        expectBlock(0, firstStart, firstEnd);
        // Block 0 is left out because it stays locked to the end. From block 2 on, three blocks
        // are locked at once in a cache meant to keep two.
        if (block > 1)
        {
            // Must come before the release: an unlocked block may be evicted, and the held
            // pointers would then be invalid.
            expectBlock(block - 1, heldStart, heldEnd);
            cache.ReleaseBlock(block - 1);
        }
        heldStart = start;
        heldEnd = end;
    }
    cache.ReleaseBlock(kBlocks - 1);
    cache.ReleaseBlock(0);
    // With every lock gone the cache is back at its maximum.
    EXPECT_EQ(2u, cache.GetCachedBlockCount());
}

TEST(FileCacherRead, AWalkOverAFileThatShrankFailsFromTheMissingBytesOn)
{
    TempFolder folder("vemta-cache");
    const std::string path = WritePattern(folder, "shrinking", 40 * 64);
    FileCacherRead cache(path, 64, 2);
    // The cache still counts 2560 bytes, so blocks 15 to 19 keep their full length of 64 and fail
    // instead of being empty. Block 15 starts at 960 and has 40 bytes left in the file, too few to
    // load.
    ASSERT_EQ(truncate(path.c_str(), 1000), 0);

    ScopedLogCapture capture;
    for (int block = 0; block < 20; ++block)
    {
        SCOPED_TRACE(testing::Message() << "block " << block);
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        const bool loaded = cache.AcquireBlock(block, start, end);
        // 1000 bytes hold 15 whole blocks.
        EXPECT_EQ(loaded, block < 15);
        if (loaded)
            EXPECT_EQ(start[63], PatternByte(block * 64 + 63));
        else
            EXPECT_EQ(std::vector<std::uint8_t>(start, end), std::vector<std::uint8_t>(64, 0));
        cache.ReleaseBlock(block);
    }
    EXPECT_TRUE(capture.Contains("Could not read file " + path));
}

TEST(FileCacherRead, ReadDirectPastTheEndReportsAndZeroFillsTheRest)
{
    TempFolder folder("vemta-cache");
    FileCacherRead cache(WritePattern(folder, "data", 100), 16384, 2);
    std::uint8_t buffer[20];
    memset(buffer, 0xAB, sizeof(buffer));

    ScopedLogCapture capture;
    // 80 + 20 ends exactly at the file's length and is still allowed.
    EXPECT_TRUE(cache.ReadDirect(buffer, 80, 20));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(buffer[0], PatternByte(80));

    // Bytes 90 to 99 are delivered and the other 10 zeroed. The buffer still holds pattern bytes
    // from the read before, so those zeros must come from this call.
    EXPECT_FALSE(cache.ReadDirect(buffer, 90, 20));
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.Contains("Could not read file " + cache.GetSourcePath()));
    // The failed range check is logged first, the message naming the file after it.
    const CapturedLogEntry entry = capture.Entries()[0];
    EXPECT_EQ(entry.message, "m_FileSize - position < size");
    EXPECT_EQ(entry.mode, 0x8011);
    EXPECT_EQ(buffer[9], PatternByte(99));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer + 10, buffer + 20), std::vector<std::uint8_t>(10, 0));
}

// The table of open files is shared by all File objects, and opening a sixth closes another one
// behind its owner's back. A File must therefore go through OpenFileForRead before each use, which
// also marks it as the most recently used.
TEST(OpenFileTable, AtMostFiveFilesStayOpenAndTheLeastRecentlyUsedIsClosed)
{
    TempFolder folder("vemta-cache");
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i)
        paths.push_back(WritePattern(folder, "file" + std::to_string(i), 4));
    std::vector<std::unique_ptr<File>> files;
    for (int i = 0; i < 7; ++i)
        files.emplace_back(new File);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(OpenFileForRead(*files[i], paths[i]));
    ASSERT_TRUE(OpenFileForRead(*files[0], paths[0])); // file 1 is now the least recently used
    ASSERT_TRUE(OpenFileForRead(*files[5], paths[5]));

    const bool expectedOpen[] = {true, false, true, true, true, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(files[i]->IsOpen(), expectedOpen[i]) << "file " << i;

    // Files 2, 3, 4, 0 and 5 are open here, oldest first, so opening 6 closes 2 and opening 1 then
    // closes 3.
    ASSERT_TRUE(OpenFileForRead(*files[6], paths[6]));
    EXPECT_FALSE(files[2]->IsOpen());
    ASSERT_TRUE(OpenFileForRead(*files[1], paths[1])); // a closed file comes back
    EXPECT_TRUE(files[1]->IsOpen());
    EXPECT_FALSE(files[3]->IsOpen());

    CloseCachedFile(*files[1]);
    EXPECT_FALSE(files[1]->IsOpen());
    // Also called for files that are already closed. It is done through the table before the File
    // objects are destroyed.
    for (std::unique_ptr<File>& file : files)
        CloseCachedFile(*file);
}

TEST(OpenFileTable, ACacheWhoseFileWasClosedReopensIt)
{
    TempFolder folder("vemta-cache");
    std::vector<std::unique_ptr<FileCacherRead>> caches;
    for (int i = 0; i < 7; ++i)
        caches.emplace_back(new FileCacherRead(WritePattern(folder, "file" + std::to_string(i), 64), 16, 1));
    // Seven files pass through five slots, so the first two caches have lost theirs when the loop
    // ends.
    for (std::unique_ptr<FileCacherRead>& cache : caches)
        EXPECT_EQ(BlockLength(*cache, 0), 16u);

    // Cache 0's file lost its slot; its next block reads it again.
    std::uint8_t* start;
    std::uint8_t* end;
    // Block 3 starts at byte 48 and was not asked for before.
    ASSERT_TRUE(caches[0]->AcquireBlock(3, start, end));
    EXPECT_EQ(start[0], PatternByte(48));
    caches[0]->ReleaseBlock(3);
}

TEST(MemoryCacherReadBlocks, BlocksAreTheCallersArraysUpToTheLength)
{
    std::vector<std::uint8_t> first = Pattern(MemoryCacherReadBlocks::kBlockSize);
    std::vector<std::uint8_t> second(MemoryCacherReadBlocks::kBlockSize, 0x5A);
    std::uint8_t* blocks[] = {first.data(), second.data()};
    // Only 10 bytes of the second array count as data, although the whole block is allocated. The
    // arrays belong to the caller and have to outlive the cache.
    MemoryCacherReadBlocks cache(blocks, MemoryCacherReadBlocks::kBlockSize + 10);

    EXPECT_EQ(cache.GetBlockSize(), 102400u);
    EXPECT_EQ(cache.GetSourcePath(), "none");
    // The source is read-only, so a change of length is refused and the lengths below stay as they
    // were.
    EXPECT_FALSE(cache.SetLength(5));
    EXPECT_EQ(BlockLength(cache, 0), 102400u);
    EXPECT_EQ(BlockLength(cache, 1), 10u);
    EXPECT_EQ(BlockLength(cache, 2), 0u);

    std::uint8_t buffer[8];
    // Takes 4 bytes from the end of the first array and 4 from the second, which were never
    // contiguous in memory.
    EXPECT_TRUE(cache.ReadDirect(buffer, MemoryCacherReadBlocks::kBlockSize - 4, 8));
    EXPECT_EQ(buffer[3], PatternByte(MemoryCacherReadBlocks::kBlockSize - 1));
    EXPECT_EQ(buffer[4], 0x5A);
    // Four bytes remain before the length ends; the other four come back as zeros and not as the
    // 0x5A that follows in the array.
    EXPECT_FALSE(cache.ReadDirect(buffer, MemoryCacherReadBlocks::kBlockSize + 6, 8));
    EXPECT_EQ(buffer[3], 0x5A);
    EXPECT_EQ(buffer[4], 0);
}

TEST(MemoryCacher, WritingGrowsTheCallersArrayAndSetLengthCutsIt)
{
    std::vector<std::uint8_t> bytes(100, 1);
    MemoryCacher cache(bytes);
    EXPECT_EQ(cache.GetLength(), 100u);
    EXPECT_EQ(cache.GetSourcePath(), "MemoryStream");

    std::uint8_t* start;
    std::uint8_t* end;
    // Writing to block 3 extends the array to that block's end, 4 * 256 = 1024 bytes. Growing a
    // vector can move its storage, so the pointers are compared with data() taken afterwards.
    cache.AcquireBlockForWrite(3, start, end);
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(start, bytes.data() + 768);
    EXPECT_EQ(end - start, 256);
    EXPECT_EQ(cache.GetLockCount(), 1);
    cache.ReleaseBlock(3);
    EXPECT_EQ(cache.GetLockCount(), 0);

    // Growth goes by whole blocks, and SetLength cuts the array to the bytes really wanted. Block
    // 2 then keeps 700 - 512 = 188 bytes, and block 3, starting at 768, is empty.
    EXPECT_TRUE(cache.SetLength(700));
    EXPECT_EQ(bytes.size(), 700u);
    EXPECT_EQ(cache.GetLength(), 700u);
    EXPECT_EQ(BlockLength(cache, 2), 188u);
    EXPECT_EQ(BlockLength(cache, 3), 0u);

    std::uint8_t buffer[4];
    EXPECT_TRUE(cache.ReadDirect(buffer, 96, 4));
    EXPECT_EQ(buffer[3], 1);
    // 698 and 699 are the last two bytes; the third byte of the buffer held a 1 from the read
    // before and has to become 0.
    EXPECT_FALSE(cache.ReadDirect(buffer, 698, 4));
    EXPECT_EQ(buffer[2], 0);
}

// Passes requests on to malloc and free and counts the allocations still outstanding, which shows
// whether the cache returns each block. The two remaining methods answer constants.
class CountingAllocator : public BaseAllocator
{
public:
    void* Allocate(std::uint32_t size) override
    {
        ++live;
        return malloc(size);
    }
    void Deallocate(void* p) override
    {
        --live;
        free(p);
    }
    std::uint32_t GetPtrSize(const void*) const override { return 0; }
    int CheckIntegrity() override { return 1; }

    int live = 0;
};

TEST(BlockMemoryCacher, BlocksComeFromTheAllocatorAndGoBackToIt)
{
    CountingAllocator allocator;
    {
        BlockMemoryCacher cache(allocator);
        EXPECT_EQ(cache.GetSourcePath(), "MemoryStream");
        std::uint8_t* start;
        std::uint8_t* end;
        // Asking for block 2 allocates the blocks before it as well, hence three live allocations.
        cache.AcquireBlockForWrite(2, start, end);
        EXPECT_EQ(cache.GetBlockCount(), 3u);
        EXPECT_EQ(allocator.live, 3);
        EXPECT_EQ(end - start, 256);
        memset(start, 0x33, 256);
        cache.ReleaseBlock(2);
        cache.AcquireBlockForWrite(0, start, end); // never shrinks on acquire
        memset(start, 0x11, 256);
        cache.ReleaseBlock(0);
        EXPECT_EQ(cache.GetBlockCount(), 3u);
        EXPECT_EQ(cache.GetLockCount(), 0);

        // 600 bytes still need three blocks, the last holding 88. At 300 two are enough, and the
        // third goes back to the allocator immediately.
        EXPECT_TRUE(cache.SetLength(600));
        EXPECT_EQ(cache.GetBlockCount(), 3u);
        EXPECT_EQ(BlockLength(cache, 2), 88u);
        EXPECT_TRUE(cache.SetLength(300));
        EXPECT_EQ(cache.GetBlockCount(), 2u);
        EXPECT_EQ(allocator.live, 2);

        std::uint8_t buffer[4];
        // Bytes 254 and 255 come from block 0, the other two from block 1. The test never filled
        // block 1, so only a byte of block 0 is compared.
        EXPECT_TRUE(cache.ReadDirect(buffer, 254, 4));
        EXPECT_EQ(buffer[1], 0x11);
        // The two remaining blocks end at 512, so the third byte read has no block behind it and
        // must be zero.
        EXPECT_FALSE(cache.ReadDirect(buffer, 510, 4));
        EXPECT_EQ(buffer[2], 0);
    }
    // Checked after the inner scope, because the cache gives back its last blocks in its
    // destructor. The allocator is declared outside and has to live longer than the cache.
    EXPECT_EQ(allocator.live, 0);
}

TEST(CopyFromCache, CopiesAcrossBlocksAndZeroFillsPastTheEnd)
{
    std::vector<std::uint8_t> bytes = Pattern(1000);
    MemoryCacher cache(bytes);
    std::vector<std::uint8_t> buffer(600, 0xAB);
    // Bytes 200 to 800 touch four blocks of 256 bytes, the first and last only in part.
    EXPECT_TRUE(CopyFromCache(cache, buffer.data(), 200, 600));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(bytes.begin() + 200, bytes.end() - 200));

    // 100 of the 200 bytes exist. Only the first 200 bytes of the buffer belong to this call, so
    // nothing behind them is compared.
    EXPECT_FALSE(CopyFromCache(cache, buffer.data(), 900, 200));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 100),
              std::vector<std::uint8_t>(bytes.begin() + 900, bytes.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + 100, buffer.begin() + 200), std::vector<std::uint8_t>(100, 0));
    // Each block taken during the copies was released again, in the failing one too.
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(ResourceImage, LoadsTheWholeFileAndChecksRangesIntoIt)
{
    TempFolder folder("vemta-cache");
    const std::string path = WritePattern(folder, "level0.resourceImage", 64);
    ResourceImage image(path, false);
    EXPECT_EQ(image.GetLength(), 64u);
    ASSERT_NE(image.GetData(), nullptr);
    EXPECT_EQ(image.GetData()[63], PatternByte(63));

    struct Case
    {
        std::int32_t offset;
        std::int32_t count;
        std::uint32_t elementSize;
        bool inside;
    };
    // An empty range right at the end, 64 with count 0, is inside, while 61 + 4 = 65 is one byte
    // too far. 0x40000000 elements of 4 bytes are 2^32 bytes, which would wrap to 0 in 32 bits and
    // look like an empty range, so the size has to be computed wider or checked by division.
    const Case cases[] = {
        {0, 16, 4, true},   {60, 1, 4, true},  {64, 0, 4, true},          {61, 1, 4, false},
        {-4, 1, 4, false},  {0, -1, 4, false}, {4, 0x40000000, 4, false}, {0, 0x7FFFFFFF, 4, false},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture capture;
        const std::uint8_t* data = nullptr;
        EXPECT_EQ(image.GetRange(c.offset, c.count, c.elementSize, data), c.inside) << c.offset << " " << c.count;
        if (c.inside)
        {
            // For the empty range at 64 this is the address one past the data, valid to compare
            // but not to read.
            EXPECT_EQ(data, image.GetData() + c.offset);
            EXPECT_EQ(capture.Count(), 0u);
        }
        else
        {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(capture.CountContaining("'" + path + "' " + kCorrupted), 1u);
        }
    }
}

TEST(ResourceImage, AnUnreadableImageIsReportedAndStaysEmpty)
{
    TempFolder folder("vemta-cache");
    ScopedLogCapture capture;
    ResourceImage image(folder.Path() + "/missing.resourceImage", false);
    EXPECT_EQ(capture.CountContaining("Resource image couldn't be loaded completely"), 1u);
    EXPECT_EQ(image.GetLength(), 0u);
    const std::uint8_t* data = nullptr;
    // An image that failed to load refuses even a single byte, so a caller needs no separate check
    // for a failed load.
    EXPECT_FALSE(image.GetRange(0, 1, 1, data));

    ScopedLogCapture quiet;
    // With true as second argument the missing file is not reported; the image just keeps its path
    // and has no data. The second capture starts empty, so the message logged for the first image
    // does not count here.
    ResourceImage streaming(folder.Path() + "/missing.streamingResourceImage", true);
    EXPECT_EQ(quiet.Count(), 0u);
    EXPECT_EQ(streaming.GetPath(), folder.Path() + "/missing.streamingResourceImage");
    EXPECT_EQ(streaming.GetLength(), 0u);
}
} // namespace
