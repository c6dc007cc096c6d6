#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cstdlib>
#include <cstring>

namespace
{
// The free-list link lives in the first bytes of a free block. Blocks keep their exact size, so a
// block may sit at an address not aligned for a pointer: the link is copied, never dereferenced.
inline void* ReadLink(const void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void WriteLink(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}
} // namespace

MemoryPool::MemoryPool(bool threadCheck, const char* name, std::uint32_t blockSize, std::uint32_t bubbleSize)
    : m_BlockSize(blockSize < kMinBlockSize ? static_cast<std::uint32_t>(kMinBlockSize) : blockSize)
    , m_BlocksPerBubble(0)
    , m_BubbleSize(bubbleSize)
    , m_FreeList(nullptr)
{
    m_BlocksPerBubble = m_BubbleSize / m_BlockSize;
    AddBubble();
}

MemoryPool::~MemoryPool()
{
    DeallocateAll();
}

void* MemoryPool::Allocate(std::uint32_t size)
{
    if (size > m_BlockSize)
    {
        DebugStringToFile("requested larger amount than block size!", 0, VEMTA_FILE_IDENTIFIER, 121, kLogModeError);
        return nullptr;
    }
    if (m_FreeList == nullptr)
        AddBubble();
    void* block = m_FreeList;
    if (block != nullptr)
        m_FreeList = ReadLink(block);
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    WriteLink(block, m_FreeList);
    m_FreeList = block;
}

void MemoryPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        std::free(bubble);
    m_Bubbles.clear();
    m_FreeList = nullptr;
}

void MemoryPool::AddBubble()
{
    // A bubble too small for one block would add nothing to the free list.
    if (m_BlocksPerBubble == 0)
    {
        ErrorString("memory pool bubble is smaller than one block!");
        return;
    }
    char* bubble = static_cast<char*>(std::malloc(m_BubbleSize));
    if (bubble == nullptr)
    {
        DebugStringToFile("out of memory!", 0, VEMTA_FILE_IDENTIFIER, 102, kLogModeError);
        return;
    }
    m_Bubbles.push_back(bubble);

    char* last = bubble + static_cast<size_t>(m_BlocksPerBubble - 1) * m_BlockSize;
    for (char* block = bubble; block < last; block += m_BlockSize)
        WriteLink(block, block + m_BlockSize);
    WriteLink(last, m_FreeList);
    m_FreeList = bubble;
}
