#pragma once
// Growable memory stream over one byte array owned by the caller; objects are serialized to
// memory and read back from it through this cache.

#include <vector>

#include "Runtime/Serialize/CacheBase.h"

class MemoryCacher : public CacheBase
{
public:
    enum { kBlockSize = 256 };

    // The length starts as the array's size: its bytes for reading, an empty array for writing.
    explicit MemoryCacher(std::vector<std::uint8_t>& bytes);

    bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end) override;
    void ReleaseBlock(int block) override { --m_LockCount; }
    bool SetLength(std::uint32_t length) override;
    std::uint32_t GetLength() const override { return m_Length; }
    bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) override;
    std::uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourcePath() const override { return "MemoryStream"; }

    int GetLockCount() const { return m_LockCount; }

private:
    std::vector<std::uint8_t>* m_Bytes;
    std::uint32_t m_Length;
    int m_LockCount;
};
