// The GUI's cached text layouts (wrapping, cursor table, click positions, the 6-frame cache, the
// override warning, deferred flushes) and the native style's state choice and measuring, with a
// font of 8-pixel advances and 16-pixel lines.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/GUIPlayerLoopHooks.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Pins layout and style results to exact pixel values, which come out as multiples of 8 and 16
// because of the font built here. GUITextLayout gives a test an empty cache, a frame counter it
// can move by hand and that font; GUIStyleRecord extends it with a style that refers to the same
// font by instance ID. Layouts are handed out as references into a static cache shared by the
// whole process, so flushing, frame numbers and the order of calls matter. A reference must not be
// used once a flush or a collection has dropped its layout.
struct Deleter
{
    void operator()(Object* object) const { Object::DestroyAndDelete(object); }
};
// Engine objects made by Object::Produce are released through Object::DestroyAndDelete, not plain
// delete, so the pointer carries that deleter.
template <class T>
using ObjectPtr = std::unique_ptr<T, Deleter>;

// Both factories below call this, so a test works alone or in any order. The static flag keeps the
// classes from being registered twice in one process.
void RegisterOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // A limit that is already set is kept, because other tests in the same process may have set it
    // first.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_Font();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    // Comes last, so that the registry is initialised with all three classes in it.
    Object::InitializeClassRegistry();
}

// Every printable glyph 8 pixels wide and 16 high, lines 16 apart; not a dynamic font.
ObjectPtr<Font> MakeFixedFont()
{
    RegisterOnce();
    Font* font = static_cast<Font*>(Object::Produce(Font::GetClassIDStatic()));
    font->Reset();
    font->SetGridFont(false);
    font->SetLineSpacing(16.0f);
    // Codes 32 to 127 get a glyph, 96 in all; control characters such as newline and tab have
    // none.
    for (unsigned c = 32; c < 128; ++c)
    {
        CharacterInfo info;
        info.index = c;
        info.width = 8.0f;
        // The quad is as wide as the advance, so neighbouring glyphs touch. The negative height
        // makes it hang from the pen's line.
        info.vert = Rectf(0.0f, 0.0f, 8.0f, -16.0f);
        info.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
        font->GetCharacterRects().push_back(info);
    }
    // The table is filled before Awake, so anything derived there sees all the glyphs.
    font->Awake(1);
    return ObjectPtr<Font>(font);
}

// The texture gets no pixels: the state test needs just an instance ID to name as a background.
ObjectPtr<Texture2D> MakeTexture()
{
    RegisterOnce();
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetClassIDStatic()));
    texture->Reset();
    return ObjectPtr<Texture2D>(texture);
}

// Widens byte by byte without decoding UTF-8, so the text must be ASCII.
std::vector<std::uint16_t> U16(const std::string& text)
{
    return std::vector<std::uint16_t>(text.begin(), text.end());
}

// The clock of the layout cache. It is a global because the frame source is a plain function
// pointer, which cannot carry state.
int gFrame = 0;
int TestFrame()
{
    return gFrame;
}

class GUITextLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Layouts left by an earlier test would otherwise count in the GetCacheSize checks.
        TextMeshGenerator2::Flush();
        TextMeshGenerator2::SetFrameCountSource(&TestFrame);
        gFrame = 100;
        font = MakeFixedFont();
    }
    void TearDown() override
    {
        // Runs while the font is still alive, since the member is destroyed after TearDown; no
        // cached layout outlasts the font it was built with.
        TextMeshGenerator2::Flush();
        TextMeshGenerator2::SetFrameCountSource(nullptr);
    }

    // The UTF-16 units live just for this call, while the returned reference points at the cache
    // entry. The last two arguments of Get are the size and style overrides; zeros ask for none,
    // which keeps this static font clear of the warning.
    TextMeshGenerator2& Layout(const std::string& text, float wrapWidth = 0.0f, int alignment = 0)
    {
        const std::vector<std::uint16_t> units = U16(text);
        return TextMeshGenerator2::Get(units.data(), int(units.size()), font.get(), alignment, wrapWidth, 16.0f, 0, 0);
    }

    // The index is not checked. It may run from 0 to the text length inclusive, as there is one
    // cursor position more than there are characters.
    static Vector2f Cursor(const TextMeshGenerator2& layout, int index)
    {
        return layout.GetCursorPositions()[std::size_t(index)];
    }

    ObjectPtr<Font> font;
};

TEST_F(GUITextLayout, WrapsAfterTheLastSpaceRunThatFitsAndBreaksLongWordsBeforeTheOverflow)
{
    struct Case
    {
        const char* text;
        float wrapWidth;
        // Index of the character that opens line two, or -1 when the text must stay on one line.
        int firstOnSecondLine;
        float height;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 64.0f, 8, 32.0f},   // "aaa bbb " fills 64, "ccc" moves down whole
        {"aaa  bbbbbb", 64.0f, 5, 32.0f},   // the break falls after both spaces
        {"abcdefghij", 40.0f, 5, 32.0f},    // no space: the sixth character starts the next line
        {"aaa bbb", 0.0f, -1, 16.0f},       // no wrapping
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextMeshGenerator2& layout = Layout(c.text, c.wrapWidth);
        EXPECT_FLOAT_EQ(c.height, layout.GetExtent().height);
        if (c.firstOnSecondLine < 0)
            continue;
        EXPECT_FLOAT_EQ(0.0f, Cursor(layout, c.firstOnSecondLine).x);
        EXPECT_FLOAT_EQ(16.0f, Cursor(layout, c.firstOnSecondLine).y);
        // The character before the break must still be on line one, which proves that the break
        // did not come earlier.
        EXPECT_FLOAT_EQ(0.0f, Cursor(layout, c.firstOnSecondLine - 1).y);
        // The moved glyph quads follow their cursor positions.
        const std::vector<TextVertex>& vertices = layout.GetVertices();
        bool found = false;
        // Four vertices make a quad. One must have its first vertex at x 0 and its third at y 16,
        // where the second line's cursor starts.
        for (std::size_t v = 0; v < vertices.size(); v += 4)
            found = found || (vertices[v].position.x == 0.0f && vertices[v + 2].position.y == 16.0f);
        EXPECT_TRUE(found);
    }
}

TEST_F(GUITextLayout, AnEmptyTextHasOneCursorAndOneLine)
{
    TextMeshGenerator2& layout = Layout("");
    ASSERT_EQ(1u, layout.GetCursorPositions().size());
    EXPECT_FLOAT_EQ(0.0f, Cursor(layout, 0).x + Cursor(layout, 0).y);
    EXPECT_TRUE(layout.GetVertices().empty());
    // An empty text still measures one line high, so it has room for its cursor.
    EXPECT_FLOAT_EQ(16.0f, layout.GetExtent().height);
}

TEST_F(GUITextLayout, AClickReturnsTheNearerIndexAndRightOfALineItsEnd)
{
    // Indices: "abcd" is 0 to 3, the newline 4, "ef" 5 and 6, and the end of the text 7.
    TextMeshGenerator2& layout = Layout("abcd\nef");
    const Rectf rect(100.0f, 50.0f, 200.0f, 100.0f);
    struct Case
    {
        float x, y;
        int index;
    };
    // Points are relative to the rectangle's corner (100, 50). The boundary between index 1 (x 8)
    // and index 2 (x 16) is x 12, so 11 gives 1 and 13 gives 2. Far right on line one gives 4,
    // before the newline, not 5 on the next line. A point left of the rectangle gives the line's
    // start.
    const Case cases[] = {
        {100.0f + 11.0f, 55.0f, 1}, {100.0f + 13.0f, 55.0f, 2}, {100.0f + 90.0f, 55.0f, 4},
        {100.0f + 3.0f, 70.0f, 5},  {100.0f + 90.0f, 70.0f, 7}, {0.0f, 55.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, layout.GetCursorIndex(rect, Vector2f(c.x, c.y))) << c.x << "," << c.y;
    // Indices out of range are clamped. 99 becomes 7, the end of "ef": x 100 + 16, y 50 + 16. -5
    // becomes 0.
    const Vector2f p = layout.GetCursorPosition(rect, 99);
    EXPECT_FLOAT_EQ(116.0f, p.x);
    EXPECT_FLOAT_EQ(66.0f, p.y);
    EXPECT_FLOAT_EQ(100.0f, layout.GetCursorPosition(rect, -5).x);
}

TEST_F(GUITextLayout, CentredLinesAndTheRenderOffsetFollowTheAlignment)
{
    // Alignment 4 (middle centre): "ab" is 16 wide, so its line is shifted by -8 about the centre.
    TextMeshGenerator2& layout = Layout("ab", 0.0f, 4);
    EXPECT_FLOAT_EQ(-8.0f, Cursor(layout, 0).x);
    // The odd width puts the centre at 60.5, which rounds to the whole pixel 61. The text width is
    // not subtracted here because the cursor positions already hold the -8. Vertically the
    // 16-pixel block is centred: 20 + 20 - 8 = 32.
    const Vector2f offset = layout.GetRenderOffset(Rectf(10.0f, 20.0f, 101.0f, 40.0f));
    EXPECT_FLOAT_EQ(std::floor(10.0f + 50.5f + 0.5f), offset.x);
    EXPECT_FLOAT_EQ(32.0f, offset.y);
}

TEST_F(GUITextLayout, LayoutsStayCachedWhileUsedAndAreRebuiltAfterSixIdleFrames)
{
    TextMeshGenerator2* first = &Layout("cached");
    EXPECT_EQ(first, &Layout("cached"));
    EXPECT_NE(first, &Layout("cached", 80.0f));  // another wrap width is another layout
    // Two layouts: the unwrapped one and the one wrapped at 80.
    const std::size_t size = TextMeshGenerator2::GetCacheSize();

    // Five idle frames are still within the limit, so both layouts survive.
    gFrame += 5;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(size, TextMeshGenerator2::GetCacheSize());
    Layout("cached");  // used again: its clock restarts
    // At frame 111 the layout used at 105 is 6 frames old and the wrapped one 11, so both are
    // dropped.
    gFrame += 6;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
}

// What the player loop calls each frame once the GUI manager exists: a label whose text changes every
// frame keeps only the layouts of its last 6 frames, and the manager's end drops those too.
TEST_F(GUITextLayout, TheGUIManagersFrameHookKeepsOnlyRecentLayoutsAndItsEndDropsThemAll)
{
    CreateGUIManager();
    for (int frame = 0; frame < 1000; ++frame)
    {
        ++gFrame;
        // Collecting runs before the frame's own layout is made. In the last round, frame 1100,
        // layouts from 1094 and earlier go, 1095 to 1099 stay, and the new one makes six.
        GetGUIPlayerLoopHooks().GarbageCollectTextMeshes();
        Layout("Score: " + std::to_string(frame));
    }
    EXPECT_EQ(6u, TextMeshGenerator2::GetCacheSize());
    DestroyGUIManager();
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
}

TEST_F(GUITextLayout, ASizeOverrideOnAStaticFontWarnsPerNewLayoutAndUsesTheFontsOwnSize)
{
    const std::vector<std::uint16_t> text = U16("x");
    ScopedLogCapture log;
    TextMeshGenerator2& layout = TextMeshGenerator2::Get(text.data(), 1, font.get(), 0, 0.0f, 16.0f, 30, 1);
    // The same arguments find the cached layout, so no second warning is logged.
    TextMeshGenerator2::Get(text.data(), 1, font.get(), 0, 0.0f, 16.0f, 30, 1);
    EXPECT_EQ(1u, log.CountContaining("Font size and style overrides are only supported for dynamic fonts."));
    // Size 0 stands for the font's own size: the requested 30 has been discarded.
    EXPECT_EQ(0, layout.GetFontSize());
}

TEST_F(GUITextLayout, AFlushInsideAStyleCallWaitsForItsEnd)
{
    TextMeshGenerator2* held = nullptr;
    {
        // While this object lives, a flush is put off; its destructor at the end of the block
        // carries it out. Without that, a layout in use could vanish in the middle of a style
        // call.
        TextMeshGenerator2::FlushDeferral deferral;
        held = &Layout("held");
        TextMeshGenerator2::Flush();  // as a font rebuilding its texture would
        EXPECT_EQ(1u, TextMeshGenerator2::GetCacheSize());
        // The layout is still readable after the flush request. Past the block the pointer dangles
        // and must not be followed.
        EXPECT_EQ(4u, held->GetText().size());
    }
    EXPECT_EQ(0u, TextMeshGenerator2::GetCacheSize());
}

TEST_F(GUITextLayout, HostileTextsLayOutWithinTheLimit)
{
    std::vector<std::uint16_t> text(100000, 'w');
    text[10] = 0xD800;  // unpaired surrogate
    text[500] = '\t';
    TextMeshGenerator2& layout =
        TextMeshGenerator2::Get(text.data(), int(text.size()), font.get(), 0, 100.0f, 16.0f, 0, 0);
    // The 100000 characters are cut to the limit, and one more cursor position marks the end.
    EXPECT_EQ(std::size_t(TextMeshGenerator2::kMaxCharacters) + 1, layout.GetCursorPositions().size());
    // At four vertices a glyph, 65536 is as many as 16-bit indices can address.
    EXPECT_LE(layout.GetVertices().size(), 65536u);
}

class GUIStyleRecord : public GUITextLayout
{
protected:
    void SetUp() override
    {
        // The base goes first, because it creates the font whose ID the style takes.
        GUITextLayout::SetUp();
        style.font = font->GetInstanceID();
        // The enabled flag is global GUI state that changes the state choice, and one test below
        // switches it off. It is set here and again in TearDown so that no test inherits the
        // change.
        GetGUIDrawingState().enabled = true;
    }
    void TearDown() override
    {
        GetGUIDrawingState().enabled = true;
        GUITextLayout::TearDown();
    }

    // The view does not own its text: the vector must outlive it and must not be resized
    // meanwhile.
    UTF16View View(const std::vector<std::uint16_t>& text) { return UTF16View{text.data(), int(text.size())}; }

    GUIStyle style;
};

TEST_F(GUIStyleRecord, OnlyStatesWithABackgroundAreChosen)
{
    ObjectPtr<Texture2D> texture = MakeTexture();
    const int id = texture->GetInstanceID();
    enum { N = GUIStyle::kNormal, H = GUIStyle::kHover, A = GUIStyle::kActive, F = GUIStyle::kFocused,
           ON = GUIStyle::kOnNormal, OH = GUIStyle::kOnHover, OF = GUIStyle::kOnFocused };
    struct Case
    {
        // States that get a background; the others keep what a new style has.
        std::vector<int> present;
        bool hover, active, on, focus, enabled;
        int expected;
    };
    const Case cases[] = {
        {{N}, true, false, false, false, true, N},          // hover without a background draws normal
        {{N, H}, true, false, false, false, true, H},
        {{N, H, A}, true, true, false, false, true, A},
        {{N, H, A}, false, true, false, false, true, N},     // active needs hover too
        {{N, H, F}, false, false, false, true, true, F},
        {{N, H}, false, false, false, true, true, H},        // focus falls back to hover
        {{N, H}, true, false, false, false, false, N},       // disabled
        {{N, ON, OH}, true, false, true, false, true, OH},
        {{N, ON, OH}, true, false, true, false, false, ON},  // disabled on-style draws on normal
        {{N}, true, false, true, false, true, N},            // no on normal: normal
        {{N, ON, OF}, false, false, true, true, true, OF},
    };
    for (const Case& c : cases)
    {
        // A new style for each case, so that backgrounds do not carry over from the row before.
        GUIStyle s;
        for (int state : c.present)
            s.states[state].background = id;
        GetGUIDrawingState().enabled = c.enabled;
        EXPECT_EQ(c.expected, s.GetStyleStateIndex(c.hover, c.active, c.on, c.focus))
            << c.hover << c.active << c.on << c.focus << c.enabled;
    }
}

TEST_F(GUIStyleRecord, MeasuringIncludesPaddingAndWrappedMinimaStayAt32)
{
    // Left, right, top, bottom: 8 pixels are added across and 6 down.
    style.padding = GUIRectOffset{3, 5, 2, 4};
    const std::vector<std::uint16_t> empty, word = U16("abcdefghij");
    const Vector2f emptySize = style.CalcSize(View(empty), nullptr);
    EXPECT_FLOAT_EQ(8.0f, emptySize.x);
    EXPECT_FLOAT_EQ(16.0f + 6.0f, emptySize.y);

    const Vector2f size = style.CalcSize(View(word), nullptr);
    EXPECT_FLOAT_EQ(80.0f + 8.0f, size.x);

    float minWidth = 0.0f, maxWidth = 0.0f;
    style.CalcMinMaxWidth(View(word), nullptr, minWidth, maxWidth);
    // Without wrapping the text cannot shrink, so the minimum equals the full width, 80 + 8.
    EXPECT_FLOAT_EQ(88.0f, minWidth);
    style.wordWrap = 1;
    style.CalcMinMaxWidth(View(word), nullptr, minWidth, maxWidth);
    // With wrapping the ten-letter word no longer sets the minimum: 32 plus the padding is enough.
    // The maximum stays at the unwrapped width.
    EXPECT_FLOAT_EQ(32.0f + 8.0f, minWidth);
    EXPECT_FLOAT_EQ(88.0f, maxWidth);
    // Taking the padding off 48 leaves 40 pixels, five glyphs to a line, so ten letters need two
    // lines.
    EXPECT_FLOAT_EQ(16.0f * 2.0f + 6.0f, style.CalcHeight(View(word), nullptr, 40.0f + 8.0f));
    // A wrapped style measures its text on one line: measuring has no width to wrap to.
    const std::vector<std::uint16_t> words = U16("abc defg hi");
    const Vector2f wrapped = style.CalcSize(View(words), nullptr);
    EXPECT_FLOAT_EQ(88.0f + 8.0f, wrapped.x);
    EXPECT_FLOAT_EQ(16.0f + 6.0f, wrapped.y);

    style.fixedWidth = 50.0f;
    style.fixedHeight = 12.0f;
    // Fixed sizes replace the measured ones whole: the padding is not added on top.
    const Vector2f fixed = style.CalcSize(View(word), nullptr);
    EXPECT_FLOAT_EQ(50.0f, fixed.x);
    EXPECT_FLOAT_EQ(12.0f, fixed.y);
}

TEST_F(GUIStyleRecord, CursorPositionsAreInsideThePaddingAndShiftedByTheOffsets)
{
    style.padding = GUIRectOffset{4, 0, 2, 0};
    style.contentOffset = Vector2f(1.0f, 0.0f);
    style.clipOffset = Vector2f(0.0f, 3.0f);
    const std::vector<std::uint16_t> text = U16("abc");
    const Rectf rect(10.0f, 20.0f, 100.0f, 30.0f);
    // Index 2 lies 16 pixels into the text. With left padding 4 and content offset 1, x is 10 + 4
    // + 16 + 1 = 31; with top padding 2 and clip offset 3, y is 20 + 2 + 3 = 25.
    const Vector2f p = style.GetCursorPixelPosition(rect, View(text), nullptr, 2);
    EXPECT_FLOAT_EQ(10.0f + 4.0f + 16.0f + 1.0f, p.x);
    EXPECT_FLOAT_EQ(20.0f + 2.0f + 3.0f, p.y);
    // The way back must undo the same padding and offsets. If the 5 horizontal pixels were left
    // in, x 21 would be nearer to index 3 at 24.
    EXPECT_EQ(2, style.GetCursorStringIndex(rect, View(text), nullptr, p));
}

TEST(GUIAlignment, FactorsOfTheNineAnchorsAndUnknownCodes)
{
    // Codes 0 to 8 run row by row: the remainder by 3 picks the column and the quotient the row,
    // in halves. Code 5 is column 2, row 1, giving (1, 0.5). Codes outside that range act like 0.
    const float expected[11][2] = {{0, 0},     {0.5f, 0}, {1, 0},     {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f},
                                   {0, 1},     {0.5f, 1}, {1, 1},     {0, 0},    {0, 0}};
    const int codes[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -3};
    for (int i = 0; i < 11; ++i)
    {
        const Vector2f f = GetGUIAlignmentFactors(codes[i]);
        EXPECT_FLOAT_EQ(expected[i][0], f.x) << codes[i];
        EXPECT_FLOAT_EQ(expected[i][1], f.y) << codes[i];
    }
}
} // namespace
