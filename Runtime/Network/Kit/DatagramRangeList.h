#pragma once
// DatagramRangeList: a sorted set of 24-bit datagram numbers held as ranges; the body of
// acknowledgement and negative-acknowledgement datagrams.

#include <cstddef>
#include <cstdint>
#include <vector>

class BitStream;

class DatagramRangeList
{
public:
    struct Range
    {
        std::uint32_t first, last;
    };

    void Insert(std::uint32_t number);
    void InsertRange(std::uint32_t first, std::uint32_t last);
    void Remove(std::uint32_t number);
    bool IsEmpty() const { return m_Ranges.empty(); }
    void Clear() { m_Ranges.clear(); }
    const std::vector<Range>& Ranges() const { return m_Ranges; }

    // Writes, after aligning, as many ranges as fit in maxBits (ascending) and removes them:
    // 40 bits are counted for each range taken and 32 more for one that is not single, and a
    // further range is taken only while that count plus 81 stays within maxBits.
    void Serialize(BitStream& stream, std::size_t maxBits);

    enum ReadResult { kRead, kUnreadable, kBackwards };
    // Reads a range list (replacing the contents).
    ReadResult Deserialize(BitStream& stream);

private:
    std::vector<Range> m_Ranges;
};

// 24-bit numbers: aligned, then three bytes least significant first.
void WriteUInt24(BitStream& stream, std::uint32_t value);
bool ReadUInt24(BitStream& stream, std::uint32_t* value);
