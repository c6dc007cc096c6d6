/*
 * Checks block-wise reading and writing over several CacheBase sources by comparing against
 * PatternByte, whose value depends only on the position. A reader test calls Start with a source
 * and a byte range, then reads, seeks, skips or aligns, and calls Finish, which returns the final
 * position and gives back the block still held. RecordingCache notes the blocks and direct reads
 * asked of it, so a test can check how the bytes were fetched as well as their values. Log
 * captures count the corruption reports, and lock counts returning to zero show that acquires and
 * releases balance. The writer tests mirror this, and the last test joins both sides by writing in
 * one set of cuts and reading back in another.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/CacheBlockWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Tests/PatternBytes.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
std::string CorruptedMessage(const std::string& path)
{
    // Compared with the logged text in full, so wording, punctuation and the line break must match
    // what the reader reports, character for character.
    return "The file '" + path + "' is corrupted! Remove it and launch vemta again!\n[Position out of bounds!]";
}

// A read-only source in memory that records which blocks were acquired and what was read directly.
class RecordingCache : public CacheBase
{
public:
    // Takes the bytes by value and never resizes them, so the pointers handed out by AcquireBlock
    // stay valid as long as the cache lives.
    RecordingCache(std::vector<std::uint8_t> bytes, std::uint32_t blockSize)
        : m_Bytes(std::move(bytes)), m_BlockSize(blockSize)
    {
    }

    bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) override
    {
        // Repeated requests are recorded too, so a test can tell whether a block was held across
        // several reads or fetched again.
        acquired.push_back(block);
        ++locks;
        // Clamping keeps the start pointer inside the data or at its end. With 1000 bytes in
        // blocks of 256, block 3 starts at 768, while block 4 would start at 1024 and is cut to
        // 1000.
        const std::uint32_t offset = std::min<std::uint32_t>(block * m_BlockSize, static_cast<std::uint32_t>(m_Bytes.size()));
        start = m_Bytes.data() + offset;
        end = start + ValidBytesInBlock(block, GetLength());
        return true;
    }
    void AcquireBlockForWrite(int, std::uint8_t*& start, std::uint8_t*& end) override { start = end = nullptr; }
    // The block number is ignored: only the balance is tracked, so zero after Finish means as many
    // releases as acquires.
    void ReleaseBlock(int) override { --locks; }
    bool SetLength(std::uint32_t) override { return false; }
    std::uint32_t GetLength() const override { return static_cast<std::uint32_t>(m_Bytes.size()); }
    bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) override
    {
        direct.push_back(std::make_pair(position, size));
        // Copies without a bounds check, so the caller must keep position + size within
        // GetLength().
        memcpy(buffer, m_Bytes.data() + position, size);
        return true;
    }
    std::uint32_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourcePath() const override { return "recorded.assets"; }

    std::vector<int> acquired;
    // Position and size of each direct read, in call order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> direct;
    int locks = 0;

private:
    std::vector<std::uint8_t> m_Bytes;
    std::uint32_t m_BlockSize;
};

std::uint32_t ReadWord(CacheBlockReader& reader)
{
    // Starting from zero means an untouched value also comes back as 0. Tests that must prove
    // zeros were really written fill their buffer with 0xAB instead.
    std::uint32_t value = 0;
    reader.Read(&value, 4);
    return value;
}

std::uint32_t PatternWord(std::uint32_t position)
{
    std::uint32_t value;
    const std::uint8_t bytes[4] = {PatternByte(position), PatternByte(position + 1), PatternByte(position + 2),
                                   PatternByte(position + 3)};
    // Copying the bytes in memory order gives the same value that ReadWord gets from the same
    // position, whatever the byte order of the machine.
    memcpy(&value, bytes, 4);
    return value;
}

TEST(CacheBlockReader, AValueStraddlingTwoBlocksIsReadWhole)
{
    RecordingCache cache(Pattern(40000), 16384);
    CacheBlockReader reader;
    // Starts 8 bytes before the block border at 16384. The first word takes 16376..16379 and the
    // single byte 16380, so the next word has three bytes in block 0 and one in block 1.
    reader.Start(cache, 16376, 100);
    EXPECT_EQ(ReadWord(reader), PatternWord(16376));
    std::uint8_t byte = 0;
    reader.Read(&byte, 1);
    EXPECT_EQ(byte, PatternByte(16380));
    EXPECT_EQ(ReadWord(reader), PatternWord(16381)); // bytes 16381..16384
    EXPECT_EQ(reader.GetPosition(), 16385u);
    EXPECT_EQ(ReadWord(reader), PatternWord(16385));
    EXPECT_EQ(reader.Finish(), 16389u);
    // One acquire for each block: the word at 16385 is served from block 1, which is still held
    // from the straddling read.
    EXPECT_EQ(cache.acquired, (std::vector<int>{0, 1}));
    EXPECT_EQ(cache.locks, 0);
    EXPECT_FALSE(reader.IsOutOfRange());
}

TEST(CacheBlockReader, LargeReadsTakeWholeBlocksStraightFromTheSource)
{
    RecordingCache cache(Pattern(60000), 16384);
    CacheBlockReader reader;
    reader.Start(cache, 100, 40000);
    std::vector<std::uint8_t> buffer(40000);
    reader.Read(buffer.data(), 40000);

    const std::vector<std::uint8_t> all = Pattern(60000);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(all.begin() + 100, all.begin() + 40100));
    // 16284 bytes from block 0, block 1 directly, the last 7332 bytes from block 2.
    EXPECT_EQ(cache.acquired, (std::vector<int>{0, 2}));
    // Block 1 covers 16384..32767 and is wanted in full, so it is copied straight to the caller's
    // buffer without being locked. Blocks 0 and 2 are needed only in part and go through
    // AcquireBlock.
    ASSERT_EQ(cache.direct.size(), 1u);
    EXPECT_EQ(cache.direct[0], std::make_pair(16384u, 16384u));
    EXPECT_EQ(reader.GetPosition(), 40100u);
    EXPECT_EQ(reader.Finish(), 40100u);
    EXPECT_EQ(cache.locks, 0);
}

TEST(CacheBlockReader, ReadingOutsideTheRangeGivesZerosOneMessageAndStaysOutOfRange)
{
    RecordingCache cache(Pattern(1000), 256);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    reader.Start(cache, 100, 8);

    std::vector<std::uint8_t> buffer(12, 0xAB);
    reader.Read(buffer.data(), 12);
    // The first 8 bytes were inside the range, yet they are zero as well: a read that does not fit
    // is refused as a whole, with no partial result.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(12, 0));
    EXPECT_TRUE(reader.IsOutOfRange());
    ASSERT_EQ(capture.Count(), 1u);
    const CapturedLogEntry entry = capture.Entries()[0];
    EXPECT_EQ(entry.message, CorruptedMessage("recorded.assets"));
    EXPECT_EQ(entry.mode, 0x8011);

    // Everything later reads zero, seeks and alignment do nothing, nothing more is reported.
    EXPECT_EQ(ReadWord(reader), 0u);
    reader.Seek(104);
    reader.Skip(2);
    reader.Align();
    EXPECT_EQ(ReadWord(reader), 0u);
    // The failed read did not advance the position, and the later Seek(104) and Skip(2) were
    // ignored, so it is still the range start.
    EXPECT_EQ(reader.Finish(), 100u);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(cache.locks, 0);
}

TEST(CacheBlockReader, EveryRangeCheckFailureIsReportedSeparately)
{
    struct Case
    {
        std::uint32_t cacheLength;
        std::uint32_t rangeStart;
        std::uint32_t rangeSize;
        std::uint32_t seek; // 0: no seek before the read
        std::uint32_t readSize;
        size_t messages;
    };
    // The range end and the source length are checked independently. For a range of 90 + 10,
    // reading 96..104 passes both limits of 100 and gives two messages. For the range starting at
    // 120, reading 120..124 stays below the range end of 128 and breaks only the source limit.
    const Case cases[] = {
        {100, 0, 100, 0, 100, 0},  // exactly the range
        {100, 0, 200, 96, 8, 1},   // past the source, inside the range
        {100, 0, 50, 48, 8, 1},    // past the range, inside the source
        {100, 90, 10, 96, 8, 2},   // past both
        {100, 16, 50, 8, 0, 1},    // seek before the range start
        {100, 120, 8, 0, 4, 1},    // a range that starts past the source
    };
    for (const Case& c : cases)
    {
        RecordingCache cache(Pattern(c.cacheLength), 64);
        ScopedLogCapture capture;
        CacheBlockReader reader;
        reader.Start(cache, c.rangeStart, c.rangeSize);
        // Zero can stand for no seek because none of the cases needs a seek to position 0.
        if (c.seek != 0)
            reader.Seek(c.seek);
        // The spare byte keeps the buffer non-empty in the case that reads 0 bytes.
        std::vector<std::uint8_t> buffer(c.readSize + 1);
        reader.Read(buffer.data(), c.readSize);
        reader.Finish();
        // Counted after Finish, so the number covers Seek, Read and Finish together; a repeated
        // report from Finish would fail the case.
        EXPECT_EQ(capture.CountContaining("[Position out of bounds!]"), c.messages)
            << c.rangeStart << "+" << c.rangeSize << " read " << c.readSize << " at " << c.seek;
    }
}

TEST(CacheBlockReader, BlocksEnteredLaterAreAlsoCutAtTheRangeEnd)
{
    // The next object's bytes lie in the same block; they must not be served to this object.
    RecordingCache cache(Pattern(64), 16);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    // Block 1 holds bytes 16..31 and the source goes on to 64, so only the range end at 30 can
    // stop a read there.
    reader.Start(cache, 8, 22); // [8, 30)
    std::vector<std::uint8_t> buffer(20);
    reader.Read(buffer.data(), 20); // into block 1, up to 28
    EXPECT_EQ(buffer[19], PatternByte(27));
    EXPECT_EQ(capture.Count(), 0u);

    EXPECT_EQ(ReadWord(reader), 0u); // 28..32 crosses the range end inside block 1
    EXPECT_EQ(capture.Count(), 1u);
    // The refused word leaves the position where the last good read ended, 8 + 20.
    EXPECT_EQ(reader.Finish(), 28u);
}

TEST(CacheBlockReader, SeekSkipAndAlignMoveWithinTheRange)
{
    RecordingCache cache(Pattern(1024), 256);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    reader.Start(cache, 0, 1024);
    reader.Seek(600);
    EXPECT_EQ(reader.GetPosition(), 600u);
    EXPECT_EQ(ReadWord(reader), PatternWord(600));
    // The word at 600 ended at 604. Skipping one byte gives 605, which Align rounds up to 608, the
    // next multiple of 4; a second Align finds nothing to do.
    reader.Skip(1);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 608u);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 608u);
    reader.Skip(300); // into block 3
    EXPECT_EQ(reader.GetPosition(), 908u);
    EXPECT_EQ(ReadWord(reader), PatternWord(908));
    // Goes backwards from block 3 to block 0, so the reader has to swap blocks in this direction
    // too.
    reader.Seek(10);
    EXPECT_EQ(ReadWord(reader), PatternWord(10));
    // The end of the range is a legal position as long as nothing is read from it, so Finish
    // reports no error.
    reader.Seek(1024);
    EXPECT_EQ(reader.Finish(), 1024u);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(cache.locks, 0);
}

TEST(CacheBlockReader, AligningPastTheEndIsCaughtWhenFinishing)
{
    std::vector<std::uint8_t> bytes = Pattern(5);
    MemoryCacher cache(bytes);
    ScopedLogCapture capture;
    CacheBlockReader reader;
    reader.Start(cache, 0, 5);
    std::uint8_t buffer[5];
    reader.Read(buffer, 5);
    // Moves from 5 to 8 without a check of its own. The position is only compared with the limits
    // in Finish, which is why the log is still empty on the next line.
    reader.Align();
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(reader.Finish(), 8u);
    // Position 8 is past both the 5-byte source and the 5-byte range.
    EXPECT_EQ(capture.CountContaining(CorruptedMessage("MemoryStream")), 2u);
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(CacheBlockReader, AProbingReadThatRunsOutIsMarkedButNotReported)
{
    std::vector<std::uint8_t> bytes = Pattern(8);
    MemoryCacher cache(bytes);
    CacheBlockReader reader;
    // The same reader serves both passes, so Start must clear the out-of-range state left by the
    // first; otherwise the second pass would stay silent and its expected message would be absent.
    for (const bool probing : {true, false})
    {
        SCOPED_TRACE(probing);
        ScopedLogCapture capture;
        reader.SetProbing(probing);
        // The range is 4 bytes in a source of 8, so the 8-byte read breaks only the range limit,
        // which gives one message when not probing.
        reader.Start(cache, 0, 4);
        std::uint8_t buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        reader.Read(buffer, 8);
        EXPECT_TRUE(reader.IsOutOfRange());
        EXPECT_EQ(buffer[7], 0) << "past the range reads as zero either way";
        reader.Finish();
        EXPECT_EQ(capture.CountContaining(CorruptedMessage("MemoryStream")), probing ? 0u : 1u);
    }
}

TEST(CacheBlockReader, ARangeInAFileThatCannotBeReadIsZeroAndOutOfRange)
{
    TempFolder folder("vemta-reader");
    const std::string path = folder.File("truncated.assets");
    const std::vector<std::uint8_t> bytes = Pattern(40000);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), 40000, path));
    {
        // Must be built before the file is cut, because the length is taken here. The range
        // 16000..40000 then passes the length checks, and the failure comes from reading the file
        // itself.
        FileCacherRead cache(path, 16384, 2);
        ASSERT_EQ(truncate(path.c_str(), 20000), 0); // shorter than when the cache measured it

        ScopedLogCapture capture;
        CacheBlockReader reader;
        reader.Start(cache, 16000, 24000);
        std::vector<std::uint8_t> buffer(24000, 0xAB);
        reader.Read(buffer.data(), 24000);
        EXPECT_TRUE(reader.IsOutOfRange());
        EXPECT_EQ(buffer[0], PatternByte(16000));
        // The file now ends at buffer index 4000 (20000 - 16000), so the part checked here lies
        // wholly past the remaining data, and none of the 0xAB filler may be left in it.
        EXPECT_EQ(std::count(buffer.begin() + 4384, buffer.end(), 0xAB), 0);
        EXPECT_EQ(buffer.back(), 0);
        EXPECT_NE(reader.Finish(), 40000u);
        EXPECT_GE(capture.Count(), 1u);
    }
    {
        // Opened before the cache, so that messages logged while it is constructed are captured as
        // well.
        ScopedLogCapture capture;
        FileCacherRead missing(folder.File("missing.assets"), 16384, 2);
        CacheBlockReader reader;
        reader.Start(missing, 0, 8);
        EXPECT_EQ(ReadWord(reader), 0u);
        EXPECT_TRUE(reader.IsOutOfRange());
        EXPECT_EQ(reader.Finish(), 0u);
        EXPECT_EQ(capture.CountContaining(CorruptedMessage(folder.File("missing.assets"))), 1u);
    }
}

TEST(CacheBlockWriter, WritingExactlyOneBlockLeavesOneBlockOfData)
{
    std::vector<std::uint8_t> bytes;
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    // The data ends exactly on a block border. The vector must end up with 256 bytes, with no
    // empty second block added to it.
    const std::vector<std::uint8_t> data = Pattern(256);
    writer.Write(data.data(), 256);
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_TRUE(writer.Finish());
    EXPECT_EQ(bytes, data);
    EXPECT_EQ(cache.GetLockCount(), 0);
}

TEST(CacheBlockWriter, AlignPadsWithZerosAndSeekOverwrites)
{
    std::vector<std::uint8_t> bytes;
    MemoryCacher cache(bytes);
    CacheBlockWriter writer;
    writer.Start(cache);
    writer.Write("abcde", 5);
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 8u);
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 8u);
    // Goes back into data already written: "XY" replaces the "bc" of "abcde" and leaves the rest
    // alone. Seek(8) then returns to the aligned end to append.
    writer.Seek(1);
    writer.Write("XY", 2);
    writer.Seek(8);
    writer.Write("z", 1);
    EXPECT_TRUE(writer.Finish());
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would stop after "aXYde".
    const std::string expected("aXYde\0\0\0z", 9);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

TEST(CacheBlockWriter, AReadOnlySourceRefusesTheWriteWithoutHarm)
{
    std::vector<std::uint8_t> block(MemoryCacherReadBlocks::kBlockSize);
    std::uint8_t* blocks[] = {block.data()};
    MemoryCacherReadBlocks cache(blocks, 16);
    CacheBlockWriter writer;
    writer.Start(cache);
    // The refusal does not show at this call. Align must also cope with it, and the failure is
    // reported by the result of Finish.
    writer.Write("abcd", 4);
    writer.Align();
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(block[0], 0);
}

// Passes requests straight to malloc and free and keeps no record of them. GetPtrSize answers 0
// and CheckIntegrity answers 1 in all cases.
class CountingAllocator : public BaseAllocator
{
public:
    void* Allocate(std::uint32_t size) override { return malloc(size); }
    void Deallocate(void* p) override { free(p); }
    std::uint32_t GetPtrSize(const void*) const override { return 0; }
    int CheckIntegrity() override { return 1; }
};

// Pieces of every awkward size, written and read back in a different cut, over both growable caches.
TEST(CacheBlockReaderWriter, PiecesOfAnySizeRoundTripThroughTheGrowableCaches)
{
    // Chosen to meet multiples of 256 from several sides: 1 + 3 + 252 ends at 256, the next cut
    // fills up to 512, and 257 runs one byte past 768. The total is 2630.
    const std::uint32_t writeCuts[] = {1, 3, 252, 256, 257, 600, 4, 255, 1000, 2};
    const std::uint32_t readCuts[] = {7, 513, 1, 256, 1024, 4, 3, 255, 300};
    std::uint32_t total = 0;
    for (std::uint32_t cut : writeCuts)
        total += cut;
    const std::vector<std::uint8_t> data = Pattern(total);

    // The vector and the allocator are declared before the caches that use them, so they are
    // destroyed after them.
    std::vector<std::uint8_t> bytes;
    CountingAllocator allocator;
    std::unique_ptr<CacheBase> caches[] = {std::unique_ptr<CacheBase>(new MemoryCacher(bytes)),
                                           std::unique_ptr<CacheBase>(new BlockMemoryCacher(allocator))};
    for (std::unique_ptr<CacheBase>& cache : caches)
    {
        CacheBlockWriter writer;
        writer.Start(*cache);
        std::uint32_t written = 0;
        for (std::uint32_t cut : writeCuts)
        {
            writer.Write(data.data() + written, cut);
            written += cut;
            ASSERT_EQ(writer.GetPosition(), written);
        }
        ASSERT_TRUE(writer.Finish());
        // The length is the number of bytes written, not rounded up to whole blocks.
        ASSERT_EQ(cache->GetLength(), total);

        ScopedLogCapture capture;
        CacheBlockReader reader;
        reader.Start(*cache, 0, total);
        std::vector<std::uint8_t> readBack(total);
        std::uint32_t read = 0;
        for (size_t i = 0; read < total; ++i)
        {
            // The cuts add up to 2363, so the list starts over: 7 more bytes reach 2370, and the
            // following 513 is trimmed to the remaining 260.
            const std::uint32_t cut = std::min(readCuts[i % (sizeof(readCuts) / sizeof(readCuts[0]))], total - read);
            reader.Read(readBack.data() + read, cut);
            read += cut;
        }
        EXPECT_EQ(readBack, data) << cache->GetSourcePath();
        EXPECT_EQ(reader.Finish(), total);
        EXPECT_EQ(capture.Count(), 0u);
    }
}
} // namespace
