/*
 * Stores the text of an asset and makes sure it can be turned into a managed string. SetScript
 * keeps the text as given when the caller asks for that or when it passes the UTF-8 check, and
 * otherwise replaces it with a filtered copy. The text and the path name are then serialized after
 * the base class's data.
 */
#include "Runtime/BaseClasses/TextAsset.h"

#include <cstdint>

#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace
{
// Whether the bytes up to the first zero byte (or the end) are well-formed UTF-8: no stray
// continuation bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUTF8UpToFirstZero(const std::string& text)
{
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::uint8_t* const end = p + text.size();
    while (p < end && *p != 0)
    {
        const std::uint8_t lead = *p;
        int length;
        std::uint32_t codePoint;
        if (lead < 0x80)
        {
            ++p;
            continue;
        }
        // The lead byte gives the length and the top bits: C3 A9 starts with 3, then (3 << 6) |
        // 0x29 makes U+00E9.
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codePoint = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codePoint = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codePoint = lead & 0x07;
        }
        else
        {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        // Indexed by sequence length. C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach, so it is refused as overlong.
        static const std::uint32_t kSmallestOfLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallestOfLength[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

const std::string& EmptyString()
{
    // Callers get a reference, so the string has to outlive the call.
    static const std::string empty;
    return empty;
}
} // namespace

TextAsset::TextAsset(BaseAllocator* allocator) : NamedObject(allocator)
{
}

TextAsset::~TextAsset()
{
}

bool TextAsset::SetScript(const std::string& text, bool keepAsIs)
{
    m_Script = text;
    if (keepAsIs || IsValidUTF8UpToFirstZero(text))
        return true;

    // Text that cannot become a managed string keeps its 7-bit bytes only.
    std::string filtered;
    filtered.reserve(text.size());
    for (char c : text)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // pass the test. The filter covers the whole text, including what follows a zero byte.
        if (static_cast<unsigned char>(c) <= 126)
            filtered.push_back(c);
    }
    m_Script.swap(filtered);
    return true;
}

bool TextAsset::SetScriptText(const std::string& text)
{
    return SetScript(text, false);
}

const std::string& TextAsset::GetScriptClassName() const
{
    return EmptyString();
}

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kHideInEditorMask);
    transfer.Transfer(m_PathName, "m_PathName", kHideInEditorMask);
}

IMPLEMENT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)
