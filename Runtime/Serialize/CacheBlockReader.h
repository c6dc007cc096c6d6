#pragma once
// Walks one object's byte range of a CacheBase with a cursor inside the current block: values
// inside the block are copied directly, block ends take a slow path, and anything outside the
// range reads as zero bytes with one "corrupted" message naming the source.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheBase;

class CacheBlockReader
{
public:
    CacheBlockReader();
    ~CacheBlockReader();
    CacheBlockReader(const CacheBlockReader&) = delete;
    CacheBlockReader& operator=(const CacheBlockReader&) = delete;

    // Confines the reader to [position, position + size) of the cache and moves to position. The
    // cache's length is taken here and holds until the next Start: nothing writes a source while
    // it is read.
    void Start(CacheBase& cache, std::uint32_t position, std::uint32_t size);
    void Seek(std::uint32_t position);
    void Read(void* buffer, std::uint32_t size);
    // The next size bytes when they all lie inside the current block (the cursor then moves past
    // them), else null with nothing read: lets a caller copy straight from the block into storage
    // it sizes by the copy itself.
    const std::uint8_t* ReadInPlace(std::uint32_t size);
    // A read of at most one block that may cross one block end.
    void ReadAcrossBlocks(void* buffer, std::uint32_t size);
    void Skip(std::uint32_t size);
    void Align();
    std::uint32_t GetPosition() const;
    // Checks the final position, releases the block; answers the final position.
    std::uint32_t Finish();

    // Marks the reader out of range (logging the "corrupted" message) unless
    // [position, position + size) lies inside both the cache and the range; answers whether the
    // reader is still in range. Readers of counts use it to refuse sizes the range cannot hold.
    bool CheckRange(std::uint32_t position, std::uint64_t size);
    bool IsOutOfRange() const { return m_OutOfRange; }
    // Whether the next size bytes lie in the part of the current block inside the range, so that
    // a read of them needs no range check.
    bool HasInBlock(std::uint64_t size) const
    {
        const std::ptrdiff_t left = m_BlockEnd - m_Cursor;
        return !m_OutOfRange && left >= 0 && size <= static_cast<std::uint64_t>(left);
    }
    // A probing read expects that it may run out of data and handles that itself: leaving the
    // range marks the reader as usual but logs nothing. Off by default; kept across Start.
    void SetProbing(bool probing) { m_Probing = probing; }
    bool IsProbing() const { return m_Probing; }
    std::uint32_t GetRangeEnd() const { return m_RangeEnd; }
    CacheBase* GetCache() const { return m_Cache; }

private:
    void ReadSlow(void* buffer, std::uint32_t size);
    void AcquireBlock(int block);
    void ReleaseBlock();
    void MarkOutOfRange();

    std::uint8_t* m_Cursor;
    std::uint8_t* m_BlockStart;
    std::uint8_t* m_BlockEnd;
    CacheBase* m_Cache;
    std::uint64_t m_CacheLength;
    int m_Block;
    std::uint32_t m_BlockSize;
    std::uint32_t m_RangeStart;
    std::uint32_t m_RangeEnd;
    bool m_OutOfRange;
    bool m_Probing;
    // False while the reader stands on a block boundary it has not acquired (after reading whole
    // blocks directly from the source).
    bool m_HoldsBlock;
};

inline void CacheBlockReader::Read(void* buffer, std::uint32_t size)
{
    if (static_cast<std::ptrdiff_t>(size) <= m_BlockEnd - m_Cursor)
    {
        memcpy(buffer, m_Cursor, size);
        m_Cursor += size;
    }
    else
    {
        ReadSlow(buffer, size);
    }
}

inline const std::uint8_t* CacheBlockReader::ReadInPlace(std::uint32_t size)
{
    if (static_cast<std::ptrdiff_t>(size) > m_BlockEnd - m_Cursor)
        return nullptr;
    const std::uint8_t* bytes = m_Cursor;
    m_Cursor += size;
    return bytes;
}
