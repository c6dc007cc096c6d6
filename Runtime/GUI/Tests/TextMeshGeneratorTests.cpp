// The text layout: block bounds by anchor, line alignment against the widest line, trailing
// spaces and tabs in the measure, snapping, the quad indices, UTF-8 decoding and the length limit.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/TextMeshGenerator.h"

namespace
{
// Lays out short texts with two small fonts, one of unit cells and one of fractional glyphs, and
// compares the quads, bounds and indices with values worked out by hand. A test builds a font,
// passes it to MakeGenerator for a configured generator, then calls Generate, which sizes the
// buffers and collects the result in a Layout. The generator is given the font's address, so the
// font must outlive it. Here y points up, so later lines have lower y. The UTF-8 test needs no
// font and calls the decoder directly.
struct Deleter
{
    void operator()(Object* object) const { Object::DestroyAndDelete(object); }
};
typedef std::unique_ptr<Font, Deleter> FontPtr;

// A grid font: every glyph one unit wide, line spacing 2.
FontPtr MakeGridFont()
{
    // Registration happens once per process, and a class limit that is already set is left alone.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        if (Object::GetMaxClassID() == 0)
            Object::SetMaxClassID(200);
        RegisterClass_Font();
        Object::InitializeClassRegistry();
    }
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    font->Reset();
    font->SetGrid(32, 16, 16);
    font->SetLineSpacing(2.0f);
    font->Awake(1);
    return FontPtr(font);
}

// A glyph-table font with fractional advances (0.3 per glyph, spaces 0.45).
FontPtr MakeFractionalFont()
{
    // Starts from the grid font to reuse its set-up, then switches to the glyph table.
    FontPtr font = MakeGridFont();
    font->SetGridFont(false);
    for (unsigned c = 32; c < 128; ++c)
    {
        CharacterInfo info;
        // Table indices count from 32, the first character given to SetGrid, so 'A' (65) is stored
        // under 33.
        info.index = c - 32;
        // Spaces are wider than letters, so a measure that mixed up the two advances would show.
        info.width = c == ' ' ? 0.45f : 0.3f;
        info.vert = Rectf(0.05f, 0.1f, 0.25f, -0.7f);
        info.uv = Rectf(0, 0, 0.1f, 0.1f);
        font->GetCharacterRects().push_back(info);
    }
    // Awake runs a second time because the glyph table was filled after the first.
    font->Awake(1);
    return font;
}

struct Layout
{
    std::vector<TextVertex> vertices;
    std::vector<uint16_t> indices;
    // What Generate really wrote. It can be less than the buffers hold: a space gets no indices,
    // and a text that is too long gets nothing.
    int vertexCount = 0, indexCount = 0;
    Vector3f center, extents;

    // The left x of the glyph quad for the n-th character.
    float Left(int character) const { return vertices[std::size_t(character) * 4].position.x; }
    float Right(int character) const { return vertices[std::size_t(character) * 4 + 1].position.x; }
};

// Generate writes through bare pointers and is not told their size, so the buffers must first be
// sized for the worst case: four vertices and six indices per character.
Layout Generate(TextMeshGenerator& generator)
{
    Layout out;
    out.vertices.resize(std::size_t(generator.GetCharacterCount()) * 4);
    out.indices.resize(std::size_t(generator.GetCharacterCount()) * 6);
    generator.Generate(out.vertices.data(), out.indices.data(), out.vertexCount, out.indexCount, out.center,
                       out.extents);
    return out;
}

TextMeshGenerator MakeGenerator(Font& font, const std::string& text, int anchor = 0, int alignment = 0)
{
    TextMeshGenerator generator;
    generator.SetFont(&font);
    generator.SetText(text);
    generator.SetAnchor(anchor);
    generator.SetAlignment(alignment);
    generator.SetLineSpacing(1.0f);
    generator.SetTabSize(4.0f);
    // A depth other than zero, so the tests can see it arrive in the vertices and in the centre of
    // the bounds.
    generator.SetOffsetZ(0.5f);
    return generator;
}
}  // namespace

TEST(TextMeshGenerator, EmptyTextGivesNothingAndAZeroBoxAtTheAnchor)
{
    FontPtr font = MakeGridFont();
    // Anchor 8 would shift a block that has a size; with a zero box just the depth remains.
    TextMeshGenerator generator = MakeGenerator(*font, "", 8);
    const Layout layout = Generate(generator);
    EXPECT_EQ(0, layout.vertexCount);
    EXPECT_EQ(0, layout.indexCount);
    EXPECT_EQ(Vector3f(0, 0, 0.5f), layout.center);
    EXPECT_EQ(Vector3f(0, 0, 0), layout.extents);
}

TEST(TextMeshGenerator, TheAnchorPlacesTheBlock)
{
    FontPtr font = MakeGridFont();
    // Two lines of widths 2 and 4: W = 4, H = 2 lines x 2.
    struct Case
    {
        int anchor;
        // The centre is 2 - 4 * fx across and 4 * fy - 2 up, with fx and fy the anchor's column
        // and row as 0, 0.5 or 1. Anchor 2, top right, gives (-2, -2): the block lies left of and
        // below the origin.
        float centerX, centerY;
    } cases[] = {{0, 2, -2}, {4, 0, 0}, {8, -2, 2}, {2, -2, -2}, {6, 2, 2}};
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = MakeGenerator(*font, "ab\nabcd", c.anchor);
        const Layout layout = Generate(generator);
        EXPECT_EQ(Vector3f(c.centerX, c.centerY, 0.5f), layout.center) << c.anchor;
        // Extents are half sizes: a 4 by 4 block gives 2 and 2, and flat text has no depth.
        EXPECT_EQ(Vector3f(2, 2, 0), layout.extents) << c.anchor;
    }
}

TEST(TextMeshGenerator, LinesAlignAgainstTheWidestIgnoringTrailingSpaces)
{
    FontPtr font = MakeGridFont();
    struct Case
    {
        const char* text;
        int alignment;
        // Counts newlines and tabs too, as they take up a quad's place: in "ab\nabcd" index 3 is
        // the second line's 'a'.
        int character;
        // The shift is the widest width minus the line's own, halved when centred. For "ab" over
        // "abcd" that is 1 centred and 2 at the right. In the tab case the widest line is 6, so
        // 'b', one unit wide, must start at 5.
        float left;
    } cases[] = {
        {"ab\nabcd", 1, 0, 1.0f},    // centred: one glyph in
        {"ab\nabcd", 1, 3, 0.0f},
        {"ab\nabcd", 2, 0, 2.0f},    // right: two glyphs in
        {"ab  \nabcd", 2, 0, 2.0f},  // trailing spaces do not count
        {"a\tb\nabcdef", 2, 2, 5.0f},  // the tab is measured as laid out: b ends at the right edge
    };
    for (const Case& c : cases)
    {
        TextMeshGenerator generator = MakeGenerator(*font, c.text, 0, c.alignment);
        const Layout layout = Generate(generator);
        EXPECT_FLOAT_EQ(c.left, layout.Left(c.character)) << c.text << " alignment " << c.alignment;
    }
}

TEST(TextMeshGenerator, GlyphQuadsFollowThePenWithTheirIndicesAndUVs)
{
    FontPtr font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, "A B");
    const Layout layout = Generate(generator);
    EXPECT_EQ(12, layout.vertexCount);
    ASSERT_EQ(12, layout.indexCount);  // the space has vertices but no indices
    // Two triangles share corners 0 and 2 of the quad. The third character adds 8 to the same
    // pattern, because the space in between uses up vertices 4 to 7.
    const uint16_t first[6] = {1, 2, 0, 2, 3, 0};
    const uint16_t third[6] = {9, 10, 8, 10, 11, 8};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(first[i], layout.indices[i]);
        EXPECT_EQ(third[i], layout.indices[6 + i]);
    }
    // Grid cells hang below the pen: (0, 0, 1, -1).
    EXPECT_EQ(Vector3f(0, -1, 0.5f), layout.vertices[0].position);
    EXPECT_EQ(Vector3f(1, 0, 0.5f), layout.vertices[2].position);
    EXPECT_FLOAT_EQ(2.0f, layout.Left(2));
    // 'A' is cell 65 - 32 = 33 of a 16 by 16 grid: column 1, row 2. So u starts at 1/16, and v
    // runs from 1 - 3/16 at the bottom to 1 - 2/16 at the top.
    EXPECT_FLOAT_EQ(0.0625f, layout.vertices[0].uv.x);
    EXPECT_FLOAT_EQ(0.8125f, layout.vertices[0].uv.y);
    EXPECT_FLOAT_EQ(0.875f, layout.vertices[2].uv.y);
}

TEST(TextMeshGenerator, PixelCorrectSnapsEveryGlyphCornerOfANonGridFont)
{
    FontPtr font = MakeFractionalFont();
    for (bool pixelCorrect : {false, true})
    {
        // Centring both the block and its lines adds half widths to the pen, a further source of
        // fractions besides the advances.
        TextMeshGenerator generator = MakeGenerator(*font, "ab cd\nefg", 4, 1);
        generator.SetCharacterSize(10.0f);
        generator.SetPixelCorrect(pixelCorrect);
        const Layout layout = Generate(generator);
        int fractional = 0;
        for (int i = 0; i < layout.indexCount; ++i)
        {
            // Going through the indices visits the corners that are drawn and skips those of the
            // space. Shared corners count twice, which does not matter when the sum is compared
            // with zero.
            const Vector3f& p = layout.vertices[layout.indices[std::size_t(i)]].position;
            fractional += (p.x != std::floor(p.x)) + (p.y != std::floor(p.y));
        }
        // The run without snapping must show fractions; otherwise the zero in the other run would
        // prove nothing.
        if (pixelCorrect)
            EXPECT_EQ(0, fractional);
        else
            EXPECT_GT(fractional, 0);
    }
}

TEST(TextMeshGenerator, InvalidUTF8BecomesReplacementCharacters)
{
    struct Case
    {
        std::string bytes;
        // A sequence cut short gives one replacement for both bytes, and an encoded surrogate one
        // for all three, while C0 AF gives one per byte. The four-byte case is U+1F600: less
        // 0x10000 it is 0xF600, which splits into D83D and DE00. The first literal is written in
        // two pieces because "\xFFb" would read as one hex escape.
        std::vector<uint16_t> units;
    } cases[] = {
        {"a\xFF" "b", {'a', 0xFFFD, 'b'}},
        {"\xE2\x82", {0xFFFD}},                      // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong lead is invalid, its tail too
        {"\xED\xA0\x80", {0xFFFD}},                  // a surrogate
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> units;
        DecodeUTF8Lenient(c.bytes, units);
        EXPECT_EQ(c.units, units) << c.bytes.size();
    }
}

TEST(TextMeshGenerator, TextsBeyondSixteenBitIndicesAreNotLaidOut)
{
    FontPtr font = MakeGridFont();
    TextMeshGenerator generator = MakeGenerator(*font, std::string(TextMeshGenerator::kMaxCharacters, 'x'));
    EXPECT_FALSE(generator.IsTooLong());
    Layout layout = Generate(generator);
    EXPECT_EQ(4 * TextMeshGenerator::kMaxCharacters, layout.vertexCount);
    // A quad's indices end in 2, 3, 0, so the last but one names its highest vertex. Vertex 65531
    // means 65532 vertices, from 16383 characters.
    EXPECT_EQ(65531, layout.indices[std::size_t(layout.indexCount) - 2]);  // the last vertex

    // One character over the limit gives no layout at all, not a shortened one.
    generator.SetText(std::string(TextMeshGenerator::kMaxCharacters + 1, 'x'));
    EXPECT_TRUE(generator.IsTooLong());
    layout = Generate(generator);
    EXPECT_EQ(0, layout.vertexCount);
}
