/*
 * Keeps numbers as ascending ranges and moves them to and from a bit stream. InsertRange joins
 * ranges that overlap or touch, Remove trims or splits one, and both find their place by binary
 * search, which relies on ascending order. Serialize takes ranges off the front as it writes them,
 * so repeated calls work through a long list piece by piece.
 */
#include "Runtime/Network/Kit/DatagramRangeList.h"

#include "Runtime/Network/Kit/BitStream.h"

#include <algorithm>

void WriteUInt24(BitStream& stream, std::uint32_t value)
{
    // Bits above the lowest 24 are dropped: 0x01020304 goes out as 04 03 02.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16)};
    stream.WriteAlignedBytes(bytes, 3);
}

bool ReadUInt24(BitStream& stream, std::uint32_t* value)
{
    std::uint8_t bytes[3];
    if (!stream.ReadAlignedBytes(bytes, 3))
        return false;
    *value = bytes[0] | (static_cast<std::uint32_t>(bytes[1]) << 8) | (static_cast<std::uint32_t>(bytes[2]) << 16);
    return true;
}

void DatagramRangeList::Insert(std::uint32_t number)
{
    InsertRange(number, number);
}

void DatagramRangeList::InsertRange(std::uint32_t first, std::uint32_t last)
{
    // The common case: numbers arrive ascending and extend the last range.
    if (!m_Ranges.empty() && m_Ranges.back().last + 1 == first)
    {
        m_Ranges.back().last = last;
        return;
    }
    // Finds the first range that overlaps the new one, touches it from below or lies after it.
    // With 1-3 and 7-9 held, inserting 4-6 finds 1-3, since 3 + 1 is not below 4; it grows to 1-6,
    // and the loop below then absorbs 7-9 to give 1-9.
    auto it = std::lower_bound(m_Ranges.begin(), m_Ranges.end(), first,
                               [](const Range& range, std::uint32_t value) { return range.last + 1 < value; });
    if (it == m_Ranges.end() || it->first > last + 1)
    {
        m_Ranges.insert(it, Range{first, last});
        return;
    }
    it->first = std::min(it->first, first);
    it->last = std::max(it->last, last);
    auto next = it + 1;
    while (next != m_Ranges.end() && next->first <= it->last + 1)
    {
        it->last = std::max(it->last, next->last);
        next = m_Ranges.erase(next);
    }
}

void DatagramRangeList::Remove(std::uint32_t number)
{
    auto it = std::lower_bound(m_Ranges.begin(), m_Ranges.end(), number,
                               [](const Range& range, std::uint32_t value) { return range.last < value; });
    if (it == m_Ranges.end() || it->first > number)
        return;
    if (it->first == it->last)
        m_Ranges.erase(it);
    else if (it->first == number)
        ++it->first;
    else if (it->last == number)
        --it->last;
    else
    {
        // Removing 5 from 3-8 leaves 3-4 and 6-8. The upper part is copied before the old end is
        // overwritten, and the insert comes last because it can invalidate the iterator.
        const Range upper{number + 1, it->last};
        it->last = number - 1;
        m_Ranges.insert(it + 1, upper);
    }
}

void DatagramRangeList::Serialize(BitStream& stream, std::size_t maxBits)
{
    std::size_t counted = 0;
    std::size_t taken = 0;
    for (const Range& range : m_Ranges)
    {
        const std::size_t cost = 40 + (range.first == range.last ? 0 : 32);
        // With maxBits 200 and single ranges, the sums tested are 121, 161 and 201, so two are
        // taken. Below 121 none is, and a count of 0 is still written.
        if (counted + cost + 81 > maxBits)
            break;
        counted += cost;
        ++taken;
    }
    stream.AlignWriteToByteBoundary();
    stream.Write(static_cast<std::uint16_t>(taken));
    for (std::size_t i = 0; i < taken; ++i)
    {
        const Range& range = m_Ranges[i];
        const bool single = range.first == range.last;
        stream.Write(static_cast<std::uint8_t>(single ? 1 : 0));
        WriteUInt24(stream, range.first);
        if (!single)
            WriteUInt24(stream, range.last);
    }
    m_Ranges.erase(m_Ranges.begin(), m_Ranges.begin() + static_cast<std::ptrdiff_t>(taken));
}

DatagramRangeList::ReadResult DatagramRangeList::Deserialize(BitStream& stream)
{
    m_Ranges.clear();
    stream.AlignReadToByteBoundary();
    std::uint16_t count;
    if (!stream.Read(&count))
        return kUnreadable;
    for (std::uint16_t i = 0; i < count; ++i)
    {
        std::uint8_t single;
        std::uint32_t first, last;
        if (!stream.Read(&single) || !ReadUInt24(stream, &first))
            return kUnreadable;
        last = first;
        if (single == 0 && !ReadUInt24(stream, &last))
            return kUnreadable;
        // A single range has last equal to first and passes. After a failure the ranges read so
        // far stay in the list.
        if (last < first)
            return kBackwards;
        m_Ranges.push_back(Range{first, last});
    }
    return kRead;
}
