#pragma once
// Read-only block cache over a file already in memory as a list of 100 KB blocks (a downloaded
// data stream, say); the blocks belong to the caller.

#include "Runtime/Serialize/CacheBase.h"

class MemoryCacherReadBlocks : public CacheBase
{
public:
    enum { kBlockSize = 102400 };

    // blocks holds at least (length + kBlockSize - 1) / kBlockSize pointers.
    MemoryCacherReadBlocks(std::uint8_t** blocks, std::uint32_t length);

    bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void ReleaseBlock(int block) override {}
    bool SetLength(std::uint32_t length) override { return false; }
    std::uint32_t GetLength() const override { return m_Length; }
    bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) override;
    std::uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourcePath() const override { return "none"; }

private:
    std::uint8_t** m_Blocks;
    std::uint32_t m_Length;
};
