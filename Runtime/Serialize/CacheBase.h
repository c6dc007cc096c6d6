#pragma once
// A data source cut into fixed-size blocks that are acquired and released one at a time; the
// binary transfers read and write only through it (files, memory block lists, memory streams).

#include <cstdint>
#include <string>

class CacheBase
{
public:
    virtual ~CacheBase() {}

    // Makes block `block` readable; end is where its valid data stops. False when the block's
    // bytes could not be produced (the block then reads as zero bytes and the failure is logged).
    virtual bool AcquireBlock(int block, std::uint8_t*& start, std::uint8_t*& end) = 0;
    // Makes block `block` writable, growing the source when needed; end is a full block.
    // Read-only sources hand out an empty block (start == end == null).
    virtual void AcquireBlockForWrite(int block, std::uint8_t*& start, std::uint8_t*& end) = 0;
    virtual void ReleaseBlock(int block) = 0;
    virtual bool SetLength(std::uint32_t length) = 0;
    virtual std::uint32_t GetLength() const = 0;
    // Copies bytes without going through the block cache. Bytes the source cannot produce are
    // zero and the answer is false.
    virtual bool ReadDirect(void* buffer, std::uint32_t position, std::uint32_t size) = 0;
    virtual int QueryReserved() const { return 0; }
    virtual std::uint32_t GetBlockSize() const = 0;
    // The path used in messages.
    virtual std::string GetSourcePath() const = 0;

protected:
    // Bytes of block `block` that hold data, for a source of `length` bytes (0 past the end).
    std::uint32_t ValidBytesInBlock(int block, std::uint32_t length) const
    {
        const std::uint64_t blockSize = GetBlockSize();
        const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize;
        if (block < 0 || start >= length)
            return 0;
        const std::uint64_t rest = length - start;
        return static_cast<std::uint32_t>(rest < blockSize ? rest : blockSize);
    }
};

// Copies [position, position + size) of the cache into buffer block by block. Bytes beyond the
// cache's data or of blocks that fail are zero; the answer says whether every byte was copied.
bool CopyFromCache(CacheBase& cache, void* buffer, std::uint32_t position, std::uint32_t size);
