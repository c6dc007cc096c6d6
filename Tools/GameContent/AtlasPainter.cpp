/*
 * Turns a list of frames into the RGBA pixels of one atlas. PaintAtlas takes the frames in
 * PaintOrder, maps each to a pixel rectangle with FramePixels, clears that rectangle, then blends
 * the frame's shapes over it or writes its debug colour and index. Once the image is zeroed,
 * pixels change only through Canvas, which drops positions outside the image, so a rectangle may
 * reach past the atlas. The clearing of clamped edges comes last, because painting after it could
 * fill those edges again.
 */
#include "Tools/GameContent/AtlasPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// 3 × 5 digits, one row per byte, bit 2 the left column.
const std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Refers to the image without owning it, so the image must outlive the canvas. At does no bounds
// check of its own; Set and Blend ask Contains first.
struct Canvas
{
    RGBAImageData& image;

    std::uint8_t* At(int x, int y) { return &image.pixels[(std::size_t(y) * image.width + x) * 4]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

    void Set(int x, int y, const std::uint8_t rgba[4])
    {
        if (Contains(x, y))
            std::copy(rgba, rgba + 4, At(x, y));
    }

    // Straight-alpha "over" in whole numbers, so two builds give the same bytes.
    void Blend(int x, int y, const std::uint8_t rgba[4])
    {
        if (!Contains(x, y))
            return;
        std::uint8_t* d = At(x, y);
        const int sa = rgba[3], da = d[3];
        // White at alpha 128 over opaque black gives outA = 128 × 255 + 255 × 127 = 65025, so
        // alpha stays 255 and each colour channel becomes 128. The halves added before the
        // divisions round to nearest.
        const int outA = sa * 255 + da * (255 - sa);  // scaled by 255
        // Both alphas are zero here; without this return the colour division below would divide by
        // zero.
        if (outA == 0)
        {
            d[0] = d[1] = d[2] = d[3] = 0;
            return;
        }
        for (int c = 0; c < 3; ++c)
            d[c] = std::uint8_t((rgba[c] * sa * 255 + d[c] * da * (255 - sa) + outA / 2) / outA);
        d[3] = std::uint8_t((outA + 127) / 255);
    }
};

bool ShapeCovers(const AtlasShape& shape, float u, float v, float width, float height)
{
    const float shorter = std::min(width, height);
    switch (shape.kind)
    {
    case AtlasShape::kFill: return true;
    // The far edges are excluded, so two boxes that share an edge do not both paint the pixels on
    // it.
    case AtlasShape::kBox:
        return u >= shape.values[0] && u < shape.values[2] && v >= shape.values[1] && v < shape.values[3];
    case AtlasShape::kDisc:
    case AtlasShape::kRing:
    {
        // Offsets go back to pixels before they are measured, which keeps a disc round in an
        // oblong frame. In a 200 × 100 frame, u = 0.75 against a centre of 0.5 is 50 pixels, or
        // 0.5 of the shorter side.
        const float dx = (u - shape.values[0]) * width, dy = (v - shape.values[1]) * height;
        const float distance = std::sqrt(dx * dx + dy * dy) / shorter;
        if (shape.kind == AtlasShape::kDisc)
            return distance <= shape.values[2];
        // The radius is the ring's outer edge and the thickness goes inward: radius 0.5 with
        // thickness 0.1 covers distances from 0.4 to 0.5.
        return distance <= shape.values[2] && distance >= shape.values[2] - shape.values[3];
    }
    case AtlasShape::kBorder:
    {
        // One thickness in pixels for the four sides: 0.1 in a 200 × 100 frame is 10 pixels on
        // each.
        const float edge = shape.values[0] * shorter;
        return u * width < edge || (1.0f - u) * width < edge || v * height < edge || (1.0f - v) * height < edge;
    }
    }
    return false;
}

void PaintPicture(Canvas& canvas, const AtlasFrame& frame, const PixelRect& r)
{
    const float width = float(r.x1 - r.x0), height = float(r.y1 - r.y0);
    for (const AtlasShape& shape : frame.draw)
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
            {
                // Samples at pixel centres: a rectangle 4 pixels wide tests u at 0.125, 0.375,
                // 0.625 and 0.875. The rectangle is the unclipped one, so a picture cut off by the
                // atlas edge keeps its proportions.
                const float u = (float(x - r.x0) + 0.5f) / width, v = (float(y - r.y0) + 0.5f) / height;
                if (ShapeCovers(shape, u, v, width, height))
                    canvas.Blend(x, y, shape.rgba);
            }
}

void PaintDebug(Canvas& canvas, const AtlasFrame& frame, const PixelRect& r)
{
    std::uint8_t colour[4];
    DebugFrameColour(frame.table, frame.index, colour);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            canvas.Set(x, y, colour);
    // The index, in black, inside the top-left quarter only: the centre keeps the frame's colour.
    const std::string digits = std::to_string(frame.index);
    // Index 62 in a 28 × 16 rectangle has 13 × 7 pixels to use and needs 9 columns and 7 rows,
    // margins included, so it is printed at scale 1.
    const int quarterWidth = (r.x1 - r.x0) / 2 - 1, quarterHeight = (r.y1 - r.y0) / 2 - 1;
    const int columns = int(digits.size()) * 4 + 1, rows = 7;
    const int scale = std::min(quarterWidth / columns, quarterHeight / rows);
    if (scale < 1)
        return;
    const std::uint8_t ink[4] = {0, 0, 0, 255};
    // A digit takes four columns, the last a gap, after a margin of one column and one row; at
    // scale 1 the second digit starts 5 pixels in. The index must not be negative, as a minus sign
    // has no row in kDigits.
    for (size_t d = 0; d < digits.size(); ++d)
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (kDigits[digits[d] - '0'][row] & (4 >> column))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            canvas.Set(r.x0 + (1 + int(d) * 4 + column) * scale + sx, r.y0 + (1 + row) * scale + sy,
                                       ink);
}
} // namespace

void DebugFrameColour(int table, int index, std::uint8_t rgba[4])
{
    // For indices 0 to 99 red runs from 40 to 238 and blue from 255 to 57, so nothing wraps in a
    // byte and entries of one table differ in colour.
    rgba[0] = std::uint8_t(40 + 2 * index);
    rgba[1] = table == kMenuFrameTable ? 90 : 210;
    rgba[2] = std::uint8_t(255 - 2 * index);
    rgba[3] = 255;
}

PixelRect FramePixels(const AtlasFrame& frame, int atlasSize, int pixelSize)
{
    // Exact for the full size; a smaller atlas covers every pixel the rectangle touches.
    const auto scaled = [&](int value, bool up) {
        // Near edges round down and far edges up. From 1024 to 512, a frame with x 769 and width
        // 258 spans 384.5 to 513.5 and becomes 384 to 514.
        const long long product = (long long)value * pixelSize;
        return int(up ? (product + atlasSize - 1) / atlasSize : product / atlasSize);
    };
    return PixelRect{scaled(frame.x, false), scaled(frame.y, false), scaled(frame.x + frame.width, true),
                     scaled(frame.y + frame.height, true)};
}

std::vector<const AtlasFrame*> PaintOrder(std::vector<const AtlasFrame*> frames)
{
    // The list is a copy, so the caller's order stays. Equal areas fall back to table and index,
    // which makes the result independent of the input order unless an entry appears twice.
    std::stable_sort(frames.begin(), frames.end(), [](const AtlasFrame* a, const AtlasFrame* b) {
        const long long areaA = (long long)a->width * a->height, areaB = (long long)b->width * b->height;
        if (areaA != areaB)
            return areaA > areaB;
        if (a->table != b->table)
            return a->table < b->table;
        return a->index < b->index;
    });
    return frames;
}

RGBAImageData PaintAtlas(const AtlasDescription& atlas, const std::vector<const AtlasFrame*>& frames, int pixelSize,
                         AtlasStyle style)
{
    RGBAImageData image;
    image.width = image.height = pixelSize;
    image.pixels.assign(std::size_t(pixelSize) * pixelSize * 4, 0);
    Canvas canvas{image};
    const std::uint8_t clear[4] = {0, 0, 0, 0};
    for (const AtlasFrame* frame : PaintOrder(frames))
    {
        const PixelRect r = FramePixels(*frame, atlas.size, pixelSize);
        // Wipes what a larger frame painted here, so the larger picture does not show through
        // where this frame's shapes leave gaps.
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x)
                canvas.Set(x, y, clear);
        if (style == AtlasStyle::kDebug)
            PaintDebug(canvas, *frame, r);
        else
            PaintPicture(canvas, *frame, r);
    }
    // A rectangle reaching past an edge samples that edge (the texture clamps): keep it transparent.
    for (const AtlasFrame* frame : frames)
    {
        if (!frame->clampedEdge)
            continue;
        const PixelRect r = FramePixels(*frame, atlas.size, pixelSize);
        // Only the last column is cleared, and only in the frame's own rows. A frame at 769, 769
        // of 258 × 254 in a 1024 atlas ends at 1027 across and 1023 down, so column 1023 is
        // cleared from row 769 to 1022 and the bottom row is left alone.
        if (r.x1 > pixelSize)
            for (int y = r.y0; y < std::min(r.y1, pixelSize); ++y)
                canvas.Set(pixelSize - 1, y, clear);
        if (r.y1 > pixelSize)
            for (int x = r.x0; x < std::min(r.x1, pixelSize); ++x)
                canvas.Set(x, pixelSize - 1, clear);
    }
    return image;
}
