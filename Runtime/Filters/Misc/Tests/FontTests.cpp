// Fonts: grid cells and glyph tables, case conversion, line spacing, the checks on stored grids and
// size overrides, and dynamic fonts that cannot render here.

#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogCapture.h"

// RegisterOnce below calls the registration functions of these two texture classes.
DECLARE_REGISTER_CLASS(Texture);
DECLARE_REGISTER_CLASS(Texture2D);

namespace
{
// Fills the class registry on the first call and does nothing afterwards, so each test can run
// alone or after others in the same process.
void RegisterOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // A maximum that is already set stays as it is, since other code in the process may have
    // chosen it first.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Font();
    Object::InitializeClassRegistry();
}

// A plain unique_ptr would call delete; engine objects have to be released through
// Object::DestroyAndDelete instead.
struct Deleter
{
    void operator()(Object* object) const { Object::DestroyAndDelete(object); }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, Deleter>;

// Registers the classes first, because Produce is asked for the object by class ID. The object
// comes back reset but not awake, so a test can fill in its fields and then call Awake itself.
template <class T>
ObjectPtr<T> Make()
{
    RegisterOnce();
    T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    object->Reset();
    return ObjectPtr<T>(object);
}

// The defaults put the space character, code 32, in the first of 16 by 16 cells. The grid is set
// before Awake so that waking already sees it.
ObjectPtr<Font> MakeGridFont(int start = 32, int countX = 16, int countY = 16)
{
    ObjectPtr<Font> font = Make<Font>();
    font->SetGrid(start, countX, countY);
    font->Awake(1);
    return font;
}

// The width serves as both the advance and the quad width, which lets a test tell from
// GetCharacterWidth which record was found. The height is negative because the quad hangs down
// from its top edge.
CharacterInfo Glyph(unsigned index, float width)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.uv = Rectf(0.1f * float(index % 8), 0.0f, 0.1f, 0.1f);
    info.vert = Rectf(0.0f, 0.0f, width, -8.0f);
    return info;
}
}  // namespace

TEST(GridFont, CharactersAddressCellsFromTheTopOfTheTexture)
{
    ObjectPtr<Font> font = MakeGridFont();
    Rectf vert, uv;
    bool flipped = true;
    font->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
    // 'A' is 65, so its cell is 65 - 32 = 33: column 1, row 2. Each cell is 1/16 = 0.0625 wide,
    // and v runs upwards, so the third row from the top starts at 1 - 3/16 = 0.8125.
    EXPECT_EQ(Rectf(0.0625f, 0.8125f, 0.0625f, 0.0625f), uv);
    EXPECT_EQ(Rectf(0.0f, 0.0f, 1.0f, -1.0f), vert);
    EXPECT_FALSE(flipped);

    // The font is not woken again, so a grid font must apply the case mode at lookup. Unconverted,
    // 'a' would be cell 65 in row 4 and its v would be 0.6875, not the 0.8125 of 'A'.
    font->SetConvertCase(Font::kConvertUpper);
    Rectf lower;
    font->GetCharacterRenderInfo('a', 0, 0, vert, lower, flipped);
    EXPECT_EQ(uv, lower);
}

TEST(GridFont, AdvancesComeFromPerCharacterKerningTimesTheFontKerning)
{
    ObjectPtr<Font> font = Make<Font>();
    font->SetGrid(32, 16, 16);
    font->SetKerning(2.0f);
    // The entries go in before Awake. With the font kerning of 2, 'i' advances 0.25 * 2 = 0.5 and
    // 'm' 1.5 * 2 = 3.
    font->GetPerCharacterKerning() = {{'i', 0.25f}, {'i', 0.9f}, {'m', 1.5f}};
    font->Awake(1);
    EXPECT_FLOAT_EQ(0.5f, font->GetCharacterWidth('i'));  // a repeated entry keeps the first
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterWidth('m'));
    // A character without an entry counts as 1, so only the font kerning is left.
    EXPECT_FLOAT_EQ(2.0f, font->GetCharacterWidth('x'));
}

TEST(GridFont, PixelScaleIsOneOverTheCellWidthAndABadGridIsAnEmptyFont)
{
    ObjectPtr<Texture2D> texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(256, 128, kTexFormatAlpha8));
    ObjectPtr<Font> font = MakeGridFont();
    font->SetTexture(texture.get());
    // 256 pixels over 16 columns make cells 16 pixels wide. The height of 128 has no part in the
    // result.
    EXPECT_FLOAT_EQ(1.0f / 16.0f, font->GetGridPixelScale());

    // Neither zero nor a negative column count can be divided into cells. Such a font must still
    // answer lookups, with empty rectangles and a pixel scale of 1.
    for (int count : {0, -3})
    {
        // The capture opens before the font is made, so a warning logged while the grid is set or
        // the font wakes is caught too.
        ScopedLogCapture log;
        ObjectPtr<Font> bad = MakeGridFont(32, count, 16);
        bad->SetTexture(texture.get());
        EXPECT_TRUE(log.Contains("draws no text")) << count;
        Rectf vert, uv;
        bool flipped = false;
        bad->GetCharacterRenderInfo('A', 0, 0, vert, uv, flipped);
        EXPECT_EQ(Rectf(), uv);
        EXPECT_EQ(Rectf(), vert);
        EXPECT_FLOAT_EQ(1.0f, bad->GetGridPixelScale());
    }

    // A sound grid without a texture has no pixel width to divide, so the scale falls back to 1
    // and an error is logged.
    ScopedLogCapture log;
    ObjectPtr<Font> noTexture = MakeGridFont();
    EXPECT_FLOAT_EQ(1.0f, noTexture->GetGridPixelScale());
    EXPECT_TRUE(log.HasError("Unable to find texture for font"));
}

TEST(Font, LineSpacingScalesWithTheRequestedSize)
{
    ObjectPtr<Font> font = MakeGridFont();
    font->SetLineSpacing(20.0f);
    // A requested size of 0 means no override, so the stored spacing comes back unscaled.
    EXPECT_FLOAT_EQ(20.0f, font->GetLineSpacing(0));
    // Without a size of its own there is nothing to scale by.
    EXPECT_FLOAT_EQ(20.0f, font->GetLineSpacing(32));
    font->SetFontSize(16);
    // The spacing scales by requested size over own size: 20 * 32 / 16 = 40.
    EXPECT_FLOAT_EQ(40.0f, font->GetLineSpacing(32));
}

TEST(GlyphTableFont, RecordsFillTheTableByIndexOrPosition)
{
    ObjectPtr<Font> font = Make<Font>();
    font->SetGridFont(false);
    // With a start of 0, a record's index equals the character code, so the lookups below can use
    // the record numbers directly.
    font->SetGrid(0, 16, 16);
    std::vector<CharacterInfo>& rects = font->GetCharacterRects();
    for (unsigned i = 0; i < 5; ++i)
        rects.push_back(Glyph(100 + i, 1.0f));
    // An index of 0xFFFFFFFF stands for the record's own position in the list. Five records
    // precede this one, so it becomes character 5.
    rects.push_back(Glyph(0xFFFFFFFFu, 5.0f));  // position 5
    rects.push_back(Glyph(0xFFFFFFFFu, 6.0f));  // position 6
    rects.push_back(Glyph(300, 7.0f));           // beyond the table
    // Index 102 was already filled with width 1 by the loop. The last record wins here, while in
    // the kerning list above the first one does.
    rects.push_back(Glyph(102, 9.0f));           // a later record wins
    font->Awake(1);
    EXPECT_FLOAT_EQ(5.0f, font->GetCharacterWidth(5));
    EXPECT_FLOAT_EQ(6.0f, font->GetCharacterWidth(6));
    EXPECT_FLOAT_EQ(7.0f, font->GetCharacterWidth(300));
    EXPECT_FLOAT_EQ(9.0f, font->GetCharacterWidth(102));
    // No record has index 301, and a missing glyph advances by nothing.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth(301));
    // A tab is measured by the space glyph. The last test in this file gives the space a width of
    // its own and checks the same rule there.
    EXPECT_FLOAT_EQ(font->GetCharacterWidth(32), font->GetTabCharacterWidth());

    ScopedLogCapture log;
    Rectf vert, uv;
    bool flipped = false;
    // A size of 24 is refused with an error on a font that is not dynamic, yet the glyph is still
    // returned at its stored size.
    font->GetCharacterRenderInfo(5, 24, 0, vert, uv, flipped);
    EXPECT_TRUE(log.HasError("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(Rectf(0.0f, 0.0f, 5.0f, -8.0f), vert);
}

TEST(DynamicFont, GetsADefaultNameReportsItCannotRenderAndClampsAnOversizedTexture)
{
    ObjectPtr<Texture2D> texture = Make<Texture2D>();
    ObjectPtr<Font> font = Make<Font>();
    font->SetConvertCase(Font::kDynamicFont);
    font->SetGridFont(false);
    font->SetTexture(texture.get());
    font->GetCharacterRects().push_back(Glyph(65, 3.0f));
    {
        // This capture has its own scope, so the messages from waking stay apart from those of the
        // texture resets below.
        ScopedLogCapture log;
        font->Awake(1);
        EXPECT_TRUE(log.HasError("Font does not contain font names!"));
        EXPECT_TRUE(log.HasError("Dynamic Font Rendering is not supported on this platform!"));
    }
    ASSERT_EQ(1u, font->GetFontNames().size());
    EXPECT_EQ("Arial", font->GetFontNames()[0]);
    EXPECT_EQ(256, texture->GetDataWidth());
    // The stored record for 65 has width 3, but a dynamic font does not use it, and without
    // rendering the character has no width.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth(65));

    ScopedLogCapture log;
    // The first reset reports failure for a width of 8192. The second succeeds with a width of
    // 4096, so a caller has to retry after a failure instead of giving up.
    font->SetDynamicTextureSize(8192, 256);
    EXPECT_FALSE(font->ResetCachedTexture());
    EXPECT_TRUE(log.Contains("do not fit onto a single texture"));
    EXPECT_TRUE(font->ResetCachedTexture());
    EXPECT_EQ(4096, texture->GetDataWidth());
}

TEST(GlyphTableFont, AnyStoredStartOffsetFindsTheSameGlyphInEveryCaseMode)
{
    // A damaged font file can hold any start offset; constant evaluation refuses a signed
    // overflow, so these would not even compile if the index were worked out in int.
    static_assert(Font::GlyphIndex(32, int(0x80000020u)) == int(0x80000000u));
    // -1 - INT_MAX is exactly INT_MIN, the lowest result that fits without wrapping.
    static_assert(Font::GlyphIndex(-1, INT_MAX) == INT_MIN);
    static_assert(Font::GlyphIndex('A', 'A') == 0);

    // One case mode and the width 'a' must then have: 5 from its own glyph, or 4 when it is
    // converted to 'A'.
    struct Mode
    {
        int convertCase;
        float widthOfLowerA;
    };
    const Mode modes[] = {{Font::kConvertNone, 5.0f}, {Font::kConvertUpper, 4.0f}, {Font::kConvertLower, 5.0f}};
    // With a start of -200 the space gets index 232, inside the 16 by 16 cells, while 'A' gets 265
    // and 'a' 297, both outside. The extreme starts push every index far outside.
    for (int start : {INT_MIN, int(0x80000020u), -200, INT_MAX})
        for (const Mode& mode : modes)
        {
            ObjectPtr<Font> font = Make<Font>();
            font->SetGridFont(false);
            font->SetGrid(start, 16, 16);
            font->SetConvertCase(mode.convertCase);
            std::vector<CharacterInfo>& rects = font->GetCharacterRects();
            // Records hold indices relative to the start, so they are built with the same function
            // and wrap the same way. None of these starts yields 0xFFFFFFFF, which would mean
            // position instead.
            rects.push_back(Glyph(unsigned(Font::GlyphIndex(' ', start)), 3.0f));
            rects.push_back(Glyph(unsigned(Font::GlyphIndex('A', start)), 4.0f));
            rects.push_back(Glyph(unsigned(Font::GlyphIndex('a', start)), 5.0f));
            font->Awake(1);
            // Added to each failure message, since all twelve combinations run through the same
            // checks.
            const std::string row = std::to_string(start) + " case " + std::to_string(mode.convertCase);
            EXPECT_FLOAT_EQ(3.0f, font->GetCharacterWidth(' ')) << row;
            EXPECT_FLOAT_EQ(3.0f, font->GetTabCharacterWidth()) << row;
            EXPECT_FLOAT_EQ(0.0f, font->GetCharacterWidth('7')) << row;
            // Only the lower-case mode sends 'A' to the glyph of 'a', with width 5; the other two
            // modes find its own width of 4.
            EXPECT_FLOAT_EQ(mode.convertCase == Font::kConvertLower ? 5.0f : 4.0f, font->GetCharacterWidth('A'))
                << row;
            EXPECT_FLOAT_EQ(mode.widthOfLowerA, font->GetCharacterWidth('a')) << row;
        }
}
