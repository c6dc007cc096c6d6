/*
 * Lays texts out with wrapping and a cursor table, and keeps the layouts in one shared list. Get
 * is the way in: it searches the list and, on a miss, builds a layout whose constructor copies the
 * inputs and whose Generate fills the quads, cursors and extent. After that only the frame of last
 * use changes. Positions are relative to each line's aligned edge, and GetRenderOffset ties them
 * to a rectangle. A reference from Get lasts until GarbageCollect drops that layout or a flush
 * empties the list.
 */
#include "Runtime/GUI/TextMeshGenerator2.h"

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
const std::uint32_t kTextChannels = 1 | 8;  // position, uv

// The list owns layouts through pointers, so a reference from Get stays valid when a later miss
// makes the vector grow.
std::vector<std::unique_ptr<TextMeshGenerator2>>& Cache()
{
    static std::vector<std::unique_ptr<TextMeshGenerator2>> cache;
    return cache;
}

int PlayerFrameCount()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

int (*gFrameSource)() = &PlayerFrameCount;
int gDeferralDepth = 0;
bool gFlushPending = false;

// Horizontal column of an alignment code: 0 left, 1 centre, 2 right.
int AlignmentColumn(int alignment)
{
    return alignment >= 0 && alignment <= 8 ? alignment % 3 : 0;
}

int AlignmentRow(int alignment)
{
    return alignment >= 0 && alignment <= 8 ? alignment / 3 : 0;
}

float RoundToInt(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

TextMeshGenerator2::FlushDeferral::FlushDeferral()
{
    ++gDeferralDepth;
}

TextMeshGenerator2::FlushDeferral::~FlushDeferral()
{
    // Scopes can nest; only the end of the outermost one carries out a flush that was asked for
    // meanwhile.
    if (--gDeferralDepth == 0 && gFlushPending)
    {
        gFlushPending = false;
        Cache().clear();
    }
}

void TextMeshGenerator2::SetFrameCountSource(int (*source)())
{
    gFrameSource = source != nullptr ? source : &PlayerFrameCount;
}

TextMeshGenerator2::TextMeshGenerator2(const std::uint16_t* text, int length, Font* font, int alignment,
                                       float wrapWidth, float tabWidth, int fontSize, int fontStyle)
    : m_WrapWidth(wrapWidth),
      m_Alignment(alignment),
      m_TabWidth(tabWidth),
      m_Font(font != nullptr ? font->GetInstanceID() : 0),
      m_FontSize(fontSize),
      m_FontStyle(fontStyle),
      m_Text(text, text + length),
      m_LastUsedFrame(gFrameSource())
{
}

// The font is held by instance ID and resolved on each call. There is no fallback here, because
// Get has already put the built-in font in place of null.
Font* TextMeshGenerator2::GetFont() const
{
    return PPtr<Font>::FromInstanceID(m_Font).Resolve();
}

bool TextMeshGenerator2::Matches(const std::uint16_t* text, int length, int fontID, int alignment, float wrapWidth,
                                 float tabWidth, int fontSize, int fontStyle) const
{
    // Widths must be exactly equal, so a slightly different wrap width gets its own layout. The
    // length test skips memcmp for an empty text, whose pointer may be null.
    return m_Font == fontID && (alignment == kAnyAlignment || m_Alignment == alignment) && m_WrapWidth == wrapWidth &&
           m_TabWidth == tabWidth && m_FontSize == fontSize && m_FontStyle == fontStyle &&
           m_Text.size() == std::size_t(length) &&
           (length == 0 || std::memcmp(m_Text.data(), text, std::size_t(length) * sizeof(std::uint16_t)) == 0);
}

TextMeshGenerator2& TextMeshGenerator2::Get(const std::uint16_t* text, int length, Font* font, int alignment,
                                            float wrapWidth, float tabWidth, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    if (text == nullptr || length < 0)
        length = 0;
    bool overrideRequested = false;
    // Overrides are cleared before the search, so for a font that is not dynamic, requests
    // differing only in them share one layout. The warning waits until after the search and so
    // comes only with a new layout.
    if (font != nullptr && !font->IsDynamic() && (fontSize != 0 || fontStyle != 0))
    {
        overrideRequested = true;
        fontSize = 0;
        fontStyle = 0;
    }
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    for (const std::unique_ptr<TextMeshGenerator2>& cached : Cache())
    {
        if (cached->Matches(text, length, fontID, alignment, wrapWidth, tabWidth, fontSize, fontStyle))
        {
            cached->m_LastUsedFrame = gFrameSource();
            return *cached;
        }
    }
    if (overrideRequested)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    // The wildcard serves only the search and is not stored. A layout found through it may have
    // any alignment, so its extent's size is usable but its x and positions depend on what was
    // cached.
    const int storedAlignment = alignment == kAnyAlignment ? 0 : alignment;
    std::unique_ptr<TextMeshGenerator2> generator(
        new TextMeshGenerator2(text, length, font, storedAlignment, wrapWidth, tabWidth, fontSize, fontStyle));
    generator->Generate();
    Cache().push_back(std::move(generator));
    return *Cache().back();
}

// Shifts the line so that x = 0 becomes its centre or right end: a centred width of 25 gives a
// shift of -12. Vertices from firstVertex to the end of the list move, so quads of a later line
// must not be there yet. Here width includes trailing spaces.
void TextMeshGenerator2::FinishLine(std::size_t firstVertex, std::size_t firstCursor, std::size_t endCursor,
                                    float width)
{
    float shift = 0.0f;
    switch (AlignmentColumn(m_Alignment))
    {
    case 1: shift = std::floor(-width * 0.5f + 0.5f); break;
    case 2: shift = -width; break;
    default: break;
    }
    if (shift != 0.0f)
    {
        for (std::size_t v = firstVertex; v < m_Vertices.size(); ++v)
            m_Vertices[v].position.x += shift;
        for (std::size_t c = firstCursor; c < endCursor && c < m_CursorPositions.size(); ++c)
            m_CursorPositions[c].x += shift;
    }
    m_WidestLine = std::max(m_WidestLine, width);
    ++m_LineCount;
}

void TextMeshGenerator2::Generate()
{
    m_Vertices.clear();
    m_Indices.clear();
    m_WidestLine = 0.0f;
    m_LineCount = 0;
    Font* font = GetFont();
    const int n = std::min<int>(int(m_Text.size()), kMaxCharacters);
    // One entry more than there are characters, for the cursor after the last. It is filled even
    // without a font, so the cursor functions have an entry to read.
    m_CursorPositions.assign(std::size_t(n) + 1, Vector2f(0.0f, 0.0f));
    if (font == nullptr)
    {
        m_Extent = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    font->CacheFontForText(m_Text.data(), n, m_FontSize, m_FontStyle);
    const float lineHeight = RoundToInt(font->GetLineSpacing(m_FontSize));
    const bool wrap = m_WrapWidth > 0.0f;
    const std::map<std::pair<std::uint16_t, std::uint16_t>, float>& kerning = font->GetKerningValues();

    // Which character each quad belongs to, so that a line break can move the quads after it.
    std::vector<int> quadCharacter;
    float x = 0.0f, y = 0.0f;
    std::size_t lineFirstCursor = 0, lineFirstVertex = 0;
    int breakCharacter = -1;
    float breakX = 0.0f;
    int previous = -1;

    // Leaves x alone: newlines and tabs set it outright, while wrapping still needs the old value
    // to subtract the break position.
    auto newLine = [&](std::size_t nextFirstCursor) {
        y += lineHeight;
        lineFirstCursor = nextFirstCursor;
        lineFirstVertex = m_Vertices.size();
        breakCharacter = -1;
        previous = -1;
    };

    for (int i = 0; i <= n; ++i)
    {
        m_CursorPositions[std::size_t(i)] = Vector2f(x, y);
        // The extra round acts as a final newline and closes the last line, so an empty text still
        // has one line.
        const int c = i < n ? m_Text[std::size_t(i)] : '\n';
        if (c == '\n')
        {
            FinishLine(lineFirstVertex, lineFirstCursor, std::size_t(i) + 1, x);
            x = 0.0f;
            newLine(std::size_t(i) + 1);
            continue;
        }
        if (c == '\t')
        {
            const float stop = m_TabWidth > 0.0f ? m_TabWidth * (std::floor(x / m_TabWidth) + 1.0f) : x;
            // A tab whose stop passes the wrap width moves to the next line. With tab width 40 and
            // wrap width 100, x = 45 goes on to 80, but x = 85 would reach 120, so a new line
            // starts and x becomes 40.
            if (wrap && stop > m_WrapWidth && x > 0.0f)
            {
                FinishLine(lineFirstVertex, lineFirstCursor, std::size_t(i), x);
                newLine(std::size_t(i));
                m_CursorPositions[std::size_t(i)] = Vector2f(0.0f, y);
                x = m_TabWidth;
            }
            else
            {
                x = stop;
            }
            previous = c;
            continue;
        }
        if (c == ' ')
        {
            x += font->GetCharacterWidth(' ', m_FontSize, m_FontStyle);
            previous = c;
            continue;
        }
        // The break point falls after a run of spaces.
        if (previous == ' ' && std::size_t(i) > lineFirstCursor)
        {
            breakCharacter = i;
            breakX = x;
        }
        Rectf vert, uv;
        bool flipped = false;
        font->GetCharacterRenderInfo(c, m_FontSize, m_FontStyle, vert, uv, flipped);
        if (previous >= 0 && !kerning.empty())
        {
            auto k = kerning.find(std::make_pair(std::uint16_t(previous), std::uint16_t(c)));
            if (k != kerning.end())
                x += k->second;
        }
        const float advance = RoundToInt(font->GetCharacterWidth(c, m_FontSize, m_FontStyle));
        // A line's first character is never wrapped, so each line takes at least one, however
        // wide. Example with wrap width 50, glyphs of 12 and spaces of 6: in "ab cd" the d would
        // end at 54, so the break falls before c at 30, c moves to 0 and d is placed at 12. With
        // no break point, the word is split at i.
        if (wrap && x + advance > m_WrapWidth && std::size_t(i) > lineFirstCursor)
        {
            const int at = breakCharacter > int(lineFirstCursor) ? breakCharacter : i;
            const float atX = at == i ? x : breakX;
            // Quads of the characters from the break on move to the next line.
            std::size_t firstMoved = m_Vertices.size();
            for (std::size_t q = lineFirstVertex / 4; q < quadCharacter.size(); ++q)
                if (quadCharacter[q] >= at)
                {
                    firstMoved = q * 4;
                    break;
                }
            // The quads are taken out before FinishLine, which would otherwise shift them with the
            // finished line. They go back in the same order, so quadCharacter still matches them.
            std::vector<TextVertex> moved(m_Vertices.begin() + std::ptrdiff_t(firstMoved), m_Vertices.end());
            m_Vertices.resize(firstMoved);
            FinishLine(lineFirstVertex, lineFirstCursor, std::size_t(at), atX);
            newLine(std::size_t(at));
            for (TextVertex& v : moved)
            {
                v.position.x -= atX;
                v.position.y += lineHeight;
            }
            m_Vertices.insert(m_Vertices.end(), moved.begin(), moved.end());
            lineFirstVertex = firstMoved;
            // The cursor of i was already written at the top of the loop, so it moves along with
            // those since the break.
            for (int k = at; k <= i; ++k)
            {
                m_CursorPositions[std::size_t(k)].x -= atX;
                m_CursorPositions[std::size_t(k)].y += lineHeight;
            }
            x -= atX;
        }
        // Whole pixels; y grows downwards from the line's top.
        const float left = x + RoundToInt(vert.x), right = x + RoundToInt(vert.x + vert.width);
        // Glyph rectangles have y upwards: with y = 20, vert.y = -3 and vert.height = -10, top is
        // 23 and bottom 33.
        const float top = y - RoundToInt(vert.y), bottom = y - RoundToInt(vert.y + vert.height);
        const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
        const Vector2f plain[4] = {Vector2f(u0, v0), Vector2f(u1, v0), Vector2f(u1, v1), Vector2f(u0, v1)};
        const Vector2f turned[4] = {Vector2f(u0, v0), Vector2f(u0, v1), Vector2f(u1, v1), Vector2f(u1, v0)};
        const Vector2f* uvs = flipped ? turned : plain;
        const Vector2f corners[4] = {Vector2f(left, bottom), Vector2f(right, bottom), Vector2f(right, top),
                                     Vector2f(left, top)};
        for (int k = 0; k < 4; ++k)
            m_Vertices.push_back(TextVertex{Vector3f(corners[k].x, corners[k].y, 0.0f), uvs[k]});
        quadCharacter.push_back(i);
        x += advance;
        previous = c;
    }

    // Line breaks can reorder nothing: quads stay in character order, indices follow.
    m_Indices.reserve(m_Vertices.size() / 4 * 6);
    for (std::size_t q = 0; q * 4 < m_Vertices.size(); ++q)
    {
        const std::uint16_t v = std::uint16_t(q * 4);
        const std::uint16_t quad[6] = {std::uint16_t(v + 1), std::uint16_t(v + 2), v,
                                       std::uint16_t(v + 2), std::uint16_t(v + 3), v};
        m_Indices.insert(m_Indices.end(), quad, quad + 6);
    }

    const float widest = std::floor(m_WidestLine + 0.5f);
    float offsetX = 0.0f;
    switch (AlignmentColumn(m_Alignment))
    {
    case 1: offsetX = -std::floor(m_WidestLine * 0.5f + 0.5f); break;
    case 2: offsetX = -widest; break;
    default: break;
    }
    m_Extent = Rectf(offsetX, 0.0f, widest, float(m_LineCount) * lineHeight);
}

// Horizontally the layout is already relative to its aligned edge, so only the rectangle matters.
// The vertical place needs the text height: 40 in a rectangle of 100 starts 30 down when centred,
// and a taller text sticks out above and below.
Vector2f TextMeshGenerator2::GetRenderOffset(const Rectf& rect) const
{
    float x;
    switch (AlignmentColumn(m_Alignment))
    {
    case 1: x = RoundToInt(rect.x + rect.width * 0.5f); break;
    case 2: x = RoundToInt(rect.x + rect.width); break;
    default: x = RoundToInt(rect.x); break;
    }
    const float h = m_Extent.height;
    float y;
    switch (AlignmentRow(m_Alignment))
    {
    case 1: y = rect.y + (rect.height - h) * 0.5f; break;
    case 2: y = rect.y + rect.height - h; break;
    default: y = rect.y; break;
    }
    return Vector2f(x, std::floor(y + 0.5f));
}

Vector2f TextMeshGenerator2::GetCursorPosition(const Rectf& rect, int index) const
{
    const int last = int(m_CursorPositions.size()) - 1;
    index = std::max(0, std::min(index, last));
    const Vector2f offset = GetRenderOffset(rect);
    const Vector2f& p = m_CursorPositions[std::size_t(index)];
    return Vector2f(p.x + offset.x, p.y + offset.y);
}

// Binary search that relies on cursors running line by line and left to right within a line. Each
// cursor owns the strip between the midpoints to its neighbours: with cursors at 0, 12 and 24, x =
// 17 gives index 1 and x = 19 gives 2.
int TextMeshGenerator2::GetCursorIndex(const Rectf& rect, const Vector2f& position) const
{
    const Vector2f offset = GetRenderOffset(rect);
    const Vector2f p(position.x - offset.x, position.y - offset.y);
    Font* font = GetFont();
    const float lineHeight = font != nullptr ? RoundToInt(font->GetLineSpacing(m_FontSize)) : 0.0f;
    const std::vector<Vector2f>& cursors = m_CursorPositions;
    int low = 0, high = int(cursors.size()) - 1;
    while (low <= high)
    {
        const int k = (low + high) / 2;
        const Vector2f& at = cursors[std::size_t(k)];
        if (at.y <= p.y - lineHeight)
        {
            low = k + 1;
            continue;
        }
        if (p.y < at.y)
        {
            high = k - 1;
            continue;
        }
        const Vector2f& next = cursors[std::size_t(std::min(k + 1, int(cursors.size()) - 1))];
        // A cursor at either end of its line has no neighbour there and reaches 5000 units
        // outwards, so a point beside the line finds that end.
        const float right = next.y == at.y && k + 1 < int(cursors.size()) ? (at.x + next.x) * 0.5f
                                                                            : (at.x + at.x + 10000.0f) * 0.5f;
        if (p.x > right)
        {
            low = k + 1;
            continue;
        }
        const Vector2f& before = cursors[std::size_t(std::max(k - 1, 0))];
        const float left = before.y == at.y && k > 0 ? (at.x + before.x) * 0.5f : (at.x - 10000.0f) * 0.5f;
        if (p.x < left)
        {
            high = k - 1;
            continue;
        }
        return k;
    }
    // Without a hit, a point above the text ends at index 0 and one below the last line at the
    // last index.
    return std::max(0, std::min(high, int(cursors.size()) - 1));
}

void TextMeshGenerator2::Render(const ChannelAssigns& channels)
{
    // Marked before the early exits, so a layout without quads, such as one of spaces, also stays
    // cached while in use.
    m_LastUsedFrame = gFrameSource();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || m_Indices.empty())
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const std::uint32_t vertexCount = std::uint32_t(m_Vertices.size()), indexCount = std::uint32_t(m_Indices.size());
    if (!vbo.GetChunk(kTextChannels, vertexCount, indexCount, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices))
        return;
    // Copies raw bytes, so TextVertex must match the channels in kTextChannels. Positions go out
    // without the render offset.
    std::memcpy(vertices, m_Vertices.data(), m_Vertices.size() * sizeof(TextVertex));
    std::memcpy(indices, m_Indices.data(), m_Indices.size() * sizeof(std::uint16_t));
    vbo.ReleaseChunk(vertexCount, indexCount);
    vbo.DrawChunk(channels, indexCount / 3);
}

void TextMeshGenerator2::GarbageCollect()
{
    std::vector<std::unique_ptr<TextMeshGenerator2>>& cache = Cache();
    const int frame = gFrameSource();
    // Runs backwards so that erasing does not move the entries still to visit. A layout last used
    // in frame 10 stays through frame 15 and goes in 16. A deferral scope does not hold this back.
    for (std::size_t i = cache.size(); i-- > 0;)
    {
        if (frame - cache[i]->m_LastUsedFrame >= kFramesToKeep)
            cache.erase(cache.begin() + std::ptrdiff_t(i));
    }
}

void TextMeshGenerator2::Flush()
{
    if (gDeferralDepth > 0)
    {
        // The layouts stay in the list until the outermost scope ends, so Get can still return
        // them.
        gFlushPending = true;
        return;
    }
    Cache().clear();
}

std::size_t TextMeshGenerator2::GetCacheSize()
{
    return Cache().size();
}
