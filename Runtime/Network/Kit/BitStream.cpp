/*
 * Stores bits in one byte buffer with separate write and read offsets, both counted in bits.
 * Writes first go through Reserve, which moves the data from the inline array or a borrowed buffer
 * to the heap when needed. Byte runs are copied directly when the offset is on a byte boundary and
 * otherwise split over two neighbouring bytes; scalars, partial bytes and compressed integers
 * build on that. The writers OR into a partly filled byte, so they rely on its unused low bits
 * being zero.
 */
#include "Runtime/Network/Kit/BitStream.h"

#include <cstdlib>
#include <new>

namespace
{
// Beyond this many bits a stream grows by this much at a time instead of doubling.
const std::size_t kDoublingLimitBits = 1048576;

// Keeps the top count bits of a byte: for 3, 0xFF00 >> 3 is 0x1FE0, whose low byte is 0xE0.
std::uint8_t HighBitsMask(std::size_t count)
{
    return static_cast<std::uint8_t>(0xFF00u >> count);
}
}

BitStream::BitStream()
    : m_Data(m_Inline), m_BitsUsed(0), m_BitsAllocated(kInlineBytes * 8), m_ReadOffset(0), m_OwnsData(false),
      m_ReadOnly(false)
{
}

BitStream::BitStream(const std::uint8_t* data, std::size_t lengthInBytes, bool copyData)
    : BitStream()
{
    if (!copyData)
    {
        m_Data = const_cast<std::uint8_t*>(data);
        m_BitsAllocated = lengthInBytes * 8;
        m_ReadOnly = true;
    }
    else
    {
        // m_BitsUsed is still zero here, so Reserve has no old contents to carry over.
        Reserve(lengthInBytes * 8);
        if (lengthInBytes != 0)
            std::memcpy(m_Data, data, lengthInBytes);
    }
    m_BitsUsed = lengthInBytes * 8;
}

BitStream::~BitStream()
{
    if (m_OwnsData)
        std::free(m_Data);
}

void BitStream::Reset()
{
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::Reserve(std::size_t totalBits)
{
    // A borrowed buffer goes on even when it is large enough, so it is copied before the first
    // write and the caller's bytes stay unchanged.
    if (totalBits <= m_BitsAllocated && !m_ReadOnly)
        return;
    // Asking for 2049 bits, one more than the inline array holds, gives 4098, rounded up to 513
    // bytes. From 524289 bits on, the fixed step is added instead.
    std::size_t newBits = totalBits * 2 <= kDoublingLimitBits ? totalBits * 2 : totalBits + kDoublingLimitBits;
    if (newBits < kInlineBytes * 8)
        newBits = kInlineBytes * 8;
    const std::size_t newBytes = (newBits + 7) / 8;
    std::uint8_t* grown;
    if (m_OwnsData)
        grown = static_cast<std::uint8_t*>(std::realloc(m_Data, newBytes));
    else
    {
        grown = static_cast<std::uint8_t*>(std::malloc(newBytes));
        if (grown != nullptr && m_BitsUsed != 0)
            std::memcpy(grown, m_Data, (m_BitsUsed + 7) / 8);
    }
    // Checked before any member changes, so after the exception the stream still has its old
    // buffer.
    if (grown == nullptr)
        throw std::bad_alloc();
    m_Data = grown;
    m_OwnsData = true;
    m_ReadOnly = false;
    m_BitsAllocated = newBytes * 8;
}

void BitStream::SetWriteOffset(std::size_t bits)
{
    Reserve(bits);
    m_BitsUsed = bits;
    // Keeps the read offset within the written bits; otherwise the unsigned count of unread bits
    // would wrap round.
    if (m_ReadOffset > bits)
        m_ReadOffset = bits;
}

void BitStream::WriteBit(bool bit)
{
    Reserve(m_BitsUsed + 1);
    const std::size_t index = m_BitsUsed / 8;
    const std::size_t offset = m_BitsUsed % 8;
    // The first bit assigns the whole byte, which clears what an earlier use of the buffer left
    // there; later bits can then be ORed in.
    if (offset == 0)
        m_Data[index] = bit ? 0x80 : 0;
    else if (bit)
        m_Data[index] |= static_cast<std::uint8_t>(0x80u >> offset);
    ++m_BitsUsed;
}

bool BitStream::ReadBit(bool* bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    *bit = (m_Data[m_ReadOffset / 8] & (0x80u >> (m_ReadOffset % 8))) != 0;
    ++m_ReadOffset;
    return true;
}

void BitStream::WriteByteRun(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    Reserve(m_BitsUsed + count * 8);
    const std::size_t index = m_BitsUsed / 8;
    const std::size_t offset = m_BitsUsed % 8;
    if (offset == 0)
        std::memcpy(m_Data + index, bytes, count);
    else
    {
        std::uint8_t* out = m_Data + index;
        for (std::size_t i = 0; i < count; ++i)
        {
            // At offset 3 a byte 0xFF adds 0x1F to the current byte and starts the next with 0xE0.
            // Assigning the next byte also zeroes its unused bits.
            out[i] |= static_cast<std::uint8_t>(bytes[i] >> offset);
            out[i + 1] = static_cast<std::uint8_t>(bytes[i] << (8 - offset));
        }
    }
    m_BitsUsed += count * 8;
}

bool BitStream::ReadByteRun(std::uint8_t* bytes, std::size_t count)
{
    if (count * 8 > GetNumberOfUnreadBits())
        return false;
    const std::size_t index = m_ReadOffset / 8;
    const std::size_t offset = m_ReadOffset % 8;
    if (offset == 0)
    {
        if (count != 0)
            std::memcpy(bytes, m_Data + index, count);
    }
    else
    {
        const std::uint8_t* in = m_Data + index;
        // in[i + 1] stays within the written bits, because an unaligned run always ends inside
        // that byte.
        for (std::size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<std::uint8_t>((in[i] << offset) | (in[i + 1] >> (8 - offset)));
    }
    m_ReadOffset += count * 8;
    return true;
}

void BitStream::WriteBits(const std::uint8_t* source, std::size_t bitCount, bool rightAligned)
{
    const std::size_t whole = bitCount / 8;
    const std::size_t rest = bitCount % 8;
    WriteByteRun(source, whole);
    if (rest == 0)
        return;
    // The partial byte is brought to the high end first: the five right-aligned bits 0x16 become
    // 0xB0. The mask then drops source bits beyond the count.
    std::uint8_t last = source[whole];
    if (rightAligned)
        last = static_cast<std::uint8_t>(last << (8 - rest));
    last &= HighBitsMask(rest);
    Reserve(m_BitsUsed + rest);
    const std::size_t index = m_BitsUsed / 8;
    const std::size_t offset = m_BitsUsed % 8;
    if (offset == 0)
        m_Data[index] = last;
    else
    {
        m_Data[index] |= static_cast<std::uint8_t>(last >> offset);
        // The next byte is touched only when the bits cross the boundary: 4 bits at offset 6 put
        // two in each byte, while 2 bits just fill the first.
        if (offset + rest > 8)
            m_Data[index + 1] = static_cast<std::uint8_t>(last << (8 - offset));
    }
    m_BitsUsed += rest;
}

bool BitStream::ReadBits(std::uint8_t* destination, std::size_t bitCount, bool rightAligned)
{
    // The full count is checked up front, so a failed read moves nothing and the inner ReadByteRun
    // cannot fail.
    if (bitCount > GetNumberOfUnreadBits())
        return false;
    const std::size_t whole = bitCount / 8;
    const std::size_t rest = bitCount % 8;
    ReadByteRun(destination, whole);
    if (rest == 0)
        return true;
    const std::size_t index = m_ReadOffset / 8;
    const std::size_t offset = m_ReadOffset % 8;
    std::uint8_t value = static_cast<std::uint8_t>(m_Data[index] << offset);
    if (offset + rest > 8)
        value |= static_cast<std::uint8_t>(m_Data[index + 1] >> (8 - offset));
    value &= HighBitsMask(rest);
    destination[whole] = rightAligned ? static_cast<std::uint8_t>(value >> (8 - rest)) : value;
    m_ReadOffset += rest;
    return true;
}

// Goes from the lowest byte up, writing a 1 for each dropped byte and a 0 before the remaining
// ones. The top byte shrinks to four bits when its high nibble is the filler. Unsigned 16-bit
// 0x0500 takes six bits, 1 1 0101, while 0x0001 takes 17: a 0 and both bytes.
void BitStream::WriteCompressedBytes(const std::uint8_t* bigEndian, std::size_t size, bool isUnsigned)
{
    const std::uint8_t dropped = isUnsigned ? 0x00 : 0xFF;
    for (std::size_t k = size - 1; k >= 1; --k)
    {
        if (bigEndian[k] == dropped)
        {
            Write1();
            continue;
        }
        Write0();
        WriteByteRun(bigEndian, k + 1);
        return;
    }
    const std::uint8_t highNibble = isUnsigned ? 0x00 : 0xF0;
    if ((bigEndian[0] & 0xF0) == highNibble)
    {
        Write1();
        std::uint8_t low = static_cast<std::uint8_t>(bigEndian[0] & 0x0F);
        WriteBits(&low, 4, true);
    }
    else
    {
        Write0();
        WriteByteRun(bigEndian, 1);
    }
}

// Mirrors WriteCompressedBytes, so size and signedness must match those used for writing. When the
// data runs out part way, the flag bits already read stay consumed.
bool BitStream::ReadCompressedBytes(std::uint8_t* bigEndian, std::size_t size, bool isUnsigned)
{
    const std::uint8_t dropped = isUnsigned ? 0x00 : 0xFF;
    for (std::size_t k = size - 1; k >= 1; --k)
    {
        bool bit;
        if (!ReadBit(&bit))
            return false;
        if (bit)
        {
            bigEndian[k] = dropped;
            continue;
        }
        return ReadByteRun(bigEndian, k + 1);
    }
    bool nibble;
    if (!ReadBit(&nibble))
        return false;
    if (!nibble)
        return ReadByteRun(bigEndian, 1);
    std::uint8_t low = 0;
    if (!ReadBits(&low, 4, true))
        return false;
    bigEndian[0] = static_cast<std::uint8_t>((isUnsigned ? 0x00 : 0xF0) | low);
    return true;
}

void BitStream::WriteBytes(const void* data, std::size_t count)
{
    WriteByteRun(static_cast<const std::uint8_t*>(data), count);
}

bool BitStream::ReadBytes(void* data, std::size_t count)
{
    return ReadByteRun(static_cast<std::uint8_t*>(data), count);
}

void BitStream::WriteAlignedBytes(const void* data, std::size_t count)
{
    AlignWriteToByteBoundary();
    WriteByteRun(static_cast<const std::uint8_t*>(data), count);
}

bool BitStream::ReadAlignedBytes(void* data, std::size_t count)
{
    // The skip to the boundary remains even if the read then fails.
    AlignReadToByteBoundary();
    return ReadByteRun(static_cast<std::uint8_t*>(data), count);
}

void BitStream::PadWithZeroToByteLength(std::size_t bytes)
{
    AlignWriteToByteBoundary();
    // The length is a whole number of bytes after the alignment, so the fill starts on a fresh
    // byte. A stream already long enough is aligned but not cut.
    const std::size_t have = m_BitsUsed / 8;
    if (have >= bytes)
        return;
    Reserve(bytes * 8);
    std::memset(m_Data + have, 0, bytes - have);
    m_BitsUsed = bytes * 8;
}

bool BitStream::WriteStream(BitStream& other, std::size_t bitCount)
{
    if (bitCount > other.GetNumberOfUnreadBits())
        return false;
    std::uint8_t chunk[256];
    while (bitCount != 0)
    {
        // Pieces are 2048 bits, so only the last can end in a partial byte. Both calls use left
        // alignment, which keeps that byte's bits in the same place.
        const std::size_t take = bitCount < sizeof(chunk) * 8 ? bitCount : sizeof(chunk) * 8;
        other.ReadBits(chunk, take, false);
        WriteBits(chunk, take, false);
        bitCount -= take;
    }
    return true;
}

void BitStream::AlignWriteToByteBoundary()
{
    const std::size_t rest = m_BitsUsed % 8;
    if (rest != 0)
        m_BitsUsed += 8 - rest;  // the pad bits are already zero
}

void BitStream::AlignReadToByteBoundary()
{
    const std::size_t rest = m_ReadOffset % 8;
    // Stops at the end of the written bits if the boundary lies beyond it: with 13 bits written, a
    // read offset of 10 moves to 13, not 16.
    if (rest != 0)
        m_ReadOffset = m_ReadOffset + 8 - rest <= m_BitsUsed ? m_ReadOffset + 8 - rest : m_BitsUsed;
}

bool BitStream::IgnoreBits(std::size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += bits;
    return true;
}
