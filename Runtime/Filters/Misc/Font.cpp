/*
 * Turns a character code into an advance width, a quad rectangle and a texture rectangle. A code
 * first becomes a glyph index through ConvertCharacter. Grid fonts then compute the cell from that
 * index, while other fonts look up a record in m_GlyphTable or m_DynamicGlyphs. Those two tables
 * and m_KerningMap are derived data: Awake builds them from the stored lists, so edits to the
 * lists made in code show up in lookups only after another Awake. Dynamic fonts pass through
 * ResetCachedTexture, which empties the glyphs and zeroes the texture.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <algorithm>
#include <tuple>

#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/SerializeGeometryTypes.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Null until a hook is installed; Awake tests it before calling.
void (*gRefreshTextMeshes)() = nullptr;
// Equals the default of CharacterInfo::index, so a record whose index was not set takes its place
// in the list; the two values must change together.
const unsigned kIndexFromPosition = 0xFFFFFFFFu;

// Insertion into m_DynamicGlyphs and the binary search in FindGlyph both rely on this order. Two
// records count as the same glyph when neither is less than the other.
bool GlyphKeyLess(const CharacterInfo& a, const CharacterInfo& b)
{
    return std::make_tuple(a.index, a.size, a.style) < std::make_tuple(b.index, b.size, b.style);
}
}  // namespace

// There is a single slot: a second call replaces the first hook, and null switches the refresh
// off.
void SetFontRefreshTextMeshesHook(void (*hook)())
{
    gRefreshTextMeshes = hook;
}

// Size, style and flipped are not stored, so a freshly loaded record keeps their defaults of 0, 0
// and false. Loaded glyphs with an index up to 255 therefore land in the fixed table.
template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
}

Font::Font(BaseAllocator* allocator)
    : NamedObject(allocator), m_AsciiStartOffset(0), m_FontCountX(16), m_FontCountY(16), m_Kerning(1.0f),
      m_LineSpacing(0.1f), m_ConvertCase(kConvertNone), m_GridFont(true), m_FontSize(0), m_Ascent(0.0f),
      m_DefaultStyle(0), m_GlyphTable(kGlyphTableSize), m_DynamicTextureWidth(256), m_DynamicTextureHeight(256)
{
}

// Restores spacing, grid and case settings only; the glyph lists, the references, the font size
// and the grid flag keep their values here.
void Font::Reset()
{
    NamedObject::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_FontCountX = 16;
    m_FontCountY = 16;
    m_ConvertCase = kConvertNone;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_FontCountX, "m_FontCountX");
    transfer.Transfer(m_FontCountY, "m_FontCountY");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // The list that follows depends on m_ConvertCase, so that field has to be transferred before
    // this test.
    if (m_ConvertCase == kDynamicFont)
    {
        // Dynamic fonts store no glyphs: what was read is dropped, an empty list is written.
        std::vector<CharacterInfo> dropped;
        transfer.Transfer(dropped, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture");
    transfer.Transfer(m_KerningValues, "m_KerningValues");
    transfer.Transfer(m_GridFont, "m_GridFont");
    // A bool precedes this point and a byte array of any length precedes the next Align, so both
    // pad the stream before the next field.
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData");
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize");
    // The size is stored as a float but kept as an int. Converting a float outside the int range
    // is undefined, so such values become 0, and so does NaN because it fails both comparisons;
    // 16.0 gives 16, 1e10 gives 0.
    if constexpr (TransferFunction::IsReading())
        m_FontSize = (fontSize > -2147483520.0f && fontSize < 2147483520.0f) ? int(fontSize) : 0;
    transfer.Transfer(m_Ascent, "m_Ascent");
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
    transfer.Transfer(m_FontNames, "m_FontNames");
}

void Font::Awake(int awakeMode)
{
    NamedObject::Awake(awakeMode);
    // Awake can run more than once on the same font, so the map is rebuilt from nothing.
    m_KerningMap.clear();
    for (const std::pair<int, float>& entry : m_PerCharacterKerning)
    {
        // Keys carry the same shift that ConvertCharacter applies, so lookups compare indices
        // directly: with a start offset of 32, an entry for character 65 is kept under 33.
        const int key = GlyphIndex(entry.first, m_AsciiStartOffset);
        std::vector<std::pair<int, float>>::iterator at = std::lower_bound(
            m_KerningMap.begin(), m_KerningMap.end(), key,
            [](const std::pair<int, float>& e, int k) { return e.first < k; });
        // Inserting at the lower bound keeps the map sorted for the binary search; of several
        // entries with the same key, the first one wins.
        if (at == m_KerningMap.end() || at->first != key)
            m_KerningMap.insert(at, std::make_pair(key, entry.second));
    }
    if (m_GridFont && !HasValidGrid())
    {
        // A grid without cells would divide by zero on every lookup: the font has no glyphs.
        ErrorStringObject(FormatString("Font '%s' has a grid of %d x %d cells; it draws no text.", GetName(),
                                       m_FontCountX, m_FontCountY),
                          GetInstanceID());
        m_CharacterRects.clear();
    }
    // Must come before the hook below, so that rebuilt layouts measure with the new glyphs.
    BuildGlyphTable();
    if ((awakeMode & 1) == 0 && gRefreshTextMeshes)
        gRefreshTextMeshes();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.push_back("Arial");
        }
        ErrorStringObject("Dynamic Font Rendering is not supported on this platform!", GetInstanceID());
        ResetCachedTexture();
    }
}

// Case conversion works on the low 8 bits alone, whereas the other modes pass the whole code on.
// With upper case and a start offset of 32, 'a' (97) becomes 65 and then index 33.
int Font::ConvertCharacter(int c) const
{
    if (m_ConvertCase == kConvertUpper || m_ConvertCase == kConvertLower)
    {
        const signed char low = static_cast<signed char>(c & 0xFF);
        const signed char converted = static_cast<signed char>(
            m_ConvertCase == kConvertUpper ? ToUpperASCII(char(low)) : ToLowerASCII(char(low)));
        return GlyphIndex(converted, m_AsciiStartOffset);
    }
    return GlyphIndex(c, m_AsciiStartOffset);
}

void Font::CheckSizeAndStyle(int& size, int& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorStringObject("Font size and style overrides are only supported for dynamic fonts.", GetInstanceID());
        size = 0;
        style = 0;
    }
}

// Indices 0 to 255 without overrides always give a record, which is a blank one of zero width if
// the font lists no such glyph. Other keys are searched for in m_DynamicGlyphs and may give null.
// The pointer refers into the font's own tables, so rebuilding them invalidates it.
const CharacterInfo* Font::FindGlyph(int index, int size, int style) const
{
    if (index >= 0 && index < kGlyphTableSize && size == 0 && style == 0)
        return &m_GlyphTable[index];
    CharacterInfo key;
    // A negative index turns into a very large unsigned one, in the same form that records use.
    key.index = unsigned(index);
    key.size = size;
    key.style = style;
    std::vector<CharacterInfo>::const_iterator at =
        std::lower_bound(m_DynamicGlyphs.begin(), m_DynamicGlyphs.end(), key, GlyphKeyLess);
    if (at != m_DynamicGlyphs.end() && !GlyphKeyLess(key, *at))
        return &*at;
    return nullptr;
}

float Font::GetCharacterWidth(int c, int size, int style) const
{
    const int i = ConvertCharacter(c);
    // Grid widths are in cells: a character without an entry advances by m_Kerning. An entry of
    // 0.5 with a kerning of 1.2 gives 0.6.
    if (m_GridFont)
    {
        std::vector<std::pair<int, float>>::const_iterator at = std::lower_bound(
            m_KerningMap.begin(), m_KerningMap.end(), i,
            [](const std::pair<int, float>& e, int k) { return e.first < k; });
        if (at != m_KerningMap.end() && at->first == i)
            return at->second * m_Kerning;
        return m_Kerning;
    }
    CheckSizeAndStyle(size, style);
    const CharacterInfo* glyph = FindGlyph(i, size, style);
    return glyph ? glyph->width * m_Kerning : 0.0f;
}

// Always sets all three outputs; a character without a glyph gets two empty rectangles.
void Font::GetCharacterRenderInfo(int c, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    const int i = ConvertCharacter(c);
    flipped = false;
    if (m_GridFont)
    {
        if (!HasValidGrid())
        {
            vert = uv = Rectf();
            return;
        }
        vert = Rectf(0.0f, 0.0f, 1.0f, -1.0f);
        // Unsigned arithmetic keeps the column within the grid even for a negative index. In a 16
        // x 16 grid, index 65 is column 1, row 4.
        const unsigned column = unsigned(i) % unsigned(m_FontCountX);
        const unsigned row = unsigned(i) / unsigned(m_FontCountX);
        // Rows count from the top of the texture but v grows upwards, hence the subtraction from
        // 1. For row 4 of 16, v starts at 1 - 5/16 = 0.6875 and the cell is 0.0625 high.
        uv = Rectf(float(column) / float(m_FontCountX), 1.0f - float(row + 1) / float(m_FontCountY),
                   1.0f / float(m_FontCountX), 1.0f / float(m_FontCountY));
        return;
    }
    CheckSizeAndStyle(size, style);
    const CharacterInfo* glyph = FindGlyph(i, size, style);
    if (!glyph)
    {
        vert = uv = Rectf();
        return;
    }
    vert = glyph->vert;
    uv = glyph->uv;
    flipped = glyph->flipped;
}

float Font::GetLineSpacing(int size) const
{
    // Without a size of its own the font cannot scale its spacing: the stored spacing stands.
    if (size == 0 || m_FontSize == 0)
        return m_LineSpacing;
    // Scales in proportion to size: a spacing of 20 at font size 16 gives 40 at size 32.
    return float(size) * m_LineSpacing / float(m_FontSize);
}

// A grid font measures the cell of the tab character itself (9); a glyph-table font uses the
// advance of a space (32).
float Font::GetTabCharacterWidth() const
{
    return GetCharacterWidth(m_GridFont ? 9 : 32, 0, 0);
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Resolve();
}

Texture* Font::GetTexture() const
{
    return m_Texture.Resolve();
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = PPtr<Texture>(texture);
}

void Font::SetMaterial(Material* material)
{
    m_DefaultMaterial = PPtr<Material>(material);
}

// The counts are not checked here; lookups guard themselves with HasValidGrid. Keys in
// m_KerningMap still use the old start offset until the next Awake.
void Font::SetGrid(int asciiStart, int countX, int countY)
{
    m_AsciiStartOffset = asciiStart;
    m_FontCountX = countX;
    m_FontCountY = countY;
}

// Takes effect at the next ResetCachedTexture, which also checks the upper limit.
void Font::SetDynamicTextureSize(int width, int height)
{
    m_DynamicTextureWidth = width;
    m_DynamicTextureHeight = height;
}

// Gives the reciprocal of a cell's width in texels: 256 texels over 16 columns make 16, so the
// result is 0.0625. The font's own texture comes first, then the material's main texture.
float Font::GetGridPixelScale() const
{
    if (!m_GridFont)
        return 1.0f;
    Texture* texture = m_Texture.Resolve();
    if (!texture)
        if (Material* material = m_DefaultMaterial.Resolve())
            texture = material->GetTexture(FastPropertyName("_MainTex"));
    if (!texture)
    {
        ErrorStringObject("Unable to find texture for font", GetInstanceID());
        return 1.0f;
    }
    // Integer division yields 0 when the texture has fewer texels than the grid has columns; the
    // scale then falls back to 1.
    const int cell = HasValidGrid() ? texture->GetDataWidth() / m_FontCountX : 0;
    return cell > 0 ? 1.0f / float(cell) : 1.0f;
}

void Font::BuildGlyphTable()
{
    m_GlyphTable.assign(kGlyphTableSize, CharacterInfo());
    m_DynamicGlyphs.clear();
    for (std::size_t p = 0; p < m_CharacterRects.size(); ++p)
    {
        // Works on a copy, so the stored record keeps its "use my position" mark.
        CharacterInfo info = m_CharacterRects[p];
        if (info.index == kIndexFromPosition)
            info.index = unsigned(p);
        AddCharacterInfo(info);
    }
}

// Sorts a record into the table FindGlyph will search for its key. Among duplicates the last
// record wins in the fixed table, but the first one wins in the sorted list.
void Font::AddCharacterInfo(const CharacterInfo& info)
{
    if (info.index > 255u || info.size != 0 || info.style != 0)
    {
        std::vector<CharacterInfo>::iterator at =
            std::lower_bound(m_DynamicGlyphs.begin(), m_DynamicGlyphs.end(), info, GlyphKeyLess);
        if (at == m_DynamicGlyphs.end() || GlyphKeyLess(info, *at))
            m_DynamicGlyphs.insert(at, info);
        return;
    }
    m_GlyphTable[info.index] = info;
}

// Drops all glyphs before anything can fail, so even a false result leaves the font without them.
bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    BuildGlyphTable();
    if (m_DynamicTextureWidth > kMaxDynamicTextureSide || m_DynamicTextureHeight > kMaxDynamicTextureSide)
    {
        ErrorStringObject("Failed to generate dynamic font texture, because all the needed characters do not fit "
                          "onto a single texture. Try using less text or a smaller font size.",
                          GetInstanceID());
        // Both sides are set to the limit, so the next call passes this check.
        m_DynamicTextureWidth = m_DynamicTextureHeight = kMaxDynamicTextureSide;
        return false;
    }
    Texture2D* texture = dynamic_cast<Texture2D*>(m_Texture.Resolve());
    if (!texture)
        return false;
    texture->SetIsUnreloadable(true);
    if (texture->GetDataWidth() != m_DynamicTextureWidth || texture->GetDataHeight() != m_DynamicTextureHeight)
    {
        if (!texture->InitTexture(m_DynamicTextureWidth, m_DynamicTextureHeight, kTexFormatAlpha8))
            return false;
        texture->ApplyImageData();
    }
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        // One zero byte per texel; the upload clears the device's copy even when the texture
        // already had the right size.
        const std::vector<uint8_t> zeros(std::size_t(m_DynamicTextureWidth) * std::size_t(m_DynamicTextureHeight), 0);
        device->UploadTextureSubData2D(texture->GetTextureID(), zeros.data(), 0, 0, 0, m_DynamicTextureWidth,
                                       m_DynamicTextureHeight, kTexFormatAlpha8);
    }
    TextMeshGenerator2::Flush();
    return true;
}

// The text is not examined: static fonts are always ready, and a dynamic font needs only a texture
// that resolves.
bool Font::CacheFontForText(const uint16_t*, int, int, int)
{
    if (!IsDynamic())
        return true;
    if (!m_Texture.Resolve() && !ResetCachedTexture())
        return false;
    return true;
}

IMPLEMENT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)
