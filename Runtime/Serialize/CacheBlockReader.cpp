/*
 * Reads one object's byte range through a cursor into the currently acquired block. Start sets the
 * range and acquires the first block; reads that do not fit in the block go through ReadSlow,
 * which splits them into block-sized pieces and direct copies. Position checks meet in CheckRange,
 * whose failure sets a flag that lasts until the next Start. Finish reports the final position and
 * gives the block back.
 */
#include "Runtime/Serialize/CacheBlockReader.h"

#include <algorithm>

#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kFileLayerErrorMode = 0x8011;

// Where the cursor stands while no block is held: a valid address with no bytes to read.
std::uint8_t s_NoBlock[1] = {0};
} // namespace

CacheBlockReader::CacheBlockReader()
    : m_Cursor(s_NoBlock), m_BlockStart(s_NoBlock), m_BlockEnd(s_NoBlock), m_Cache(nullptr), m_CacheLength(0), m_Block(-1),
      m_BlockSize(0), m_RangeStart(0), m_RangeEnd(0), m_OutOfRange(false), m_Probing(false),
      m_HoldsBlock(false)
{
}

CacheBlockReader::~CacheBlockReader()
{
    ReleaseBlock();
}

// The range end must be set before AcquireBlock, which trims the block to it, and the flag must be
// cleared before it, since a block that fails to load sets the flag again.
void CacheBlockReader::Start(CacheBase& cache, std::uint32_t position, std::uint32_t size)
{
    ReleaseBlock();
    m_Cache = &cache;
    m_CacheLength = cache.GetLength();
    m_BlockSize = cache.GetBlockSize();
    m_RangeStart = position;
    const std::uint64_t rangeEnd = static_cast<std::uint64_t>(position) + size;
    // The sum is formed in 64 bits and capped, so a size reaching past 4 GB cannot wrap to a range
    // end before position.
    m_RangeEnd = static_cast<std::uint32_t>(std::min<std::uint64_t>(rangeEnd, UINT32_MAX));
    m_OutOfRange = false;
    AcquireBlock(static_cast<int>(position / m_BlockSize));
    // The block just acquired is the one position lies in: no seek past the range check. When
    // the first block fails, the final position still names where the object begins.
    const bool inRange = CheckRange(position, 0);
    if (inRange || m_BlockStart != s_NoBlock)
        m_Cursor = m_BlockStart + position % m_BlockSize;
}

void CacheBlockReader::AcquireBlock(int block)
{
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    const bool loaded = m_Cache->AcquireBlock(block, start, end);
    m_Block = block;
    m_HoldsBlock = true;
    if (start == nullptr)
        start = end = s_NoBlock;

    // Every block ends at the range end at the latest, so bytes of neighbouring data are never
    // served from the fast path.
    const std::uint64_t blockPosition = static_cast<std::uint64_t>(block) * m_BlockSize;
    // With 256-byte blocks and a range end of 600, block 2 starts at 512 and keeps at most 88
    // bytes. A block that starts at or after the range end keeps none.
    const std::uint64_t limit = m_RangeEnd > blockPosition ? m_RangeEnd - blockPosition : 0;
    if (static_cast<std::uint64_t>(end - start) > limit)
        end = start + limit;

    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = start;
    if (!loaded)
    {
        // The cache logged why the bytes are missing; the rest of the object reads as zero.
        m_OutOfRange = true;
        // An empty block sends the next read to the slow path, where the flag makes it return
        // zeros.
        m_BlockEnd = m_BlockStart;
    }
}

void CacheBlockReader::ReleaseBlock()
{
    if (m_HoldsBlock && m_Cache != nullptr)
        m_Cache->ReleaseBlock(m_Block);
    m_HoldsBlock = false;
}

void CacheBlockReader::MarkOutOfRange()
{
    m_OutOfRange = true;
    // No more fast-path reads: everything later goes through the range check and reads zero.
    if (m_BlockEnd > m_BlockStart)
        m_BlockEnd = m_BlockStart;
    // The state above changes for probing readers too; only the message is left out.
    if (m_Probing)
        return;
    DebugStringWithMode("The file '" + m_Cache->GetSourcePath() +
                            "' is corrupted! Remove it and launch vemta again!\n[Position out of bounds!]",
                        kFileLayerErrorMode);
}

bool CacheBlockReader::CheckRange(std::uint32_t position, std::uint64_t size)
{
    // The first failure is final: later calls answer false at once and log nothing more.
    if (m_OutOfRange)
        return false;
    // Added in 64 bits so that a large size read from data cannot wrap round and pass the tests
    // below.
    const std::uint64_t end = static_cast<std::uint64_t>(position) + size;
    if (end > m_CacheLength)
        MarkOutOfRange();
    if (end > m_RangeEnd)
        MarkOutOfRange();
    if (position < m_RangeStart)
        MarkOutOfRange();
    return !m_OutOfRange;
}

std::uint32_t CacheBlockReader::GetPosition() const
{
    // Derived from the block number and the cursor's offset, so it also holds while no block is
    // held: there the cursor equals the block start and the offset is 0.
    return static_cast<std::uint32_t>(m_Cursor - m_BlockStart) + static_cast<std::uint32_t>(m_Block) * m_BlockSize;
}

void CacheBlockReader::Seek(std::uint32_t position)
{
    if (!CheckRange(position, 0))
        return;
    const int block = static_cast<int>(position / m_BlockSize);
    // The block number alone is not enough, because after a direct read m_Block names a block that
    // has not been acquired.
    if (block != m_Block || !m_HoldsBlock)
    {
        ReleaseBlock();
        AcquireBlock(block);
    }
    m_Cursor = m_BlockStart + position % m_BlockSize;
}

// Reads in up to three stages: the piece up to the next block boundary, whole blocks straight from
// the source, then the remainder. With 256-byte blocks, 600 bytes at position 250 become 6 bytes
// through the block, 512 bytes read directly from 256, and 82 bytes from block 3. A request that
// does not fit the range as a whole yields only zeros.
void CacheBlockReader::ReadSlow(void* buffer, std::uint32_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t position = GetPosition();
    if (!CheckRange(position, size))
    {
        memset(out, 0, size);
        return;
    }

    std::uint32_t rest = size;
    const std::uint32_t offsetInBlock = position % m_BlockSize;
    if (offsetInBlock != 0)
    {
        const std::uint32_t count = std::min(rest, m_BlockSize - offsetInBlock);
        ReadAcrossBlocks(out, count);
        out += count;
        rest -= count;
        position += count;
    }

    const std::uint64_t available = std::min<std::uint64_t>(m_CacheLength, static_cast<std::uint64_t>(position) + rest);
    const std::uint32_t wholeBlocks = available > position ? static_cast<std::uint32_t>((available - position) / m_BlockSize) : 0;
    if (wholeBlocks > 0 && !m_OutOfRange)
    {
        const std::uint32_t count = wholeBlocks * m_BlockSize;
        if (!m_Cache->ReadDirect(out, position, count))
        {
            // The source has already zeroed the bytes it lacked among the first count, so only the
            // tail is left to clear.
            m_OutOfRange = true;
            memset(out + count, 0, rest - count);
            return;
        }
        // The reader now stands on a block boundary without holding that block; the next access
        // acquires it.
        ReleaseBlock();
        m_Block = static_cast<int>((position + count) / m_BlockSize);
        m_BlockStart = m_BlockEnd = m_Cursor = s_NoBlock;
        out += count;
        rest -= count;
        position += count;
    }

    while (rest > 0)
    {
        const std::uint32_t count = std::min(rest, m_BlockSize);
        ReadAcrossBlocks(out, count);
        out += count;
        rest -= count;
    }
}

// Copies what the current block still holds, then takes the rest from the start of the next one.
// Only one boundary can be crossed, hence the limit of one block per call.
void CacheBlockReader::ReadAcrossBlocks(void* buffer, std::uint32_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const std::uint32_t position = GetPosition();
    if (!CheckRange(position, size))
    {
        memset(out, 0, size);
        return;
    }
    // Acquires the block if none is held, and moves on to the next block when the cursor stands
    // exactly at the end of this one.
    Seek(position);
    if (m_OutOfRange)
    {
        memset(out, 0, size);
        return;
    }

    // Align can leave the cursor beyond the block end, so the difference is kept from going
    // negative.
    const std::ptrdiff_t inBlock = std::max<std::ptrdiff_t>(m_BlockEnd - m_Cursor, 0);
    const std::uint32_t first = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(size, inBlock));
    memcpy(out, m_Cursor, first);
    if (first == size)
    {
        m_Cursor += size;
        return;
    }

    // Seeks to the end of the read, which acquires the next block and puts the cursor where it
    // belongs afterwards. For 4 bytes at 254 in 256-byte blocks, 2 come from block 0, the cursor
    // goes to 258, and the other 2 are copied from the start of block 1.
    Seek(position + size);
    const std::uint32_t second = size - first;
    if (m_OutOfRange || static_cast<std::ptrdiff_t>(second) > m_BlockEnd - m_BlockStart)
    {
        memset(out + first, 0, second);
        return;
    }
    memcpy(out + first, m_BlockStart, second);
}

void CacheBlockReader::Skip(std::uint32_t size)
{
    // A skip ending exactly at the block end stays in this block; the next read then moves on.
    if (static_cast<std::ptrdiff_t>(size) > m_BlockEnd - m_Cursor)
        Seek(GetPosition() + size);
    else
        m_Cursor += size;
}

void CacheBlockReader::Align()
{
    if (m_OutOfRange)
        return;
    // Rounds the offset within the block up to a multiple of 4: 5 becomes 8, and 8 stays 8. No
    // range check happens here, so the cursor may pass the block end until a later read or Finish
    // checks it.
    m_Cursor = m_BlockStart + ((m_Cursor - m_BlockStart + 3) & ~static_cast<std::ptrdiff_t>(3));
}

std::uint32_t CacheBlockReader::Finish()
{
    // Taken before the reset below, which discards the block number and cursor it is computed
    // from.
    const std::uint32_t position = GetPosition();
    // Catches a cursor that alignment moved past the range end with no read following it.
    if (m_Cache != nullptr)
        CheckRange(position, 0);
    ReleaseBlock();
    m_Block = -1;
    m_BlockStart = m_BlockEnd = m_Cursor = s_NoBlock;
    return position;
}
