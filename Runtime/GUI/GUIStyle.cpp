/*
 * Measures and draws GUI elements in one style: a background chosen by state, then text and image
 * placed inside the padding. Text layout comes from cached generators, and colours are multiplied
 * with the global drawing state, which therefore has to be set beforehand. Cursor queries use the
 * same generator lookup as drawing, so carets and hit tests follow the same wrapping rules. The
 * entry calls hold a flush deferral for their whole length, because they keep pointers to cached
 * generators; DrawContent relies on its callers for that.
 */
#include "Runtime/GUI/GUIStyle.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDrawing.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include "External/shaderform/Library/FastPropertyName.h"
#include "External/shaderform/Library/PropertySheet.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kTabWidth = 16.0f;
PPtr<Font> gDefaultFont;

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBAf HalfAlphaWhenDisabled(ColorRGBAf color)
{
    // Only alpha is halved, so a disabled element fades but keeps its hue: alpha 0.8 becomes 0.4.
    if (!GetGUIDrawingState().enabled)
        color.a *= 0.5f;
    return color;
}

Texture* ResolveTexture(int instanceID)
{
    return PPtr<Texture>::FromInstanceID(instanceID).Resolve();
}

float Clamp01(float value)
{
    return std::max(0.0f, std::min(value, 1.0f));
}

float ScaledSide(float side, float scale)
{
    // Rounds to the nearest whole pixel: 13 at scale 0.5 is 6.5 and becomes 7.
    return std::floor(side * scale + 0.5f);
}

Rectf Intersect(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give a zero size, never a negative one: spans 0 to 10 and 20
    // to 30 give x 20 and width 0.
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Restores the clip rectangle a drawing step replaced.
class ScopedGUIClipRect
{
public:
    // The member is initialised before the body runs, so the old rectangle is saved before it is
    // replaced.
    explicit ScopedGUIClipRect(const Rectf& rect) : m_Saved(GetGUIClipRect()) { SetGUIClipRect(rect); }
    ~ScopedGUIClipRect() { SetGUIClipRect(m_Saved); }

private:
    Rectf m_Saved;
};

void DrawWhiteRect(const Rectf& rect, const ColorRGBAf& color)
{
    // Tinting a plain white texture gives a solid fill in the wanted colour.
    Texture2D* white = GetBuiltinWhiteTexture();
    if (white == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    DrawGUITextureNoBorders(rect, white, ConvertColorToRGBA32(color), GetGUIClipMaterial());
}
} // namespace

Vector2f GetGUIAlignmentFactors(int alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    // Alignments count row by row from the top left: 5 is column 2 of row 1 and gives 1.0 and 0.5.
    // Values outside 0 to 8 act as top left.
    return Vector2f(float(alignment % 3) * 0.5f, float(alignment / 3) * 0.5f);
}

void SetGUIDefaultFont(Font* font)
{
    gDefaultFont = PPtr<Font>(font);
}

Font* GUIStyle::GetFont() const
{
    // The style's own font wins, then the one given to SetGUIDefaultFont, then the built-in one.
    // Both references are resolved on every call, so a font that no longer resolves falls through
    // to the next. The result can still be null.
    if (Font* own = PPtr<Font>::FromInstanceID(font).Resolve())
        return own;
    if (Font* chosen = gDefaultFont.Resolve())
        return chosen;
    Font* builtin = GetBuiltinFont();
    if (builtin == nullptr)
        ErrorString("Couldn't load default font or font material!");
    return builtin;
}

int GUIStyle::GetStyleStateIndex(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    // Both groups are addressed with the same offsets, so the on states must keep the order of the
    // off states.
    const int group = on ? kOnNormal : kNormal;
    // A state counts only if its background texture resolves; one that merely sets a text colour
    // is passed over.
    auto present = [&](int state) { return ResolveTexture(states[state].background) != nullptr; };
    // Later tests override earlier ones, so active beats focused and focused beats hover. Focus
    // without a focused background borrows the hover one, even when the pointer is elsewhere.
    int candidate = -1;
    if (isHover && present(group + kHover))
        candidate = group + kHover;
    if (hasKeyboardFocus)
    {
        if (present(group + kFocused))
            candidate = group + kFocused;
        else if (present(group + kHover))
            candidate = group + kHover;
    }
    // Active needs hover as well: an element that was pressed and then left by the pointer does
    // not look pressed.
    if (isActive && isHover && present(group + kActive))
        candidate = group + kActive;
    const bool enabled = GetGUIDrawingState().enabled;
    if (!enabled)
        candidate = group;
    // An on element without a usable state tries kOnNormal. The last test then falls back to
    // kNormal without asking for a background, so the result is a usable index in every case.
    if (on && (candidate < 0 || !present(candidate) || !enabled))
        candidate = kOnNormal;
    if (candidate < 0 || !present(candidate))
        candidate = kNormal;
    return candidate;
}

TextMeshGenerator2* GUIStyle::GetGenerator(const Rectf& rect, UTF16View text, Texture* image) const
{
    Font* chosen = GetFont();
    // Unwrapped text needs no width, so the rectangle and the image play no part here, and even an
    // image-only style gets a generator.
    if (!wordWrap)
        return &TextMeshGenerator2::Get(text.text, text.length, chosen, alignment, 0.0f, kTabWidth, fontSize,
                                        fontStyle);
    if (imagePosition == kImageOnly)
        return nullptr;
    // Example: a rectangle 100 wide and 20 high, with 5 of padding left and right and none above
    // or below, leaves 90. A 40 by 40 image at the left is scaled by 20 / 40 = 0.5 to a width of
    // 20, so the text wraps at 70.
    float wrapWidth = rect.width - float(padding.left + padding.right);
    if (imagePosition == kImageLeft && image != nullptr)
    {
        const float imageWidth = float(image->GetDataWidth()), imageHeight = float(image->GetDataHeight());
        if (imageWidth > 0.0f && imageHeight > 0.0f)
        {
            const float contentHeight = rect.height - float(padding.top + padding.bottom);
            const float scale = Clamp01(std::min(wrapWidth / imageWidth, contentHeight / imageHeight));
            wrapWidth -= std::floor(imageWidth * scale + 0.5f);
        }
    }
    // Measuring passes an empty rectangle, and a rectangle can be narrower than the padding: with no
    // width to wrap to the text is laid out unwrapped, not one character per line.
    if (!(wrapWidth > 0.0f))
        wrapWidth = 0.0f;
    const bool ownFont = PPtr<Font>::FromInstanceID(font).Resolve() != nullptr;
    return &TextMeshGenerator2::Get(text.text, text.length, chosen, alignment, wrapWidth, kTabWidth,
                                    ownFont ? fontSize : 0, ownFont ? fontStyle : 0);
}

Rectf GUIStyle::ApplyFixedSize(Rectf rect) const
{
    // Zero means that the style does not fix this side.
    if (fixedWidth != 0.0f)
        rect.width = fixedWidth;
    if (fixedHeight != 0.0f)
        rect.height = fixedHeight;
    return rect;
}

void GUIStyle::Draw(Rectf rect, UTF16View text, Texture* image, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    rect = ApplyFixedSize(rect);
    // The edges are snapped, not the size: x 10.6 with width 20.6 reaches 31.2, so it covers 10 to
    // 31 and becomes 21 wide. Rectangles that share an edge still meet after the rounding.
    const float x0 = std::floor(rect.x), y0 = std::floor(rect.y);
    const float x1 = std::floor(rect.x + rect.width), y1 = std::floor(rect.y + rect.height);
    rect = Rectf(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& state = states[GetStyleStateIndex(isHover, isActive, on, hasKeyboardFocus)];
    DrawBackground(rect, state);
    DrawContent(rect, text, image, state);
}

void GUIStyle::DrawBackground(const Rectf& rect, const GUIStyleState& state) const
{
    Texture* background = ResolveTexture(state.background);
    if (background == nullptr || GetGfxDevicePtr() == nullptr)
        return;
    const GUIDrawingState& drawing = GetGUIDrawingState();
    const ColorRGBAf color = HalfAlphaWhenDisabled(Multiply(drawing.color, drawing.backgroundColor));
    // The background is drawn on the rectangle grown by the overflow, so it can reach past the
    // area used for layout.
    DrawGUITexture(overflow.Add(rect), background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), border.left, border.right,
                   border.top, border.bottom, ConvertColorToRGBA32(color), GetGUIClipMaterial());
}

void GUIStyle::DrawContent(const Rectf& rect, UTF16View text, Texture* image, const GUIStyleState& state) const
{
    const Rectf content = padding.Remove(rect);
    // A null generator stands for no text: its size stays zero and the drawing step at the end is
    // skipped.
    TextMeshGenerator2* generator =
        imagePosition != kImageOnly && text.length > 0 ? GetGenerator(rect, text, image) : nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (generator != nullptr)
        textSize = Vector2f(generator->GetExtent().width, generator->GetExtent().height);
    Vector2f imageSize(0.0f, 0.0f);
    if (image != nullptr && imagePosition != kTextOnly)
        imageSize = Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));

    float w = 0.0f, h = 0.0f;
    // Guards the divisions below against an absent image or one without a size.
    const bool hasImage = imageSize.x > 0.0f && imageSize.y > 0.0f;
    switch (imagePosition)
    {
    case kImageLeft:
        if (hasImage)
        {
            // The text has first claim on the width and the image shrinks into the rest. For
            // content of 100 by 20, text 60 wide and an image of 64 by 32, both ratios are 0.625,
            // so the image becomes 40 by 20. Text wider than the content makes the ratio negative;
            // it is clamped to 0 and the image disappears.
            const float scale = Clamp01(std::min((content.width - textSize.x) / imageSize.x,
                                                 content.height / imageSize.y));
            imageSize = Vector2f(ScaledSide(imageSize.x, scale), ScaledSide(imageSize.y, scale));
        }
        w = imageSize.x + textSize.x;
        h = std::max(imageSize.y, textSize.y);
        break;
    case kImageAbove:
        if (hasImage)
        {
            // Here the text has first claim on the height, and the image must fit the full width
            // and what height is left.
            const float scale = Clamp01(std::min(content.width / imageSize.x,
                                                 (content.height - textSize.y) / imageSize.y));
            imageSize = Vector2f(ScaledSide(imageSize.x, scale), ScaledSide(imageSize.y, scale));
        }
        w = std::max(imageSize.x, textSize.x);
        h = imageSize.y + textSize.y;
        break;
    case kImageOnly:
        if (hasImage)
        {
            // The cap at 1 lets an image shrink to fit but never grow.
            const float scale = std::min(std::min(content.width / imageSize.x, content.height / imageSize.y), 1.0f);
            imageSize = Vector2f(ScaledSide(imageSize.x, scale), ScaledSide(imageSize.y, scale));
        }
        w = imageSize.x;
        h = imageSize.y;
        break;
    case kTextOnly:
        w = textSize.x;
        h = textSize.y;
        break;
    default:
        break;
    }

    const Vector2f factors = GetGUIAlignmentFactors(alignment);
    // The alignment factor splits the free space, and the result is rounded to a whole pixel. A
    // block 35 wide centred in a content width of 100 at x 10, without offset, gives 65 * 0.5 + 10
    // + 0.5 = 43. If the block is larger than the content, the free space is negative and a
    // centred block sticks out on both sides.
    const float X = std::floor((content.width - w) * factors.x + content.x + contentOffset.x + 0.5f);
    const float Y = std::floor((content.height - h) * factors.y + content.y + contentOffset.y + 0.5f);

    const GUIDrawingState& drawing = GetGUIDrawingState();
    const ColorRGBAf textColor = HalfAlphaWhenDisabled(Multiply(Multiply(state.textColor, drawing.color),
                                                                drawing.contentColor));
    // The state's text colour is left out, so an image shows only the global tints.
    const ColorRGBAf imageColor = HalfAlphaWhenDisabled(Multiply(drawing.color, drawing.contentColor));

    Rectf imageRect(0.0f, 0.0f, 0.0f, 0.0f), textRect(0.0f, 0.0f, 0.0f, 0.0f);
    switch (imagePosition)
    {
    case kImageLeft:
        imageRect = Rectf(X, Y + (h - imageSize.y) * 0.5f, imageSize.x, imageSize.y);
        // The text starts one pixel past the image; an image that is absent or scaled to nothing
        // leaves no gap.
        textRect = imageSize.x > 0.0f ? Rectf(X + imageSize.x + 1.0f, Y + (h - textSize.y) * 0.5f, textSize.x, textSize.y)
                                      : Rectf(X, Y + (h - textSize.y) * 0.5f, textSize.x, textSize.y);
        break;
    case kImageAbove:
        imageRect = Rectf(std::floor(X + (w - imageSize.x) * 0.5f + 0.5f), Y, imageSize.x, imageSize.y);
        textRect = Rectf(std::floor(X + (w - textSize.x) * 0.5f + 0.5f), Y + imageSize.y, textSize.x, textSize.y);
        break;
    case kImageOnly:
        imageRect = Rectf(std::floor(X + (w - imageSize.x) * 0.5f + 0.5f), Y, imageSize.x, imageSize.y);
        break;
    case kTextOnly:
        textRect = Rectf(X, Y, textSize.x, textSize.y);
        break;
    // An unknown image position leaves both rectangles empty, so nothing is drawn.
    default:
        break;
    }

    // The clip rectangle is touched only when the block overflows the content area.
    const bool clip = clipping != 0 && (w > content.width || h > content.height);
    std::unique_ptr<ScopedGUIClipRect> scopedClip;
    if (clip)
    {
        const Rectf wanted(content.x + contentOffset.x + clipOffset.x, content.y + contentOffset.y + clipOffset.y,
                           content.width, content.height);
        // Intersecting with the current clip lets a style narrow an enclosing clip but not widen
        // it. The scope object lives until the function returns, so it covers the text and the
        // image.
        scopedClip.reset(new ScopedGUIClipRect(Intersect(wanted, GetGUIClipRect())));
    }
    if (generator != nullptr && textRect.width > 0.0f && textRect.height > 0.0f)
        DrawText(textRect, *generator, textColor);
    if (image != nullptr && imageRect.width > 0.0f && GetGfxDevicePtr() != nullptr)
        DrawGUITextureNoBorders(imageRect, image, ConvertColorToRGBA32(imageColor), GetGUIClipMaterial());
}

void GUIStyle::DrawText(const Rectf& rect, TextMeshGenerator2& generator, const ColorRGBAf& color) const
{
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = GetGUITextMaterial();
    Font* textFont = generator.GetFont();
    if (device == nullptr || material == nullptr || textFont == nullptr)
        return;
    ShaderForm::PropertySheet& sheet = material->GetProperties();
    // The material is fetched from a global getter, so colour and font texture are set again for
    // every text drawn.
    sheet.SetVector(FastPropertyName("_Color"), Vector4f(color.r, color.g, color.b, color.a));
    // A font without a texture of its own supplies the one from its material.
    Texture* texture = textFont->GetTexture();
    if (texture == nullptr)
        if (Material* fontMaterial = textFont->GetMaterial())
            texture = fontMaterial->GetTexture(FastPropertyName("_MainTex"));
    if (texture != nullptr)
        material->SetTexture(FastPropertyName("_MainTex"), texture);

    // Copies are kept because the view is replaced below; without the restore, later drawing would
    // inherit the text's offset and scale.
    Matrix4x4f savedView(device->GetViewMatrix()), savedWorld(device->GetWorldMatrix());
    // The text's origin moves to its place in the rectangle; only the mesh is scaled.
    const Vector2f offset = generator.GetRenderOffset(rect);
    // A grid pixel scale of 2 draws the mesh at half size.
    const float scale = 1.0f / textFont->GetGridPixelScale();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    view.Scale(Vector3f(scale, scale, 1.0f));
    device->SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    // The mesh is rendered with the channels of the pass just set, so SetPass comes first; a pass
    // that yields none is skipped.
    for (int i = 0; i < passes; ++i)
        if (const ChannelAssigns* channels = material->SetPass(i))
            generator.Render(*channels);
    device->SetViewMatrix(savedView.GetPtr());
    device->SetWorldMatrix(savedWorld.GetPtr());
}

Vector2f GUIStyle::CalcSize(UTF16View text, Texture* image) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    if (fixedWidth != 0.0f && fixedHeight != 0.0f)
        return Vector2f(fixedWidth, fixedHeight);
    Vector2f textSize(0.0f, 0.0f), imageSize(0.0f, 0.0f);
    // The empty rectangle leaves no width to wrap to, so even a wrapping style is measured on
    // unbroken lines. CalcHeight is the call that takes a width into account.
    if (text.length > 0 && imagePosition != kImageOnly)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(0.0f, 0.0f, 0.0f, 0.0f), text, image))
            textSize = Vector2f(generator->GetExtent().width, generator->GetExtent().height);
    if (image != nullptr)
        imageSize = Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight()));
    // Images count at full size here, whereas DrawContent may shrink them. An image of 20 by 20
    // left of text of 50 by 14, with 4 of padding on each side, gives 78 by 28.
    float w = 0.0f, h = 0.0f;
    switch (imagePosition)
    {
    case kImageLeft: w = imageSize.x + textSize.x; h = std::max(imageSize.y, textSize.y); break;
    case kImageAbove: w = std::max(imageSize.x, textSize.x); h = imageSize.y + textSize.y; break;
    case kImageOnly: w = imageSize.x; h = imageSize.y; break;
    case kTextOnly: w = textSize.x; h = textSize.y; break;
    default: break;
    }
    // With neither text nor image the height is one line, so an empty text field does not collapse
    // to its padding.
    if (image == nullptr && text.length == 0 && imagePosition != kImageOnly)
        h = GetLineHeight();
    return Vector2f(fixedWidth != 0.0f ? fixedWidth : w + float(padding.left + padding.right),
                    fixedHeight != 0.0f ? fixedHeight : h + float(padding.top + padding.bottom));
}

float GUIStyle::CalcHeight(UTF16View text, Texture* image, float width) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    if (fixedHeight != 0.0f)
        return fixedHeight;
    float textHeight = 0.0f;
    // The wrap width comes from the caller's width. The generous height of 1000 keeps a left-hand
    // image from being shrunk for lack of height unless it is very tall.
    if (text.length > 0)
        if (TextMeshGenerator2* generator = GetGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), text, image))
            textHeight = generator->GetExtent().height;
    const float imageHeight = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    float h = 0.0f;
    switch (imagePosition)
    {
    case kImageLeft: h = std::max(imageHeight, textHeight); break;
    case kImageAbove: h = imageHeight + textHeight; break;
    case kImageOnly: h = imageHeight; break;
    case kTextOnly: h = textHeight; break;
    default: break;
    }
    return h + float(padding.top + padding.bottom);
}

void GUIStyle::CalcMinMaxWidth(UTF16View text, Texture* image, float& minWidth, float& maxWidth) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    if (fixedWidth != 0.0f)
    {
        minWidth = maxWidth = fixedWidth;
        return;
    }
    float textWidth = 0.0f;
    if (text.length > 0 && imagePosition != kImageOnly)
    {
        const bool ownFont = PPtr<Font>::FromInstanceID(font).Resolve() != nullptr;
        // Wrap width 0 measures the unbroken lines, which is the most width the text can use.
        TextMeshGenerator2& generator = TextMeshGenerator2::Get(text.text, text.length, GetFont(), alignment, 0.0f,
                                                                kTabWidth, ownFont ? fontSize : 0,
                                                                ownFont ? fontStyle : 0);
        textWidth = generator.GetExtent().width;
    }
    maxWidth = textWidth;
    // A wrapping style may go down to 32, or to the text's own width if that is less. Text 200
    // wide with 3 of padding on each side and no image gives a minimum of 38 and a maximum of 206.
    minWidth = wordWrap ? std::min(textWidth, 32.0f) : textWidth;
    if (image != nullptr)
    {
        const float imageWidth = float(image->GetDataWidth());
        // Beside the text the image adds its width to both limits; above it, only the wider of the
        // two counts.
        switch (imagePosition)
        {
        case kImageLeft: minWidth += imageWidth; maxWidth += imageWidth; break;
        case kImageAbove:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case kImageOnly: minWidth = maxWidth = imageWidth; break;
        default: break;
        }
    }
    minWidth += float(padding.left + padding.right);
    maxWidth += float(padding.left + padding.right);
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, UTF16View text, Texture* image, int index) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = generator->GetCursorPosition(padding.Remove(rect), index);
    // The result includes clipOffset, which the drawing methods subtract again before they use it.
    return Vector2f(p.x + contentOffset.x + clipOffset.x, p.y + contentOffset.y + clipOffset.y);
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, UTF16View text, Texture* image, const Vector2f& position) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    TextMeshGenerator2* generator = GetGenerator(rect, text, image);
    if (generator == nullptr)
        return 0;
    // Takes off the offsets that GetCursorPixelPosition adds, so the two methods work in the same
    // coordinates.
    const Vector2f local(position.x - contentOffset.x - clipOffset.x, position.y - contentOffset.y - clipOffset.y);
    return generator->GetCursorIndex(padding.Remove(rect), local);
}

float GUIStyle::GetLineHeight() const
{
    Font* chosen = GetFont();
    // Returns 0 when no font is found, so callers that step by line height must guard against it.
    return chosen != nullptr ? chosen->GetLineSpacing(fontSize) : 0.0f;
}

void GUIStyle::DrawCursor(const Rectf& rect, UTF16View text, Texture* image, int index,
                          const ColorRGBAf& cursorColor) const
{
    if (!GetGUIDrawingState().enabled)
        return;
    TextMeshGenerator2::FlushDeferral deferral;
    const Vector2f p = GetCursorPixelPosition(rect, text, image, index);
    const ColorRGBAf color = Multiply(cursorColor, GetGUIDrawingState().color);
    DrawWhiteRect(Rectf(p.x - clipOffset.x, p.y - clipOffset.y, 1.0f, GetLineHeight()), color);
}

void GUIStyle::DrawWithTextSelection(Rectf rect, UTF16View text, Texture* image, bool isHover, bool isActive, bool on,
                                     bool hasKeyboardFocus, bool drawSelectionAsComposition, int first, int last,
                                     const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    TextMeshGenerator2::FlushDeferral deferral;
    rect = ApplyFixedSize(rect);
    rect = Rectf(std::floor(rect.x), std::floor(rect.y), std::floor(rect.width), std::floor(rect.height));
    const GUIStyleState& state = states[GetStyleStateIndex(isHover, isActive, on, hasKeyboardFocus)];
    // The order builds layers: background, then selection or caret, then the content on top, so
    // that selected text stays readable.
    DrawBackground(rect, state);
    if (hasKeyboardFocus)
    {
        if (drawSelectionAsComposition)
        {
            DrawCompositionUnderline(rect, text, image, state, first, last);
            // Collapsing the range makes DrawSelectionRects draw just a caret at the end of the
            // composition.
            first = last;
        }
        DrawSelectionRects(rect, text, image, first, last, cursorColor, selectionColor);
    }
    DrawContent(rect, text, image, state);
}

void GUIStyle::DrawSelectionRects(const Rectf& rect, UTF16View text, Texture* image, int first, int last,
                                  const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    const GUIDrawingState& drawing = GetGUIDrawingState();
    if (!drawing.enabled)
        return;
    const float lineHeight = GetLineHeight();
    Rectf content = padding.Remove(rect);
    std::unique_ptr<ScopedGUIClipRect> scopedClip;
    if (clipping != 0)
    {
        const Rectf current = GetGUIClipRect();
        Rectf clipped = Intersect(content, current);
        clipped.x += contentOffset.x + clipOffset.x;
        clipped.y += contentOffset.y + clipOffset.y;
        content = clipped;
        scopedClip.reset(new ScopedGUIClipRect(content));
    }
    auto position = [&](int index) {
        const Vector2f p = GetCursorPixelPosition(rect, text, image, index);
        return Vector2f(p.x - clipOffset.x, p.y - clipOffset.y);
    };
    if (first == last)
    {
        Vector2f p = position(first);
        // A caret after the last character can land on the right edge, outside the rectangle; one
        // pixel to the left keeps it visible. With x 10 and width 100 it moves from 110 to 109.
        if (first == text.length && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        DrawWhiteRect(Rectf(p.x, p.y, 1.0f, lineHeight), Multiply(cursorColor, drawing.color));
        return;
    }
    const ColorRGBAf color = Multiply(selectionColor, drawing.color);
    // Sorting the indices accepts a selection that was made backwards.
    const Vector2f a = position(std::min(first, last)), b = position(std::max(first, last));
    if (a.y == b.y)
    {
        DrawWhiteRect(Rectf(a.x, a.y, b.x - a.x + 1.0f, lineHeight), color);
        return;
    }
    // A selection over several lines has three parts: the first line to the right edge, one block
    // for the full lines between, and the last line up to b. With line height 16, a.y 0 and b.y 48
    // the block starts at 16 and is 32 high, which is two lines; for neighbouring lines its height
    // is 0.
    DrawWhiteRect(Rectf(a.x, a.y, content.x + content.width - a.x, lineHeight), color);
    DrawWhiteRect(Rectf(content.x, a.y + lineHeight, content.width, b.y - a.y - lineHeight), color);
    // A selection that ends at the very start of a line leaves that line unmarked.
    if (b.x != content.x)
        DrawWhiteRect(Rectf(content.x, b.y, b.x - content.x + 1.0f, lineHeight), color);
}

void GUIStyle::DrawCompositionUnderline(const Rectf& rect, UTF16View text, Texture* image, const GUIStyleState& state,
                                        int first, int last) const
{
    const GUIDrawingState& drawing = GetGUIDrawingState();
    if (!drawing.enabled)
        return;
    const float lineHeight = GetLineHeight();
    const Rectf content = padding.Remove(rect);
    const ColorRGBAf color = Multiply(Multiply(state.textColor, drawing.color), drawing.contentColor);
    // Three percent of the line height, but at least one pixel: height 20 gives 1, height 40 gives
    // 1.2.
    const float thickness = std::max(0.03f * lineHeight, 1.0f);
    auto position = [&](int index) {
        const Vector2f p = GetCursorPixelPosition(rect, text, image, index);
        return Vector2f(p.x - clipOffset.x, p.y - clipOffset.y);
    };
    const Vector2f a = position(std::min(first, last)), b = position(std::max(first, last));
    // With line height 16, a.y 0 and b.y 32 the loop underlines two lines to the right edge, and
    // the last line is drawn after it. The 0.01 margin keeps rounding noise from adding a line,
    // and the height test prevents an endless loop when there is no font.
    float x = a.x, y = a.y;
    // One underline per line the composition spans, at 95 % of the line height.
    while (b.y - 0.01f > y && lineHeight > 0.0f)
    {
        DrawWhiteRect(Rectf(x, y + 0.95f * lineHeight - thickness, content.x + content.width - x + 1.0f, thickness),
                      color);
        y += std::ceil(lineHeight);
        x = content.x;
    }
    // The final line ends at b; equal indices leave a mark one pixel wide.
    DrawWhiteRect(Rectf(x, y + 0.95f * lineHeight - thickness, b.x - x + 1.0f, thickness), color);
}
