#pragma once
// Writes sequentially into a growable CacheBase with a cursor inside the current block; only
// writes that reach a block end take the slow path.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheBase;

class CacheBlockWriter
{
public:
    CacheBlockWriter();
    ~CacheBlockWriter();
    CacheBlockWriter(const CacheBlockWriter&) = delete;
    CacheBlockWriter& operator=(const CacheBlockWriter&) = delete;

    void Start(CacheBase& cache);
    void Seek(std::uint32_t position);
    void Write(const void* buffer, std::uint32_t size);
    // A write of at most one block that may cross one block end.
    void WriteAcrossBlocks(const void* buffer, std::uint32_t size);
    // Writes zero bytes up to the next multiple of 4.
    void Align();
    std::uint32_t GetPosition() const;
    // Releases the block and sets the cache's length to the final position; false when the cache
    // refused a block or the length.
    bool Finish();

private:
    void WriteSlow(const void* buffer, std::uint32_t size);

    std::uint8_t* m_Cursor;
    std::uint8_t* m_BlockStart;
    std::uint8_t* m_BlockEnd;
    int m_Block;
    CacheBase* m_Cache;
    std::uint32_t m_BlockSize;
    // Set when the cache handed out no writable block (a read-only source); writes are dropped.
    bool m_Failed;
};

inline void CacheBlockWriter::Write(const void* buffer, std::uint32_t size)
{
    if (static_cast<std::ptrdiff_t>(size) < m_BlockEnd - m_Cursor)
    {
        memcpy(m_Cursor, buffer, size);
        m_Cursor += size;
    }
    else
    {
        WriteSlow(buffer, size);
    }
}
