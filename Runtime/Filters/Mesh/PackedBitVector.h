#pragma once
// Packed bit vectors: arrays of items of a few bits each, written back to back into a byte array
// (item i starts at stream bit i x bits; stream bit n is bit n mod 8 of byte n / 8; an item's least
// significant bit first). Compressed meshes and compressed rotation curves keep their numbers in
// them, in three forms: quantised floats over a range, unsigned integers, unit quaternions in 32
// bits. Unpacking checks that the data holds every item it announces and refuses (false, nothing
// written) otherwise, so vectors read from files can be trusted after an unpack succeeded.

#include <cstdint>
#include <vector>

struct Quaternionf;

class PackedBitVectorFloat
{
public:
    // Each value as trunc(clamp((v - start) / range, 0, 1) x (2^bits - 1)). With adjustBitSize
    // the bits grow by ceil(log2(range)). Bits above 32 are cut to 32.
    void PackFloats(const float* data, int count, int bitSize, bool adjustBitSize);
    // count -1: every item from start on. False when the items are not all there.
    bool UnpackFloats(float* out, int start = 0, int count = -1) const;
    // Bits at most 32 and enough bytes for every item.
    bool IsValid() const;

    std::uint32_t GetNumItems() const { return m_NumItems; }
    std::uint8_t GetBitSize() const { return m_BitSize; }
    float GetRange() const { return m_Range; }
    float GetStart() const { return m_Start; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    std::vector<std::uint8_t> m_Data;
    std::uint8_t m_BitSize = 0;
};

class PackedBitVectorInt
{
public:
    // Bits = the fewest that hold the largest value; each value's low bits are written.
    void PackInts(const std::uint32_t* data, int count);
    void PackInts(const std::uint16_t* data, int count);
    // m_NumItems values; false when the items are not all there. The 16-bit form keeps the low
    // 16 bits of each item.
    bool UnpackInts(std::uint32_t* out) const;
    bool UnpackInts(std::uint16_t* out) const;
    bool IsValid() const;

    std::uint32_t GetNumItems() const { return m_NumItems; }
    std::uint8_t GetBitSize() const { return m_BitSize; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::uint32_t m_NumItems = 0;
    std::vector<std::uint8_t> m_Data;
    std::uint8_t m_BitSize = 0;
};

class PackedBitVectorQuat
{
public:
    // 32 bits each: a 3-bit header (the dropped component of largest magnitude, its sign), then
    // the other three components in 9, 10 and 10 bits. The quaternions are stored as they are:
    // neither negated nor normalised.
    void PackQuats(const Quaternionf* data, int count);
    bool UnpackQuats(Quaternionf* out) const;
    bool IsValid() const;

    std::uint32_t GetNumItems() const { return m_NumItems; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::uint32_t m_NumItems = 0;
    std::vector<std::uint8_t> m_Data;
};
