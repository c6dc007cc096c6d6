/*
 * Answers block requests with pointers straight into the caller's blocks, refuses writes with a
 * null range, and leaves direct reads to CopyFromCache with itself as the source.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(std::uint8_t** blocks, std::uint32_t length)
    : m_Blocks(blocks), m_Length(length)
{
}

bool MemoryCacherReadBlocks::AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    const std::uint32_t validBytes = ValidBytesInBlock(block, m_Length);
    // Past the end the pointer list is not touched, since it need not have an entry there.
    if (validBytes == 0)
    {
        start = nullptr;
        end = nullptr;
        return true;
    }
    start = m_Blocks[block];
    end = start + validBytes;
    return true;
}

void MemoryCacherReadBlocks::AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end)
{
    start = nullptr;
    end = nullptr;
}

bool MemoryCacherReadBlocks::ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size)
{
    return CopyFromCache(*this, buffer, position, size);
}
