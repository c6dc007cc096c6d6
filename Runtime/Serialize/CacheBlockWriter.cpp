/*
 * Carries out the block switches behind a sequential write: one block is held at a time, and a
 * write that reaches its end releases it and acquires the next. Start must come first, because it
 * supplies the cache and the block size that Seek divides by. Finish ends the run by handing the
 * cache its final length. A refused block sets the failed flag, which Start clears and Finish
 * reports.
 */
#include "Runtime/Serialize/CacheBlockWriter.h"

#include <algorithm>

#include "Runtime/Serialize/CacheBase.h"

namespace
{
// With start, cursor and end all on this byte the room left is zero, so Write turns to WriteSlow
// and the pointer differences stay defined.
std::uint8_t s_NoBlock[1] = {0};
}

CacheBlockWriter::CacheBlockWriter()
    : m_Cursor(s_NoBlock), m_BlockStart(s_NoBlock), m_BlockEnd(s_NoBlock), m_Block(-1), m_Cache(nullptr),
      m_BlockSize(0), m_Failed(false)
{
}

CacheBlockWriter::~CacheBlockWriter()
{
    if (m_Block != -1 && m_Cache != nullptr)
        m_Cache->ReleaseBlock(m_Block);
}

void CacheBlockWriter::Start(CacheBase& cache)
{
    if (m_Block != -1 && m_Cache != nullptr)
        m_Cache->ReleaseBlock(m_Block);
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_Block = -1;
    m_Failed = false;
    Seek(0);
}

void CacheBlockWriter::Seek(std::uint32_t position)
{
    if (m_Block != -1)
        m_Cache->ReleaseBlock(m_Block);
    m_Block = static_cast<int>(position / m_BlockSize);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    m_Cache->AcquireBlockForWrite(m_Block, start, end);
    if (start == nullptr)
    {
        m_Failed = true;
        start = end = s_NoBlock;
    }
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = m_Failed ? start : start + position % m_BlockSize;
}

std::uint32_t CacheBlockWriter::GetPosition() const
{
    return static_cast<std::uint32_t>(m_Cursor - m_BlockStart) + static_cast<std::uint32_t>(m_Block) * m_BlockSize;
}

void CacheBlockWriter::WriteSlow(const void* buffer, std::uint32_t size)
{
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    while (size > 0 && !m_Failed)
    {
        const std::uint32_t count = std::min(size, m_BlockSize);
        WriteAcrossBlocks(in, count);
        in += count;
        size -= count;
    }
}

void CacheBlockWriter::WriteAcrossBlocks(const void* buffer, std::uint32_t size)
{
    if (m_Failed)
        return;
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    const std::uint32_t position = GetPosition();
    const std::uint32_t first = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(size, m_BlockEnd - m_Cursor));
    memcpy(m_Cursor, in, first);
    // With 10 bytes left, a 25-byte write puts 10 here and 15 at the start of the next block. A
    // write that exactly fills the block also moves on, so the cursor does not rest on the end.
    if (first < size || m_Cursor + first == m_BlockEnd)
    {
        Seek(position + size);
        const std::uint32_t second = size - first;
        if (!m_Failed && second > 0)
            memcpy(m_BlockStart, in + first, second);
    }
    else
    {
        m_Cursor += first;
    }
}

void CacheBlockWriter::Align()
{
    static const std::uint8_t kZeros[4] = {0, 0, 0, 0};
    // An offset of 5 gives (4 - 1) % 4 = 3 zero bytes; the outer modulo turns 4 into 0 for an
    // offset already aligned.
    const std::uint32_t padding = (4 - static_cast<std::uint32_t>(m_Cursor - m_BlockStart) % 4) % 4;
    Write(kZeros, padding);
}

bool CacheBlockWriter::Finish()
{
    if (m_Cache == nullptr)
        return false;
    // Taken before m_Block is reset, since GetPosition multiplies by it.
    const std::uint32_t position = GetPosition();
    if (m_Block != -1)
        m_Cache->ReleaseBlock(m_Block);
    m_Block = -1;
    const bool lengthSet = m_Cache->SetLength(position);
    m_BlockStart = m_BlockEnd = m_Cursor = s_NoBlock;
    return lengthSet && !m_Failed;
}
