/*
 * Moves strings and untyped byte blocks between memory and the block reader and writer. Each is
 * stored as a 4-byte size, the bytes and then alignment, so reading and writing must take the same
 * steps in the same order. Sizes that come from data are tested against the reader's range before
 * they are used.
 */
#include "Runtime/Serialize/BinaryFieldEncoding.h"

#include <limits>

bool CheckBinaryArraySize(CacheBlockReader& reader, std::int32_t& count, std::uint32_t minimumElementSize)
{
    // A negative count becomes a size that no range can hold. Half the 64-bit maximum leaves room
    // for CheckRange to add the position without the sum wrapping round to a small number.
    const std::uint64_t needed = count < 0 ? std::numeric_limits<std::uint64_t>::max() / 2
                                           : static_cast<std::uint64_t>(count) * minimumElementSize;
    if (!reader.CheckRange(reader.GetPosition(), needed))
    {
        count = 0;
        return false;
    }
    return true;
}

void WriteBinaryString(CacheBlockWriter& writer, const std::string& value)
{
    WriteBinaryValue(writer, static_cast<std::int32_t>(value.size()));
    writer.Write(value.data(), static_cast<std::uint32_t>(value.size()));
    writer.Align();
}

bool ReadBinaryString(CacheBlockReader& reader, std::string& value)
{
    std::int32_t count = 0;
    const bool accepted = ReadBinaryArraySize(reader, count, 1);
    // A refused count is already 0 here, so a corrupt length never decides how much memory the
    // string takes.
    value.resize(static_cast<size_t>(count));
    if (count > 0)
        reader.Read(&value[0], static_cast<std::uint32_t>(count));
    reader.Align();
    return accepted;
}

void WriteTypelessDataSize(CacheBlockWriter& writer, std::uint32_t size)
{
    WriteBinaryValue(writer, size);
}

void WriteTypelessDataBytes(CacheBlockWriter& writer, const void* data, std::uint32_t size)
{
    // An empty block usually comes from an empty container whose data pointer is null.
    if (size > 0)
        writer.Write(data, size);
    writer.Align();
}

bool ReadTypelessDataSize(CacheBlockReader& reader, std::uint32_t& size)
{
    ReadBinaryValue(reader, size);
    if (!reader.CheckRange(reader.GetPosition(), size))
    {
        size = 0;
        return false;
    }
    return true;
}

void ReadTypelessDataBytes(CacheBlockReader& reader, std::uint32_t size, void* buffer)
{
    if (buffer != nullptr)
        reader.Read(buffer, size);
    else
        reader.Skip(size);
    reader.Align();
}
