/*
 * Implements the string helpers on top of the C library, and a strict UTF-8 to UTF-16 converter of
 * its own. The formatters write to a fixed stack buffer and copy it out, so long output is cut
 * rather than reported. The converter takes the sequence length from a table indexed by the lead
 * byte, has IsLegalUTF8 check the bytes, and only then sums them into a code point and writes one
 * or two units.
 */
#include "Runtime/Utilities/Word.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Compares only as many characters as the prefix has. An empty prefix therefore matches any
// string, and a string shorter than the prefix fails at its terminator.
bool StringBeginsWith(const std::string& s, const char* prefix)
{
    return std::strncmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

// atol skips leading white space and stops at the first character that is no digit, so "  42abc"
// gives 42; text without a number gives 0, just as "0" does.
long StringToInt(const std::string& s)
{
    return std::atol(s.c_str());
}

std::string ConcatCStrings(const char* a, const char* b)
{
    size_t lengthA = std::strlen(a);
    size_t lengthB = std::strlen(b);
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a, lengthA);
    result.append(b, lengthB);
    return result;
}

std::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    // On overflow the return value is the full length that was wanted, not an error, and the
    // buffer still ends in a terminator; only a negative value means failure.
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

std::string FormatValueToString(int value, const char* format)
{
    char buffer[255];
    int written = std::snprintf(buffer, sizeof(buffer), format, value);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}

namespace
{
// Number of trail bytes announced by a lead byte; 4 and 5 are never legal.
const unsigned char kTrailingBytesForUTF8[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Subtracted after summing the shifted bytes of a sequence, removing the lead and trail marks.
const std::uint32_t kOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                           0x03C82080u, 0xFA082080u, 0x82082080u};

const std::uint32_t kReplacementCharacter = 0xFFFD;

// Lead byte and trail bytes of one sequence: overlong forms, surrogates encoded in UTF-8 and
// values above 10FFFF are illegal.
bool IsLegalUTF8(const unsigned char* source, int length)
{
    unsigned char a;
    // Starts one past the sequence and steps backwards: each case takes one byte and falls through
    // to the next, until a holds the second byte at case 2.
    const unsigned char* srcptr = source + length;
    switch (length)
    {
    default: return false;
    case 4:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        // fall through
    case 3:
        if ((a = (*--srcptr)) < 0x80 || a > 0xBF)
            return false;
        // fall through
    case 2:
        if ((a = (*--srcptr)) > 0xBF)
            return false;
        // Some leads narrow the range of the second byte. After E0, a byte below A0 would encode a
        // value under 0x800, which fits in two bytes; after F4, a byte above 8F would pass 10FFFF.
        switch (*source)
        {
        case 0xE0: if (a < 0xA0) return false; break;
        case 0xED: if (a > 0x9F) return false; break;
        case 0xF0: if (a < 0x90) return false; break;
        case 0xF4: if (a > 0x8F) return false; break;
        default: if (a < 0x80) return false;
        }
        // fall through
    case 1:
        // 80 to BF are trail bytes and cannot lead; C0 and C1 could only encode values below 0x80,
        // which take one byte.
        if (*source >= 0x80 && *source < 0xC2)
            return false;
    }
    return *source <= 0xF4;
}
} // namespace

bool ConvertUTF8ToUTF16(const std::string& utf8, std::vector<std::uint16_t>& out)
{
    // The byte count is enough room: sequences of one to three bytes give one unit and those of
    // four give two. The surplus is trimmed at the end.
    out.resize(utf8.size());
    const unsigned char* source = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* sourceEnd = source + utf8.size();
    size_t produced = 0;
    while (source < sourceEnd)
    {
        int extraBytes = kTrailingBytesForUTF8[*source];
        // Must come before the legality check, which reads the whole sequence: with E2 82 left,
        // two trail bytes are announced and only one is there. The incomplete tail is not checked,
        // and the call still returns true.
        if (extraBytes >= sourceEnd - source)
            break; // cut off at the end: keep what came before
        if (!IsLegalUTF8(source, extraBytes + 1))
        {
            out.clear();
            return false;
        }
        std::uint32_t ch = 0;
        for (int i = 0; i <= extraBytes; ++i)
        {
            ch += *source++;
            if (i < extraBytes)
                ch <<= 6;
        }
        // For C3 A4 the sum is (0xC3 << 6) + 0xA4 = 0x3164; less 0x3080 that is 0xE4.
        ch -= kOffsetsFromUTF8[extraBytes];

        if (ch <= 0xFFFF)
            out[produced++] = static_cast<std::uint16_t>((ch >= 0xD800 && ch <= 0xDFFF) ? kReplacementCharacter : ch);
        else if (ch > 0x10FFFF)
            out[produced++] = static_cast<std::uint16_t>(kReplacementCharacter);
        else
        {
            // For 1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            ch -= 0x10000;
            out[produced++] = static_cast<std::uint16_t>((ch >> 10) + 0xD800);
            out[produced++] = static_cast<std::uint16_t>((ch & 0x3FF) + 0xDC00);
        }
    }
    out.resize(produced);
    return true;
}
