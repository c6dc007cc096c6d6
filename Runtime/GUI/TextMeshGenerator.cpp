/*
 * Turns a UTF-8 string into UTF-16 units and then into positioned, textured quads in buffers the
 * caller owns. The settings and SetText have to come before measuring or generating, since results
 * are computed afresh from the members and no layout is kept. Generate walks the text twice:
 * MeasureBlock goes through the lines with GetLineWidth to find the block's size and anchor
 * corner, then a second walk places the glyphs, measuring each line again to align it. Both walks
 * use ConvertCase and TabStop, so a change to how one treats a character must be matched in the
 * other.
 */
#include "Runtime/GUI/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/ResourceManager.h"

namespace
{
const uint16_t kReplacement = 0xFFFD;
const char* const kBuiltinFontName = "Arial.ttf";

float Snap(float value)
{
    return std::floor(value + 0.5f);
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
}  // namespace

// A lead byte sets how many continuation bytes may follow, and the inner loop stops at the first
// byte that is not one. That byte is left for the next round: E2 82 41 gives U+FFFD and then 'A'.
void DecodeUTF8Lenient(const std::string& utf8, std::vector<uint16_t>& out)
{
    out.clear();
    out.reserve(utf8.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char lead = p[i];
        int extra;
        uint32_t code, minimum;
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        else
        {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        int taken = 0;
        while (taken < extra && j < n && IsContinuation(p[j]))
        {
            code = (code << 6) | (p[j] & 0x3F);
            ++j;
            ++taken;
        }
        i = j;
        // minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Encoded surrogates
        // are refused too, so surrogate units reach the output only as pairs from the branch
        // below.
        if (taken < extra || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            out.push_back(kReplacement);
            continue;
        }
        if (code <= 0xFFFF)
            out.push_back(uint16_t(code));
        else
        {
            // Example: U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten
            // bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(uint16_t(0xD800 + (code >> 10)));
            out.push_back(uint16_t(0xDC00 + (code & 0x3FF)));
        }
    }
}

Font* GetBuiltinFont()
{
    // Holds a reference rather than a raw pointer, so a font that no longer resolves is looked up
    // again on the next call.
    static PPtr<Font> cached;
    if (Font* font = cached.Resolve())
        return font;
    Font* font = static_cast<Font*>(
        GetBuiltinResourceManager().GetBuiltinResource(Font::GetClassIDStatic(), kBuiltinFontName));
    cached = PPtr<Font>(font);
    return font;
}

TextMeshGenerator::TextMeshGenerator()
    : m_OffsetZ(0.0f), m_Alignment(kLeft), m_Anchor(0), m_CaseConversion(0), m_CharacterSize(1.0f),
      m_CharacterSpacing(0.0f), m_LineSpacing(0.0f), m_TabSize(0.0f), m_PixelCorrect(false), m_FontSize(0),
      m_FontStyle(0), m_Clipping(0), m_ClipWidth(0.0f), m_ClipHeight(0.0f)
{
}

Font* TextMeshGenerator::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinFont();
}

void TextMeshGenerator::SetText(const std::string& utf8)
{
    DecodeUTF8Lenient(utf8, m_Text);
}

// Only mode 1 makes Generate clip. Measuring ignores it, so bounds and alignment still come from
// the whole text.
void TextMeshGenerator::SetClipping(int clipping, float clipWidth, float clipHeight)
{
    m_Clipping = clipping;
    m_ClipWidth = clipWidth;
    m_ClipHeight = clipHeight;
}

float TextMeshGenerator::GetLineHeight() const
{
    const Font* font = GetFont();
    return font ? m_CharacterSize * m_LineSpacing * font->GetLineSpacing(m_FontSize) : 0.0f;
}

// Maps ASCII letters only, one unit to one unit, so the count that sizes the buffers stays the
// same. m_Text keeps the original case.
int TextMeshGenerator::ConvertCase(int c) const
{
    if (m_CaseConversion == 1 && c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    if (m_CaseConversion == 2 && c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    return c;
}

// The next tab stop after x, counted from the line's start.
float TextMeshGenerator::TabStop(float x) const
{
    if (!(m_TabSize > 0.0f))
        return x;
    // An x exactly on a stop moves on to the next one: with a tab size of 40, both 40 and 45 give
    // 80.
    return m_TabSize * (std::floor(x / m_TabSize) + 1.0f);
}

// Blanks collect in pending and join width only when a visible character follows, which drops
// those at the line's end. For a tab, pending becomes the distance to the stop: with tab size 40,
// width 25 and a space of 5, the stop is 40 and pending 15.
float TextMeshGenerator::GetLineWidth(std::size_t start, std::size_t& next) const
{
    const Font* font = GetFont();
    float width = 0.0f, pending = 0.0f;
    std::size_t i = start;
    for (; i < m_Text.size() && m_Text[i] != '\n'; ++i)
    {
        const int c = ConvertCase(m_Text[i]);
        if (c == '\t')
            pending = TabStop(width + pending) - width;
        else if (c == ' ')
            pending += font ? font->GetCharacterWidth(c, m_FontSize, m_FontStyle) * m_CharacterSize : 0.0f;
        else
        {
            const float advance = font ? font->GetCharacterWidth(c, m_FontSize, m_FontStyle) : 0.0f;
            width += pending + advance * m_CharacterSize + m_CharacterSize * m_CharacterSpacing;
            pending = 0.0f;
        }
    }
    // At the end of the text this is size + 1, which is what ends the loop in MeasureBlock.
    next = i + 1;
    return width;
}

TextMeshGenerator::Block TextMeshGenerator::MeasureBlock(const Font&) const
{
    Block block = {0.0f, 0.0f, 0.0f, 0.0f, 0};
    // start may equal the size, so a text ending in a newline counts one more, empty line: "ab\n"
    // has two. An empty text has none and measures zero.
    for (std::size_t start = 0; start <= m_Text.size() && !m_Text.empty();)
    {
        std::size_t next = 0;
        block.width = std::max(block.width, GetLineWidth(start, next));
        ++block.lines;
        start = next;
    }
    block.height = GetLineHeight() * float(block.lines);
    // Anchors 0 to 8 run row by row from the top left; other values count as 0. Anchor 4 puts the
    // origin in the middle: a 100 by 40 block gets left -50 and top 20.
    const int column = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor % 3 : 0;
    const int row = m_Anchor >= 0 && m_Anchor <= 8 ? m_Anchor / 3 : 0;
    block.left = column == 0 ? 0.0f : (column == 1 ? -block.width * 0.5f : -block.width);
    block.top = row == 0 ? 0.0f : (row == 1 ? block.height * 0.5f : block.height);
    return block;
}

void TextMeshGenerator::GetTextBounds(Vector3f& center, Vector3f& extents) const
{
    const Font* font = GetFont();
    if (!font)
    {
        center = Vector3f(0, 0, m_OffsetZ);
        extents = Vector3f(0, 0, 0);
        return;
    }
    const Block block = MeasureBlock(*font);
    center = Vector3f(block.left + block.width * 0.5f, block.top - block.height * 0.5f, m_OffsetZ);
    extents = Vector3f(block.width * 0.5f, block.height * 0.5f, 0.0f);
}

void TextMeshGenerator::Generate(TextVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount,
                                 Vector3f& center, Vector3f& extents)
{
    vertexCount = indexCount = 0;
    center = Vector3f(0, 0, m_OffsetZ);
    extents = Vector3f(0, 0, 0);
    Font* font = GetFont();
    // The limit keeps vertex numbers within 16 bits: 16,383 units use 0 to 65,531. The counts are
    // already zero here, so the caller draws nothing.
    if (!font || IsTooLong())
        return;
    font->CacheFontForText(m_Text.data(), int(m_Text.size()), m_FontSize, m_FontStyle);
    const Block block = MeasureBlock(*font);
    center = Vector3f(block.left + block.width * 0.5f, block.top - block.height * 0.5f, m_OffsetZ);
    extents = Vector3f(block.width * 0.5f, block.height * 0.5f, 0.0f);
    if (m_Text.empty())
        return;

    const bool snap = m_PixelCorrect && !font->IsGridFont();
    const float lineHeight = GetLineHeight();
    const std::map<std::pair<uint16_t, uint16_t>, float>& kerning = font->GetKerningValues();
    const float clipRight = block.left + m_ClipWidth + 1.0f;
    const float clipBottom = block.top + m_ClipHeight + 1.0f;

    // Spaces, tabs and newlines keep their four vertices, all at one point and not indexed.
    auto emitEmpty = [&](float x, float y) {
        for (int k = 0; k < 4; ++k)
            vertices[vertexCount + k] = TextVertex{Vector3f(x, y, m_OffsetZ), Vector2f(0.0f, 0.0f)};
        vertexCount += 4;
    };
    auto point = [&](float x, float y) { return snap ? Vector2f(Snap(x), Snap(y)) : Vector2f(x, y); };

    float y = block.top;
    float lineStart = block.left;
    float x = block.left;
    bool newLine = true;
    int previous = -1;
    for (std::size_t i = 0; i < m_Text.size(); ++i)
    {
        if (newLine)
        {
            std::size_t next = 0;
            const float lineWidth = GetLineWidth(i, next);
            lineStart = block.left;
            if (m_Alignment == kCenter)
                lineStart += (block.width - lineWidth) * 0.5f;
            else if (m_Alignment == kRight)
                lineStart += block.width - lineWidth;
            x = lineStart;
            newLine = false;
        }
        const int c = ConvertCase(m_Text[i]);
        if (c == ' ')
        {
            const Vector2f p = point(x, y);
            emitEmpty(p.x, p.y);
            x += font->GetCharacterWidth(c, m_FontSize, m_FontStyle) * m_CharacterSize;
        }
        else if (c == '\t')
        {
            x = lineStart + TabStop(x - lineStart);
            const Vector2f p = point(x, y);
            emitEmpty(p.x, p.y);
        }
        else if (c == '\n')
        {
            y -= lineHeight;
            emitEmpty(block.left, y);
            newLine = true;
            if (m_Clipping == 1 && y < lineHeight - clipBottom)
                break;
        }
        else
        {
            Rectf vert, uv;
            bool flipped = false;
            font->GetCharacterRenderInfo(c, m_FontSize, m_FontStyle, vert, uv, flipped);
            if (previous >= 0 && !kerning.empty())
            {
                std::map<std::pair<uint16_t, uint16_t>, float>::const_iterator k =
                    kerning.find(std::make_pair(uint16_t(previous), uint16_t(c)));
                if (k != kerning.end())
                    x += m_CharacterSize * k->second;
            }
            // A glyph past the right edge writes no vertices or indices and does not advance x, so
            // the counts can end below four vertices per unit.
            if (m_Clipping == 1 && x > clipRight)
            {
                previous = c;
                continue;
            }
            const float left = vert.x * m_CharacterSize, right = (vert.x + vert.width) * m_CharacterSize;
            const float top = vert.y * m_CharacterSize, bottom = (vert.y + vert.height) * m_CharacterSize;
            const Vector2f corners[4] = {point(x + left, y + bottom), point(x + right, y + bottom),
                                         point(x + right, y + top), point(x + left, y + top)};
            // UV corners: the glyph rectangle's bottom left, bottom right, top right, top left; a
            // flipped glyph is stored turned a quarter in the texture.
            const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
            const Vector2f plain[4] = {Vector2f(u0, v0), Vector2f(u1, v0), Vector2f(u1, v1), Vector2f(u0, v1)};
            // Corners 1 and 3 trade places, so the glyph's bottom edge reads along the texture's v
            // axis.
            const Vector2f turned[4] = {Vector2f(u0, v0), Vector2f(u0, v1), Vector2f(u1, v1), Vector2f(u1, v0)};
            const Vector2f* uvs = flipped ? turned : plain;
            const int v = vertexCount;
            for (int k = 0; k < 4; ++k)
                vertices[v + k] = TextVertex{Vector3f(corners[k].x, corners[k].y, m_OffsetZ), uvs[k]};
            vertexCount += 4;
            const uint16_t quad[6] = {uint16_t(v + 1), uint16_t(v + 2), uint16_t(v), uint16_t(v + 2), uint16_t(v + 3),
                                      uint16_t(v)};
            std::copy(quad, quad + 6, indices + indexCount);
            indexCount += 6;
            x += font->GetCharacterWidth(c, m_FontSize, m_FontStyle) * m_CharacterSize +
                 m_CharacterSize * m_CharacterSpacing;
            // Rounds the pen as well, so fractions of the advances do not add up from glyph to
            // glyph.
            if (snap)
                x = Snap(x);
        }
        previous = c;
    }
}
