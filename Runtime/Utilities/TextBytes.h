#pragma once
// Byte tests for text that comes from outside (file names, links), and the form in which such text
// is shown on one log line.

#include <string>

// The C0 controls and DEL: bytes that end, redraw or erase a line when printed.
inline bool IsControlByte(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The value of a hexadecimal digit of either case; -1 for any other byte.
int HexDigitValue(char c);

// The byte as "%XX", two upper-case hexadecimal digits.
std::string PercentEscaped(unsigned char c);

// What becomes of the bytes above 0x7F when text is made printable: kept, for names that may be
// UTF-8, or replaced, for text that is ASCII by nature (links), where such bytes read as nothing.
enum class NonASCIIBytes
{
    kKept,
    kReplaced,
};

// The text with each control byte, and with kReplaced each byte above 0x7F, replaced by '?', so
// that it can neither end the log line that shows it nor change what the lines around it say.
std::string PrintableText(std::string text, NonASCIIBytes nonASCII);
