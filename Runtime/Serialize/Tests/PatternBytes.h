#pragma once
// Test support for the cache tests: fixture bytes in which a misplaced byte shows, since byte i is
// (i * 7 + i / 251) & 0xFF.

#include <cstdint>
#include <vector>

inline std::uint8_t PatternByte(std::uint32_t i)
{
    return static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
}

inline std::vector<std::uint8_t> Pattern(std::uint32_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = PatternByte(i);
    return bytes;
}
