/*
 * Backs the kit's stream with one block of memory, appending at the write position and reading
 * from the read position up to it. A block handed in can only be read, while an owned one grows as
 * stores need room. A refused read or store moves no position and sets the failure flag.
 */
#include "Runtime/Dynamics/MemoryStream.h"

#include <cstdlib>
#include <cstring>

MemoryStream::MemoryStream(const std::uint8_t* data, std::uint32_t size)
    : m_OwnsBuffer(data == nullptr),
      m_Failed(false),
      m_ReadPosition(0),
      m_WritePosition(data != nullptr ? size : 0),
      m_Capacity(size),
      m_Buffer(data != nullptr ? const_cast<std::uint8_t*>(data) : static_cast<std::uint8_t*>(std::malloc(size)))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer)
        std::free(m_Buffer);
}

void MemoryStream::ReadBuffer(void* destination, std::uint32_t size)
{
    // Bounded by what was written: the growth room past it holds nothing a reader may trust.
    if (size > m_WritePosition - m_ReadPosition)
    {
        m_Failed = true;
        return;
    }
    std::memcpy(destination, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
}

PhysicsKit::Stream& MemoryStream::StoreBuffer(const void* source, std::uint32_t size)
{
    if (!m_OwnsBuffer)
    {
        m_Failed = true;
        return *this;
    }
    if (std::uint64_t(m_WritePosition) + size >= m_Capacity)
    {
        // Small stores add 4096 bytes, larger ones twice their size: 100 bytes add 4096 and 5000
        // add 10000, so the pending store fits.
        const std::uint32_t increment = size <= 4096 ? 4096 : 2 * size;
        std::uint8_t* grown = static_cast<std::uint8_t*>(std::malloc(std::size_t(m_Capacity) + increment));
        if (m_WritePosition != 0)
            std::memcpy(grown, m_Buffer, m_WritePosition);
        std::free(m_Buffer);
        m_Buffer = grown;
        m_Capacity += increment;
    }
    if (size != 0)
        std::memcpy(m_Buffer + m_WritePosition, source, size);
    m_WritePosition += size;
    return *this;
}

void MemoryStream::Rewind()
{
    m_ReadPosition = 0;
    m_Failed = false;
}
