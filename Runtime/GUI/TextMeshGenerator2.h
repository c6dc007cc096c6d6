#pragma once
// The immediate-mode GUI's cache of laid-out texts. A text is laid out once into glyph quads and a
// table of cursor positions, keyed by everything that affects the layout; a layout nobody asked for
// during 6 frames is dropped. Styles measure with its extent, draw its quads and map between
// character indices and pixel positions through its cursor table.

#include "Runtime/GUI/TextMeshGenerator.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class ChannelAssigns;
class Font;

class TextMeshGenerator2
{
public:
    // At most this many characters are laid out (four vertices each must fit 16-bit indices).
    enum { kMaxCharacters = 16382 };
    // Alignment that matches any cached alignment.
    enum { kAnyAlignment = 9 };
    // Frames without use after which a layout is dropped.
    enum { kFramesToKeep = 6 };

    static TextMeshGenerator2& Get(const std::uint16_t* text, int length, Font* font, int alignment, float wrapWidth,
                                   float tabWidth, int fontSize, int fontStyle);

    Vector2f GetCursorPosition(const Rectf& rect, int index) const;
    int GetCursorIndex(const Rectf& rect, const Vector2f& position) const;
    Vector2f GetRenderOffset(const Rectf& rect) const;
    // Draws the quads with the pass already set, and marks the layout used this frame.
    void Render(const ChannelAssigns& channels);

    const Rectf& GetExtent() const { return m_Extent; }
    Font* GetFont() const;
    int GetFontSize() const { return m_FontSize; }
    const std::vector<std::uint16_t>& GetText() const { return m_Text; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<TextVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<std::uint16_t>& GetIndices() const { return m_Indices; }

    // Drops layouts unused for kFramesToKeep frames; once per frame.
    static void GarbageCollect();
    // Drops every layout. Inside a deferral scope the flush waits for the scope's end, so that
    // layouts a caller still holds stay alive.
    static void Flush();
    static std::size_t GetCacheSize();

    // Defers flushes while a style call holds layouts.
    class FlushDeferral
    {
    public:
        FlushDeferral();
        ~FlushDeferral();
    };

    // Null restores the player's frame count.
    static void SetFrameCountSource(int (*source)());

private:
    TextMeshGenerator2(const std::uint16_t* text, int length, Font* font, int alignment, float wrapWidth, float tabWidth,
                       int fontSize, int fontStyle);
    bool Matches(const std::uint16_t* text, int length, int fontID, int alignment, float wrapWidth, float tabWidth,
                 int fontSize, int fontStyle) const;
    void Generate();
    void FinishLine(std::size_t firstVertex, std::size_t firstCursor, std::size_t endCursor, float width);

    float m_WrapWidth;
    int m_Alignment;
    float m_TabWidth;
    int m_Font;
    int m_FontSize;
    int m_FontStyle;
    Rectf m_Extent;
    std::vector<std::uint16_t> m_Text;
    std::vector<TextVertex> m_Vertices;
    std::vector<std::uint16_t> m_Indices;
    std::vector<Vector2f> m_CursorPositions;
    int m_LastUsedFrame;
    float m_WidestLine = 0.0f;
    int m_LineCount = 0;
};
