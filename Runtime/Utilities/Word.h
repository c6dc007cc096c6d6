#pragma once
// Byte-wise text helpers: ASCII case conversion and comparison (shared with the shader library),
// printf-style formatting with fixed limits, prefix test, number parsing and UTF-8 to UTF-16
// conversion.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "External/CoreTypes/AsciiCase.h"

bool StringBeginsWith(const std::string& s, const char* prefix);
long StringToInt(const std::string& s);
std::string ConcatCStrings(const char* a, const char* b);

// Formatted output is cut at kFormatStringMaxLength characters.
enum { kFormatStringBufferSize = 10240, kFormatStringMaxLength = kFormatStringBufferSize - 1 };
std::string VFormatString(const char* format, va_list args);
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One integer with the given format ("%i"), cut at 254 characters.
std::string FormatValueToString(int value, const char* format);

// False (and out emptied) on an illegal sequence; a sequence cut off at the end stops the
// conversion and keeps what came before it.
bool ConvertUTF8ToUTF16(const std::string& utf8, std::vector<std::uint16_t>& out);

// The bundle folder joined with "Data".
std::string GetAppDataPath();
