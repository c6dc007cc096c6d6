#pragma once
// ASCII case conversion and case-blind comparison, byte by byte: names in data and shader text
// compare the same whatever the locale.

#include <string>

inline char ToLowerASCII(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

inline char ToUpperASCII(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

inline void ToUpperInPlace(std::string& s)
{
    for (char& c : s)
        c = ToUpperASCII(c);
}

inline std::string ToUpperString(const std::string& s)
{
    std::string result(s);
    ToUpperInPlace(result);
    return result;
}

inline std::string ToLowerString(const std::string& s)
{
    std::string result(s);
    for (char& c : result)
        c = ToLowerASCII(c);
    return result;
}

// Difference of the first lower-cased bytes (signed) that differ, a's minus b's; 0 when equal.
inline int CompareStringsIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const signed char ca = static_cast<signed char>(ToLowerASCII(*a));
        const signed char cb = static_cast<signed char>(ToLowerASCII(*b));
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}
