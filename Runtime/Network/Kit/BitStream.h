#pragma once
// BitStream: a growable run of bits written and read in order, the form of every kit and engine
// message. Bit n is bit (7 - n % 8) of byte n / 8; fixed-width scalars travel big-endian; reads
// never pass the written bits and report failure instead.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class BitStream
{
public:
    BitStream();
    // Wraps received bytes (length * 8 bits); copies them unless copyData is false, in which case
    // the bytes must outlive the stream and the stream must not be written.
    BitStream(const std::uint8_t* data, std::size_t lengthInBytes, bool copyData);
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;

    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    void ResetWritePointer() { m_BitsUsed = 0; }

    // Single bits and bit runs taken from memory (whole bytes first, each most significant bit
    // first; a final partial byte from its low bits when right-aligned, else its high bits).
    void WriteBit(bool bit);
    bool ReadBit(bool* bit);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBits(const std::uint8_t* source, std::size_t bitCount, bool rightAligned = true);
    bool ReadBits(std::uint8_t* destination, std::size_t bitCount, bool rightAligned = true);

    // Fixed-width scalars: their bytes big-endian; booleans are one bit.
    template <class T>
    void Write(T value);
    template <class T>
    bool Read(T* value);

    // Compressed integers: dropped low-order zero bytes (0xFF bytes when signed).
    template <class T>
    void WriteCompressed(T value);
    template <class T>
    bool ReadCompressed(T* value);

    void WriteBytes(const void* data, std::size_t count);
    bool ReadBytes(void* data, std::size_t count);
    void WriteAlignedBytes(const void* data, std::size_t count);
    bool ReadAlignedBytes(void* data, std::size_t count);
    void PadWithZeroToByteLength(std::size_t bytes);
    // Copies bitCount bits from the other stream's read position, advancing it; false (nothing
    // copied) when the other stream holds fewer unread bits.
    bool WriteStream(BitStream& other, std::size_t bitCount);

    void AlignWriteToByteBoundary();
    void AlignReadToByteBoundary();
    bool IgnoreBits(std::size_t bits);
    bool IgnoreBytes(std::size_t bytes) { return IgnoreBits(bytes * 8); }

    std::size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    std::size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    std::size_t GetReadOffset() const { return m_ReadOffset; }
    void SetReadOffset(std::size_t bits) { m_ReadOffset = bits <= m_BitsUsed ? bits : m_BitsUsed; }
    std::size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }
    const std::uint8_t* GetData() const { return m_Data; }
    std::uint8_t* GetWritableData() { return m_Data; }
    // Sets the written length (after bytes were placed with GetWritableData and AddBitsAndReallocate).
    void SetWriteOffset(std::size_t bits);
    void AddBitsAndReallocate(std::size_t bits) { Reserve(m_BitsUsed + bits); }

private:
    enum { kInlineBytes = 256 };
    void Reserve(std::size_t totalBits);
    void WriteByteRun(const std::uint8_t* bytes, std::size_t count);
    bool ReadByteRun(std::uint8_t* bytes, std::size_t count);
    void WriteCompressedBytes(const std::uint8_t* bigEndian, std::size_t size, bool isUnsigned);
    bool ReadCompressedBytes(std::uint8_t* bigEndian, std::size_t size, bool isUnsigned);

    std::uint8_t* m_Data;
    std::size_t m_BitsUsed;
    std::size_t m_BitsAllocated;
    std::size_t m_ReadOffset;
    bool m_OwnsData;
    bool m_ReadOnly;
    std::uint8_t m_Inline[kInlineBytes];
};

namespace BitStreamDetail
{
template <class T>
inline void ToBigEndian(T value, std::uint8_t* out)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = bytes[sizeof(T) - 1 - i];
}
template <class T>
inline T FromBigEndian(const std::uint8_t* in)
{
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = in[sizeof(T) - 1 - i];
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
}

template <class T>
void BitStream::Write(T value)
{
    static_assert(std::is_arithmetic<T>::value, "scalars only");
    if constexpr (std::is_same<T, bool>::value)
        WriteBit(value);
    else
    {
        std::uint8_t bytes[sizeof(T)];
        BitStreamDetail::ToBigEndian(value, bytes);
        WriteByteRun(bytes, sizeof(T));
    }
}

template <class T>
bool BitStream::Read(T* value)
{
    static_assert(std::is_arithmetic<T>::value, "scalars only");
    if constexpr (std::is_same<T, bool>::value)
        return ReadBit(value);
    else
    {
        std::uint8_t bytes[sizeof(T)];
        if (!ReadByteRun(bytes, sizeof(T)))
            return false;
        *value = BitStreamDetail::FromBigEndian<T>(bytes);
        return true;
    }
}

template <class T>
void BitStream::WriteCompressed(T value)
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "integers only");
    std::uint8_t bytes[sizeof(T)];
    BitStreamDetail::ToBigEndian(value, bytes);
    WriteCompressedBytes(bytes, sizeof(T), std::is_unsigned<T>::value);
}

template <class T>
bool BitStream::ReadCompressed(T* value)
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "integers only");
    std::uint8_t bytes[sizeof(T)];
    if (!ReadCompressedBytes(bytes, sizeof(T), std::is_unsigned<T>::value))
        return false;
    *value = BitStreamDetail::FromBigEndian<T>(bytes);
    return true;
}
