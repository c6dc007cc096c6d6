/*
 * Holds JSON values and parses them from text by recursive descent. A value's kind says which of
 * its fields counts: numbers and strings share the text, while arrays and objects keep their
 * children by value. The parser moves one position forward through the text, each parse step
 * leaving it just past what it read. A failing step writes the error and returns false, and its
 * callers pass that straight up.
 */
#include "Tools/SerializedFileWriter/JsonValue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

JsonValue JsonValue::Bool(bool value)
{
    JsonValue v;
    v.m_Kind = kBool;
    v.m_Bool = value;
    return v;
}

// The text is stored unchecked; the parser passes only text that it has scanned as a number.
JsonValue JsonValue::Number(const std::string& text)
{
    JsonValue v;
    v.m_Kind = kNumber;
    v.m_Text = text;
    return v;
}

JsonValue JsonValue::String(const std::string& value)
{
    JsonValue v;
    v.m_Kind = kString;
    v.m_Text = value;
    return v;
}

JsonValue JsonValue::Array()
{
    JsonValue v;
    v.m_Kind = kArray;
    return v;
}

JsonValue JsonValue::Object()
{
    JsonValue v;
    v.m_Kind = kObject;
    return v;
}

// Converts whatever text is stored, without looking at the kind; a value with no text, such as a
// bool or null, gives 0.
double JsonValue::GetDouble() const
{
    return strtod(m_Text.c_str(), nullptr);
}

// Judges the way the number is written, not its worth: "12.0" and "1e3" are refused though they
// are whole. value is left alone on failure.
bool JsonValue::GetInteger(std::int64_t& value, std::int64_t minimum, std::int64_t maximum) const
{
    if (m_Kind != kNumber || m_Text.find_first_of(".eE") != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = strtoll(m_Text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// A linear search that also works on values that are not objects, which have no members and give
// null. The pointer leads into m_Members, so adding members can invalidate it.
const JsonValue* JsonValue::Find(const std::string& name) const
{
    for (const std::pair<std::string, JsonValue>& member : m_Members)
    {
        if (member.first == name)
            return &member.second;
    }
    return nullptr;
}

// A known name keeps its place in the order and gets the new value; a new name goes to the end.
void JsonValue::Set(const std::string& name, const JsonValue& value)
{
    for (std::pair<std::string, JsonValue>& member : m_Members)
    {
        if (member.first == name)
        {
            member.second = value;
            return;
        }
    }
    m_Members.emplace_back(name, value);
}

namespace
{
class JsonParser
{
public:
    JsonParser(const std::string& text, std::string& error) : m_Text(text), m_Position(0), m_Error(error) {}

    // Exactly one value is allowed, with nothing but white space after it.
    bool ParseDocument(JsonValue& out)
    {
        if (!ParseValue(out, 0))
            return false;
        SkipSpace();
        if (m_Position != m_Text.size())
            return Fail("text after the document");
        return true;
    }

private:
    // Bounds the recursion of ParseValue through arrays and objects, so that deeply nested text
    // ends in an error instead of exhausting the stack. The outermost value has depth 0.
    enum { kMaximumDepth = 256 };

    // Returns false so that a caller can write "return Fail(...)". The line is that of m_Position,
    // where parsing stopped, counted afresh from the start of the text.
    bool Fail(const std::string& what)
    {
        int line = 1;
        for (size_t i = 0; i < m_Position && i < m_Text.size(); ++i)
            line += m_Text[i] == '\n';
        m_Error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    void SkipSpace()
    {
        while (m_Position < m_Text.size())
        {
            const char c = m_Text[m_Position];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_Position;
            else
                break;
        }
    }

    // Moves on only after a full match, so a failed try costs nothing and the next word can be
    // tried. It does not look at what follows: "truex" matches "true", and the "x" is then refused
    // by whoever reads on.
    bool Consume(const char* word)
    {
        const std::string w(word);
        if (m_Text.compare(m_Position, w.size(), w) != 0)
            return false;
        m_Position += w.size();
        return true;
    }

    // The line of m_Position, counted on from the last position asked for (parsing only moves on).
    int CurrentLine()
    {
        // Each character is counted once over the whole parse, so asking for the line of every
        // value does not rescan the text.
        for (; m_LinePosition < m_Position && m_LinePosition < m_Text.size(); ++m_LinePosition)
            m_Line += m_Text[m_LinePosition] == '\n';
        return m_Line;
    }

    bool ParseValue(JsonValue& out, int depth)
    {
        if (depth > kMaximumDepth)
            return Fail("nesting too deep");
        SkipSpace();
        if (m_Position >= m_Text.size())
            return Fail("unexpected end of text");
        // Taken before parsing, since a long array or object leaves m_Position lines further down.
        const int line = CurrentLine();
        if (!ParseValueAt(out, depth))
            return false;
        // Set last, because ParseValueAt assigns a whole new value to out and would wipe an
        // earlier line.
        out.SetLine(line);
        return true;
    }

    // Picks the kind by the first character. The caller has skipped white space and made sure that
    // a character is left.
    bool ParseValueAt(JsonValue& out, int depth)
    {
        const char c = m_Text[m_Position];
        if (c == '{')
            return ParseObject(out, depth);
        if (c == '[')
            return ParseArray(out, depth);
        if (c == '"')
        {
            std::string s;
            if (!ParseString(s))
                return false;
            out = JsonValue::String(s);
            return true;
        }
        if (Consume("true"))
        {
            out = JsonValue::Bool(true);
            return true;
        }
        if (Consume("false"))
        {
            out = JsonValue::Bool(false);
            return true;
        }
        if (Consume("null"))
        {
            out = JsonValue();
            return true;
        }
        // Whatever matched nothing above lands here, so a stray letter is reported as "expected a
        // value".
        return ParseNumber(out);
    }

    bool ParseNumber(JsonValue& out)
    {
        const size_t start = m_Position;
        if (m_Position < m_Text.size() && m_Text[m_Position] == '-')
            ++m_Position;
        // At least one digit must follow the optional minus sign, which refuses "-" and ".5".
        size_t digits = 0;
        while (m_Position < m_Text.size() && isdigit(static_cast<unsigned char>(m_Text[m_Position])))
            ++m_Position, ++digits;
        if (digits == 0)
            return Fail("expected a value");
        if (m_Position < m_Text.size() && m_Text[m_Position] == '.')
        {
            ++m_Position;
            while (m_Position < m_Text.size() && isdigit(static_cast<unsigned char>(m_Text[m_Position])))
                ++m_Position;
        }
        if (m_Position < m_Text.size() && (m_Text[m_Position] == 'e' || m_Text[m_Position] == 'E'))
        {
            ++m_Position;
            if (m_Position < m_Text.size() && (m_Text[m_Position] == '+' || m_Text[m_Position] == '-'))
                ++m_Position;
            while (m_Position < m_Text.size() && isdigit(static_cast<unsigned char>(m_Text[m_Position])))
                ++m_Position;
        }
        // The text is kept as written; range and wholeness are checked later by GetInteger.
        out = JsonValue::Number(m_Text.substr(start, m_Position - start));
        return true;
    }

    // Writes the lead byte, then six bits in each following byte: U+00E9 becomes C3 A9, as 0xE9 >>
    // 6 is 3 and its low six bits are 0x29.
    static void AppendUtf8(std::string& s, std::uint32_t code)
    {
        if (code < 0x80)
            s += static_cast<char>(code);
        else if (code < 0x800)
        {
            s += static_cast<char>(0xC0 | (code >> 6));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            s += static_cast<char>(0xE0 | (code >> 12));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            s += static_cast<char>(0xF0 | (code >> 18));
            s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool ParseHex4(std::uint32_t& code)
    {
        if (m_Position + 4 > m_Text.size())
            return Fail("short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_Text[m_Position++];
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= c - '0';
            else if (c >= 'a' && c <= 'f')
                code |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                code |= c - 'A' + 10;
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. Characters are appended to
    // out, so callers pass an empty string.
    bool ParseString(std::string& out)
    {
        ++m_Position;  // opening quote
        while (true)
        {
            if (m_Position >= m_Text.size())
                return Fail("unterminated string");
            const char c = m_Text[m_Position++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be taken for control characters. As it is, they are copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_Position >= m_Text.size())
                return Fail("unterminated string");
            const char e = m_Text[m_Position++];
            switch (e)
            {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                {
                    std::uint32_t code = 0;
                    if (!ParseHex4(code))
                        return false;
                    // Characters above U+FFFF are written as two escapes, ten bits in each. For
                    // D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    if (code >= 0xD800 && code < 0xDC00 && Consume("\\u"))
                    {
                        std::uint32_t low = 0;
                        // A bad hex digit in the second half is reported as a bad pair, since this
                        // message replaces the one ParseHex4 wrote.
                        if (!ParseHex4(low) || low < 0xDC00 || low >= 0xE000)
                            return Fail("bad surrogate pair");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default: return Fail("bad escape");
            }
        }
    }

    bool ParseArray(JsonValue& out, int depth)
    {
        ++m_Position;
        out = JsonValue::Array();
        SkipSpace();
        // The empty array is handled apart because the loop demands a value on each round; that is
        // also why "[1,]" is refused.
        if (m_Position < m_Text.size() && m_Text[m_Position] == ']')
        {
            ++m_Position;
            return true;
        }
        while (true)
        {
            JsonValue element;
            if (!ParseValue(element, depth + 1))
                return false;
            out.Append(element);
            SkipSpace();
            if (m_Position < m_Text.size() && m_Text[m_Position] == ',')
            {
                ++m_Position;
                continue;
            }
            if (m_Position < m_Text.size() && m_Text[m_Position] == ']')
            {
                ++m_Position;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool ParseObject(JsonValue& out, int depth)
    {
        ++m_Position;
        out = JsonValue::Object();
        SkipSpace();
        // As with arrays, the loop below needs a member each time, so "{}" is dealt with here and
        // a comma before the closing brace is an error.
        if (m_Position < m_Text.size() && m_Text[m_Position] == '}')
        {
            ++m_Position;
            return true;
        }
        while (true)
        {
            SkipSpace();
            if (m_Position >= m_Text.size() || m_Text[m_Position] != '"')
                return Fail("expected a member name");
            std::string name;
            if (!ParseString(name))
                return false;
            SkipSpace();
            if (m_Position >= m_Text.size() || m_Text[m_Position] != ':')
                return Fail("expected ':'");
            ++m_Position;
            JsonValue value;
            if (!ParseValue(value, depth + 1))
                return false;
            // Checked after the value is parsed, so the reported line is the one where the second
            // value ends.
            if (out.Find(name) != nullptr)
                return Fail("member \"" + name + "\" given twice");
            out.GetMembers().emplace_back(name, value);
            SkipSpace();
            if (m_Position < m_Text.size() && m_Text[m_Position] == ',')
            {
                ++m_Position;
                continue;
            }
            if (m_Position < m_Text.size() && m_Text[m_Position] == '}')
            {
                ++m_Position;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    // The text and the error string are borrowed, so both must outlive the parser.
    const std::string& m_Text;
    size_t m_Position;
    std::string& m_Error;
    size_t m_LinePosition = 0;
    int m_Line = 1;
};
} // namespace

// On failure out may hold the part read so far, so it is of use only when the result is true.
// error is written only on failure.
bool ParseJson(const std::string& text, JsonValue& out, std::string& error)
{
    JsonParser parser(text, error);
    return parser.ParseDocument(out);
}
