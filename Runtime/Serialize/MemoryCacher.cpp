/*
 * Hands out ranges that point straight into the caller's vector. While writing, the vector grows
 * by whole 256-byte blocks, so it can be longer than the data until SetLength trims it to the
 * final length. Growth may move the storage, which ends the ranges handed out before; the lock
 * count does not prevent that.
 */
#include "Runtime/Serialize/MemoryCacher.h"

#include <algorithm>
#include <cstring>

MemoryCacher::MemoryCacher(std::vector<std::uint8_t>& bytes)
    : m_Bytes(&bytes), m_Length(static_cast<std::uint32_t>(bytes.size())), m_LockCount(0)
{
}

bool MemoryCacher::AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    ++m_LockCount;
    const std::uint64_t size = m_Bytes->size();
    // Clamped so that a block past the end yields an empty range: with 300 bytes, block 2 would
    // start at 512 and is moved to 300.
    const std::uint64_t offset = std::min<std::uint64_t>(static_cast<std::uint64_t>(block) * kBlockSize, size);
    const std::uint64_t validBytes = std::min<std::uint64_t>(ValidBytesInBlock(block, m_Length), size - offset);
    start = m_Bytes->data() + offset;
    end = start + validBytes;
    return true;
}

void MemoryCacher::AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    ++m_LockCount;
    const size_t needed = (static_cast<size_t>(block) + 1) * kBlockSize;
    if (m_Bytes->size() < needed)
        m_Bytes->resize(needed);
    start = m_Bytes->data() + static_cast<size_t>(block) * kBlockSize;
    end = start + kBlockSize;
}

bool MemoryCacher::SetLength(std::uint32_t length)
{
    m_Length = length;
    m_Bytes->resize(length);
    return true;
}

bool MemoryCacher::ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size)
{
    const std::uint64_t available = m_Bytes->size();
    const std::uint64_t start = std::min<std::uint64_t>(position, available);
    const std::uint64_t count = std::min<std::uint64_t>(size, available - start);
    if (count > 0)
        memcpy(buffer, m_Bytes->data() + start, count);
    if (count < size)
    {
        memset(static_cast<std::uint8_t*>(buffer) + count, 0, size - count);
        return false;
    }
    return true;
}
