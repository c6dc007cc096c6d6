#pragma once
// Fixed-size blocks served from large heap chunks (bubbles) through a free list, for containers
// and records that allocate and free many small nodes. Memory returns to the heap only all at once.

#include <cstddef>
#include <cstdint>
#include <vector>

class MemoryPool
{
public:
    // A free block keeps the link to the next free block in its first bytes, so a block is at
    // least pointer-sized; larger sizes are kept as given (never rounded).
    enum { kMinBlockSize = sizeof(void*) };

    // name and threadCheck are accepted for the callers' benefit and not stored.
    MemoryPool(bool threadCheck, const char* name, std::uint32_t blockSize, std::uint32_t bubbleSize);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Null (and a logged error) when size exceeds the block size or the heap refuses a bubble.
    void* Allocate(std::uint32_t size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }
    void Deallocate(void* block);
    void DeallocateAll();

    std::uint32_t GetBlockSize() const { return m_BlockSize; }
    std::uint32_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    std::uint32_t GetBubbleSize() const { return m_BubbleSize; }
    size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    void AddBubble();

    std::uint32_t m_BlockSize;
    std::uint32_t m_BlocksPerBubble;
    std::vector<void*> m_Bubbles;
    std::uint32_t m_BubbleSize;
    void* m_FreeList;
};
