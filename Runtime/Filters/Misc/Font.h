#pragma once
// Font: maps characters to glyph rectangles in a font texture and to advance widths. Grid fonts
// address equal cells of the texture by character code; glyph-table fonts list one CharacterInfo
// per character. Dynamic fonts (rendered from font data at run time) are recognised but cannot
// render here: they keep an empty, cleared texture.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeMacros.h"

class Material;
class Texture;

struct CharacterInfo
{
    unsigned int index = 0xFFFFFFFFu;  // all bits set: the record's position in the stored list
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int size = 0;
    int style = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class Font : public NamedObject
{
    REGISTER_DERIVED_CLASS(Font, NamedObject, 128)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kGlyphTableSize = 256, kMaxDynamicTextureSide = 4096 };
    enum { kConvertNone = 0, kConvertUpper = 1, kConvertLower = 2, kDynamicFont = -2 };

    explicit Font(BaseAllocator* allocator);

    void Reset() override;
    void Awake(int awakeMode) override;

    int ConvertCharacter(int c) const;
    // The start offset is read from the font file and may be any value: the index wraps round
    // instead of overflowing, so a damaged font finds no glyph rather than undefined behaviour.
    static constexpr int GlyphIndex(int character, int asciiStartOffset)
    {
        return int(unsigned(character) - unsigned(asciiStartOffset));
    }
    float GetCharacterWidth(int c, int size = 0, int style = 0) const;
    void GetCharacterRenderInfo(int c, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    float GetLineSpacing(int size = 0) const;
    float GetTabCharacterWidth() const;
    float GetGridPixelScale() const;
    bool CacheFontForText(const uint16_t* text, int length, int size, int style);
    bool ResetCachedTexture();

    bool IsGridFont() const { return m_GridFont; }
    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    // A grid whose counts cannot address a cell: the font has no glyphs.
    bool HasValidGrid() const { return m_FontCountX > 0 && m_FontCountY > 0; }
    Material* GetMaterial() const;
    Texture* GetTexture() const;
    int GetFontSize() const { return m_FontSize; }
    // The pair kerning table (kept with the font; the layout reads it).
    const std::map<std::pair<uint16_t, uint16_t>, float>& GetKerningValues() const { return m_KerningValues; }

    // Setters for fonts made in code (tests, tools).
    void SetGrid(int asciiStart, int countX, int countY);
    void SetGridFont(bool grid) { m_GridFont = grid; }
    void SetLineSpacing(float spacing) { m_LineSpacing = spacing; }
    void SetFontSize(int size) { m_FontSize = size; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    void SetConvertCase(int mode) { m_ConvertCase = mode; }
    void SetTexture(Texture* texture);
    void SetMaterial(Material* material);
    std::vector<CharacterInfo>& GetCharacterRects() { return m_CharacterRects; }
    std::vector<std::pair<int, float>>& GetPerCharacterKerning() { return m_PerCharacterKerning; }
    std::vector<std::string>& GetFontNames() { return m_FontNames; }
    void SetDynamicTextureSize(int width, int height);

private:
    // Size equal to the font's own counts as none; overrides on a static font are reported and dropped.
    void CheckSizeAndStyle(int& size, int& style) const;
    const CharacterInfo* FindGlyph(int index, int size, int style) const;
    void BuildGlyphTable();
    void AddCharacterInfo(const CharacterInfo& info);

    int m_AsciiStartOffset;
    int m_FontCountX;
    int m_FontCountY;
    float m_Kerning;
    float m_LineSpacing;
    std::vector<std::pair<int, float>> m_PerCharacterKerning;
    int m_ConvertCase;
    PPtr<Material> m_DefaultMaterial;
    std::vector<CharacterInfo> m_CharacterRects;
    PPtr<Texture> m_Texture;
    std::map<std::pair<uint16_t, uint16_t>, float> m_KerningValues;
    bool m_GridFont;
    std::vector<char> m_FontData;
    int m_FontSize;
    float m_Ascent;
    unsigned int m_DefaultStyle;
    std::vector<std::string> m_FontNames;

    std::vector<std::pair<int, float>> m_KerningMap;  // sorted by glyph index
    std::vector<CharacterInfo> m_GlyphTable;
    std::vector<CharacterInfo> m_DynamicGlyphs;  // sorted by (index, size, style)
    int m_DynamicTextureWidth;
    int m_DynamicTextureHeight;
};

// The text layouts of 3D texts are rebuilt when a font wakes outside loading; 3D text installs it.
void SetFontRefreshTextMeshesHook(void (*hook)());

DECLARE_REGISTER_CLASS(Font);
