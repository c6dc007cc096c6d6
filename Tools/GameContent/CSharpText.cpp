/*
 * Makes arbitrary text fit inside generated C# source, either as a quoted literal or as the tail
 * of a line comment. Both functions walk the UTF-8 bytes and ask OtherLineBreakAt first, because
 * those line breaks span several bytes and must be replaced whole.
 */
#include "Tools/GameContent/CSharpText.h"

#include <cstdio>

namespace
{
// The UTF-8 forms of the line breaks C# adds to line feed and carriage return.
struct LineBreak
{
    const char* bytes;
    std::size_t length;
    const char* escape;
};
const LineBreak kOtherLineBreaks[] = {{"\xC2\x85", 2, "\\u0085"}, {"\xE2\x80\xA8", 3, "\\u2028"},
                                      {"\xE2\x80\xA9", 3, "\\u2029"}};

// The line break that starts at text[at], or null.
const LineBreak* OtherLineBreakAt(const std::string& text, std::size_t at)
{
    // compare stops at the end of the text, so a sequence cut off there does not match.
    for (const LineBreak& lineBreak : kOtherLineBreaks)
        if (text.compare(at, lineBreak.length, lineBreak.bytes) == 0)
            return &lineBreak;
    return nullptr;
}
} // namespace

std::string CSharpQuote(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if (const LineBreak* lineBreak = OtherLineBreakAt(text, at))
        {
            out += lineBreak->escape;
            // The loop's own step adds the last byte: for the three bytes of U+2028, at moves by 2
            // here and by 1 there.
            at += lineBreak->length - 1;
            continue;
        }
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative control characters
        // below; they pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[at]);
        switch (c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            }
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string CSharpCommentText(const std::string& text)
{
    std::string out;
    // Each break gives one space, so a carriage return with a line feed gives two.
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        if (const LineBreak* lineBreak = OtherLineBreakAt(text, at))
        {
            out += ' ';
            at += lineBreak->length - 1;
        }
        else
            out += text[at] == '\n' || text[at] == '\r' ? ' ' : text[at];
    }
    return out;
}
