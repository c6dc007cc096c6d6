/*
 * Implements the CacheBase interface over a list of heap blocks that the object owns, which is why
 * it cannot be copied. The number of allocated blocks and the length in bytes are tracked
 * separately, since writing adds blocks before SetLength states how much of them is data.
 */
#pragma once
// Growable memory stream of 256-byte blocks taken from an engine allocator; objects are written
// to it and read back from it when they are cloned.

#include <vector>

#include "Runtime/Serialize/CacheBase.h"

class BaseAllocator;

class BlockMemoryCacher : public CacheBase
{
public:
    enum { kBlockSize = 256 };

    explicit BlockMemoryCacher(BaseAllocator& allocator);
    ~BlockMemoryCacher() override;
    BlockMemoryCacher(const BlockMemoryCacher&) = delete;
    BlockMemoryCacher& operator=(const BlockMemoryCacher&) = delete;

    bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void ReleaseBlock(int block) override { --m_LockCount; }
    bool SetLength(std::uint32_t length) override;
    std::uint32_t GetLength() const override { return m_Length; }
    bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) override;
    std::uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourcePath() const override { return "MemoryStream"; }

    size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);

    // Bytes that count as data; changed by SetLength alone.
    std::uint32_t m_Length;
    // Acquires minus releases, for reading and writing together; 0 when they are balanced.
    int m_LockCount;
    // Not owned, and must outlive this object, whose destructor returns the blocks to it.
    BaseAllocator* m_Allocator;
    std::vector<std::uint8_t*> m_Blocks;
};
