/*
 * Works on single bytes with fixed ranges, so no result depends on the locale.
 */
#include "Runtime/Utilities/TextBytes.h"

#include <cstdio>

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentEscaped(unsigned char c)
{
    // Room for '%', two digits and the terminator.
    char text[4];
    std::snprintf(text, sizeof(text), "%%%02X", c);
    return text;
}

std::string PrintableText(std::string text, NonASCIIBytes nonASCII)
{
    for (char& c : text)
    {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test against
        // 0x7F.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (IsControlByte(byte) || (byte > 0x7F && nonASCII == NonASCIIBytes::kReplaced))
            c = '?';
    }
    return text;
}
