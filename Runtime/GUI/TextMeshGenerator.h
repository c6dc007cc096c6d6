#pragma once
// TextMeshGenerator: lays a string out as glyph quads for screen-space and 3D texts. The owner
// fills in its settings each time it rebuilds; Generate writes four vertices per character (six
// indices per drawn glyph) into buffers the owner sizes with GetCharacterCount. Lines align
// against the widest one, the block is anchored at one of nine points, y grows upwards, and
// glyph corners can be snapped to whole units.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Font;

// One vertex of a text mesh: 20 bytes.
struct TextVertex
{
    Vector3f position;
    Vector2f uv;
};

class TextMeshGenerator
{
public:
    enum Alignment { kLeft = 0, kCenter = 1, kRight = 2 };
    // 16-bit indices address at most 65,536 vertices: four per character.
    enum { kMaxCharacters = 16383 };

    TextMeshGenerator();

    void SetFont(Font* font) { m_Font = PPtr<Font>(font); }
    // The font, or the built-in font when none is set.
    Font* GetFont() const;
    // Invalid UTF-8 sequences become U+FFFD.
    void SetText(const std::string& utf8);
    const std::vector<uint16_t>& GetText() const { return m_Text; }
    // UTF-16 units: vertices needed are 4 per unit, indices 6 per unit.
    int GetCharacterCount() const { return int(m_Text.size()); }
    // Texts longer than kMaxCharacters are not laid out.
    bool IsTooLong() const { return m_Text.size() > std::size_t(kMaxCharacters); }

    void SetOffsetZ(float z) { m_OffsetZ = z; }
    void SetAlignment(int alignment) { m_Alignment = int16_t(alignment); }
    void SetAnchor(int anchor) { m_Anchor = int16_t(anchor); }
    void SetCaseConversion(int mode) { m_CaseConversion = mode; }
    void SetCharacterSize(float size) { m_CharacterSize = size; }
    void SetCharacterSpacing(float spacing) { m_CharacterSpacing = spacing; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetTabSize(float size) { m_TabSize = size; }
    void SetPixelCorrect(bool pixelCorrect) { m_PixelCorrect = pixelCorrect; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetFontStyle(int style) { m_FontStyle = style; }
    void SetClipping(int clipping, float clipWidth, float clipHeight);

    float GetLineHeight() const;
    // The width of the line starting at start, without trailing spaces, tabs measured as laid out;
    // next is one past where the line ended.
    float GetLineWidth(std::size_t start, std::size_t& next) const;
    // Centre and half extents of the text block.
    void GetTextBounds(Vector3f& center, Vector3f& extents) const;
    // vertices must hold 4 x GetCharacterCount(), indices 6 x GetCharacterCount(). A text that is
    // too long or has no font gives nothing.
    void Generate(TextVertex* vertices, uint16_t* indices, int& vertexCount, int& indexCount, Vector3f& center,
                  Vector3f& extents);

private:
    struct Block
    {
        float width, height, left, top;
        int lines;
    };
    Block MeasureBlock(const Font& font) const;
    int ConvertCase(int c) const;
    float TabStop(float x) const;

    float m_OffsetZ;
    int16_t m_Alignment;
    int16_t m_Anchor;
    int m_CaseConversion;
    float m_CharacterSize;
    float m_CharacterSpacing;
    float m_LineSpacing;
    float m_TabSize;
    bool m_PixelCorrect;
    int m_FontSize;
    int m_FontStyle;
    int m_Clipping;
    float m_ClipWidth;
    float m_ClipHeight;
    std::vector<uint16_t> m_Text;
    PPtr<Font> m_Font;
};

// Decodes UTF-8 into UTF-16; each invalid or cut sequence becomes one U+FFFD.
void DecodeUTF8Lenient(const std::string& utf8, std::vector<uint16_t>& out);
// The built-in font "Arial.ttf", looked up once; null when the built-in resources lack it.
Font* GetBuiltinFont();
