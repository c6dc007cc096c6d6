#pragma once
// Byte-order conversion of 2-, 4- and 8-byte values: serialized data is little-endian, the
// serialized-file header big-endian, and files of the other byte order swap every number.

#include <cstdint>
#include <cstring>
#include <type_traits>

constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline std::uint16_t SwapEndianBytes(std::uint16_t value) { return __builtin_bswap16(value); }
inline std::uint32_t SwapEndianBytes(std::uint32_t value) { return __builtin_bswap32(value); }
inline std::uint64_t SwapEndianBytes(std::uint64_t value) { return __builtin_bswap64(value); }

// Swaps any 1-, 2-, 4- or 8-byte arithmetic or enumeration value in place (1 byte: unchanged).
template <class T>
inline void SwapEndianBytesInPlace(T& value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "numbers only");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "1, 2, 4 or 8 bytes");
    if (sizeof(T) == 2)
    {
        std::uint16_t bits;
        memcpy(&bits, &value, 2);
        bits = SwapEndianBytes(bits);
        memcpy(&value, &bits, 2);
    }
    else if (sizeof(T) == 4)
    {
        std::uint32_t bits;
        memcpy(&bits, &value, 4);
        bits = SwapEndianBytes(bits);
        memcpy(&value, &bits, 4);
    }
    else if (sizeof(T) == 8)
    {
        std::uint64_t bits;
        memcpy(&bits, &value, 8);
        bits = SwapEndianBytes(bits);
        memcpy(&value, &bits, 8);
    }
}

// Converts between the host's order and little-endian (a no-op on little-endian hosts).
template <class T>
inline void ConvertLittleEndianInPlace(T& value)
{
    if (!kHostIsLittleEndian)
        SwapEndianBytesInPlace(value);
}

// Converts between the host's order and big-endian.
template <class T>
inline void ConvertBigEndianInPlace(T& value)
{
    if (kHostIsLittleEndian)
        SwapEndianBytesInPlace(value);
}
