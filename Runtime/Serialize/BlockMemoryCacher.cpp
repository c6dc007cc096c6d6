/*
 * Keeps a byte stream in separately allocated 256-byte blocks. Acquiring a block for writing grows
 * the list on demand, and SetLength then fixes how many bytes count as data. AcquireBlock exposes
 * only those bytes, while ReadDirect copies straight from the blocks without locking. Both acquire
 * methods raise the lock count, which ReleaseBlock lowers again.
 */
#include "Runtime/Serialize/BlockMemoryCacher.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/BaseAllocator.h"

namespace
{
const size_t kReservedBlockPointers = 256;
}

BlockMemoryCacher::BlockMemoryCacher(BaseAllocator& allocator)
    : m_Length(0), m_LockCount(0), m_Allocator(&allocator)
{
    m_Blocks.reserve(kReservedBlockPointers);
}

BlockMemoryCacher::~BlockMemoryCacher()
{
    ResizeBlocks(0);
}

// Frees blocks from the back or appends new ones until exactly count remain. Growth moves only the
// list of pointers, so block addresses handed out earlier stay valid; shrinking invalidates the
// addresses of the blocks it drops.
void BlockMemoryCacher::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        m_Allocator->Deallocate(m_Blocks.back());
        m_Blocks.pop_back();
    }
    // At least doubling keeps repeated growth by one block cheap: needing 257 entries with room
    // for 256 reserves 512.
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<std::uint8_t*>(m_Allocator->Allocate(kBlockSize)));
}

bool BlockMemoryCacher::AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    // Counted even when the block turns out to hold no data, so the caller must release it in that
    // case too.
    ++m_LockCount;
    const std::uint32_t validBytes = ValidBytesInBlock(block, m_Length);
    if (validBytes == 0 || static_cast<size_t>(block) >= m_Blocks.size())
    {
        start = nullptr;
        end = nullptr;
        return true;
    }
    start = m_Blocks[block];
    end = start + validBytes;
    return true;
}

// Leaves m_Length alone: the written bytes become visible to AcquireBlock only once SetLength
// covers them.
void BlockMemoryCacher::AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    ++m_LockCount;
    if (m_Blocks.size() < static_cast<size_t>(block) + 1)
        ResizeBlocks(static_cast<size_t>(block) + 1);
    start = m_Blocks[block];
    end = start + kBlockSize;
}

bool BlockMemoryCacher::SetLength(std::uint32_t length)
{
    m_Length = length;
    // One block more than the full ones: 255 bytes keep 1 block, 256 keep 2, and length 0 still
    // keeps 1.
    ResizeBlocks(length / kBlockSize + 1);
    return true;
}

bool BlockMemoryCacher::ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const std::uint64_t available = static_cast<std::uint64_t>(m_Blocks.size()) * kBlockSize;
    std::uint64_t current = position;
    const std::uint64_t endPosition = static_cast<std::uint64_t>(position) + size;
    while (current < endPosition && current < available)
    {
        const size_t block = static_cast<size_t>(current / kBlockSize);
        const std::uint64_t offset = current % kBlockSize;
        // Stops at the block end or the request end, whichever is nearer: position 250 with size
        // 20 copies 6 bytes from block 0, then 14 from block 1.
        const std::uint64_t count = std::min<std::uint64_t>(kBlockSize - offset, endPosition - current);
        memcpy(out + (current - position), m_Blocks[block] + offset, count);
        current += count;
    }
    if (current < endPosition)
    {
        memset(out + (current - position), 0, endPosition - current);
        return false;
    }
    return true;
}
