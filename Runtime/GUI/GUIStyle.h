#pragma once
// The native record of a GUI style: a background and text colour per interaction state, the insets
// that place background and content, the font, alignment, wrapping and clipping. It chooses the
// state to draw, draws background and content, and measures content for the managed layout.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

class Font;
class Texture;
class TextMeshGenerator2;

struct GUIStyleState
{
    int background = 0;  // texture instance ID, 0 for none
    ColorRGBAf textColor = ColorRGBAf(0, 0, 0, 1);
};

struct GUIRectOffset
{
    int left = 0, right = 0, top = 0, bottom = 0;

    Rectf Remove(const Rectf& r) const
    {
        return Rectf(r.x + left, r.y + top, r.width - left - right, r.height - top - bottom);
    }
    Rectf Add(const Rectf& r) const
    {
        return Rectf(r.x - left, r.y - top, r.width + left + right, r.height + top + bottom);
    }
};

// A view of UTF-16 text owned by the caller.
struct UTF16View
{
    const std::uint16_t* text = nullptr;
    int length = 0;
};

class GUIStyle
{
public:
    enum State { kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused, kStateCount };
    enum ImagePosition { kImageLeft = 0, kImageAbove = 1, kImageOnly = 2, kTextOnly = 3 };

    // Which state draws (an index into states).
    int GetStyleStateIndex(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    Font* GetFont() const;
    // The layout of a text in this style inside rect; null when there is no text to lay out.
    TextMeshGenerator2* GetGenerator(const Rectf& rect, UTF16View text, Texture* image) const;

    void Draw(Rectf rect, UTF16View text, Texture* image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus) const;
    void DrawBackground(const Rectf& rect, const GUIStyleState& state) const;
    void DrawContent(const Rectf& rect, UTF16View text, Texture* image, const GUIStyleState& state) const;
    void DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color) const;
    void DrawWithTextSelection(Rectf rect, UTF16View text, Texture* image, bool isHover, bool isActive, bool on,
                               bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                               const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& rect, UTF16View text, Texture* image, int index, const ColorRGBAf& cursorColor) const;

    Vector2f CalcSize(UTF16View text, Texture* image) const;
    float CalcHeight(UTF16View text, Texture* image, float width) const;
    void CalcMinMaxWidth(UTF16View text, Texture* image, float& minWidth, float& maxWidth) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, UTF16View text, Texture* image, int index) const;
    int GetCursorStringIndex(const Rectf& rect, UTF16View text, Texture* image, const Vector2f& position) const;
    float GetLineHeight() const;

    GUIStyleState states[kStateCount];
    GUIRectOffset border, margin, padding, overflow;
    int font = 0;
    int alignment = 0;
    int wordWrap = 0;
    int clipping = 0;
    int imagePosition = 0;
    Vector2f contentOffset;
    Vector2f clipOffset;
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int fontSize = 0;
    int fontStyle = 0;

private:
    Rectf ApplyFixedSize(Rectf rect) const;
    void DrawSelectionRects(const Rectf& rect, UTF16View text, Texture* image, int first, int last,
                            const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
};

// The font of styles without one; null selects the built-in font again.
void SetGUIDefaultFont(Font* font);
// Horizontal and vertical anchor factors of an alignment code (unknown codes anchor upper left).
Vector2f GetGUIAlignmentFactors(int alignment);
