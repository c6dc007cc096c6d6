#pragma once
// The binary encoding of serialized fields over the block reader and writer: little-endian
// 4-byte and 1-byte scalars, strings and arrays as a count and their elements, untyped bytes,
// each followed by alignment to 4 bytes where the format asks for it. Counts read from data are
// refused when the object's byte range cannot hold them.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/CacheBlockWriter.h"
#include "Runtime/Serialize/SwapEndianBytes.h"

// Scalars: float, int and enumerations, SInt32, UInt32 in 4 bytes; bool, char, UInt8 in 1 byte.
template <class T>
inline void WriteBinaryValue(CacheBlockWriter& writer, T value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "scalars only");
    ConvertLittleEndianInPlace(value);
    writer.Write(&value, sizeof(T));
}

inline void WriteBinaryValue(CacheBlockWriter& writer, bool value)
{
    const std::uint8_t byte = value ? 1 : 0;
    writer.Write(&byte, 1);
}

template <class T>
inline void ReadBinaryValue(CacheBlockReader& reader, T& value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "scalars only");
    reader.Read(&value, sizeof(T));
    ConvertLittleEndianInPlace(value);
}

inline void ReadBinaryValue(CacheBlockReader& reader, bool& value)
{
    std::uint8_t byte;
    reader.Read(&byte, 1);
    value = byte != 0;
}

// The element count of an array or string (`size`, SInt32). A negative count, or one whose
// elements of at least minimumElementSize bytes each cannot fit in the rest of the object's
// range, marks the reader out of range (logged as corrupted) and reads as 0.
inline bool ReadBinaryArraySize(CacheBlockReader& reader, std::int32_t& count, std::uint32_t minimumElementSize = 1);
// ReadBinaryArraySize's check for a count whose elements do not all lie in the current block.
bool CheckBinaryArraySize(CacheBlockReader& reader, std::int32_t& count, std::uint32_t minimumElementSize);

inline bool ReadBinaryArraySize(CacheBlockReader& reader, std::int32_t& count, std::uint32_t minimumElementSize)
{
    ReadBinaryValue(reader, count);
    if (count >= 0 && reader.HasInBlock(static_cast<std::uint64_t>(count) * minimumElementSize))
        return true;
    return CheckBinaryArraySize(reader, count, minimumElementSize);
}

// String: its byte count, the bytes (no terminator), then alignment.
void WriteBinaryString(CacheBlockWriter& writer, const std::string& value);
// A refused count leaves the string empty and answers false.
bool ReadBinaryString(CacheBlockReader& reader, std::string& value);

// Array of scalars: the count, the elements; arrays of 1-byte elements are followed by alignment.
template <class T>
void WriteBinaryArray(CacheBlockWriter& writer, const std::vector<T>& values)
{
    static_assert(!std::is_same<T, bool>::value, "no bit vectors");
    WriteBinaryValue(writer, static_cast<std::int32_t>(values.size()));
    if (values.empty())
    {
    }
    else if (kHostIsLittleEndian || sizeof(T) == 1)
    {
        writer.Write(values.data(), static_cast<std::uint32_t>(values.size() * sizeof(T)));
    }
    else
    {
        for (const T& value : values)
            WriteBinaryValue(writer, value);
    }
    if (sizeof(T) == 1)
        writer.Align();
}

// A refused count leaves the array empty and answers false.
template <class T>
bool ReadBinaryArray(CacheBlockReader& reader, std::vector<T>& values)
{
    static_assert(!std::is_same<T, bool>::value, "no bit vectors");
    std::int32_t count = 0;
    const bool accepted = ReadBinaryArraySize(reader, count, sizeof(T));
    values.resize(static_cast<size_t>(count));
    if (count > 0)
        reader.Read(values.data(), static_cast<std::uint32_t>(values.size() * sizeof(T)));
    for (T& value : values)
        ConvertLittleEndianInPlace(value);
    if (sizeof(T) == 1)
        reader.Align();
    return accepted;
}

// Untyped bytes, in two steps as the transfers visit them: the byte count, then the bytes and
// alignment. The reader aligns after the bytes exactly as the writer does, also after 0 bytes.
void WriteTypelessDataSize(CacheBlockWriter& writer, std::uint32_t size);
void WriteTypelessDataBytes(CacheBlockWriter& writer, const void* data, std::uint32_t size);
// A count beyond the object's range is refused like an array count: 0 and false.
bool ReadTypelessDataSize(CacheBlockReader& reader, std::uint32_t& size);
// Copies the bytes into buffer, or skips them when buffer is null; then aligns.
void ReadTypelessDataBytes(CacheBlockReader& reader, std::uint32_t size, void* buffer);
