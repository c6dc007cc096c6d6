#pragma once
// Paints an atlas from its description: each frame's rectangle is cleared and its shapes are
// painted over it, larger rectangles first, so that a small picture lying on a larger one shows.
// The debug form paints each rectangle one flat colour of its own, with its index printed in its
// top-left quarter (where it fits), so that a picture on screen tells which frame it came from.

#include "Tools/GameContent/AtlasDescription.h"
#include "Tools/SerializedFileWriter/PNGReader.h"

#include <cstdint>
#include <vector>

enum class AtlasStyle
{
    kPictures,
    kDebug
};

// The debug colour of a frame: red 40 + 2 × index, green 210 for the match table and 90 for the
// menu table, blue 255 − 2 × index, opaque.
void DebugFrameColour(int table, int index, std::uint8_t rgba[4]);

// The pixel rectangle [x0, x1) × [y0, y1) of a frame in an atlas painted pixelSize wide (a
// low-detail atlas keeps the layout at a lower resolution), not clipped to the atlas.
struct PixelRect
{
    int x0, y0, x1, y1;
};
PixelRect FramePixels(const AtlasFrame& frame, int atlasSize, int pixelSize);

// The frames in the order they are painted.
std::vector<const AtlasFrame*> PaintOrder(std::vector<const AtlasFrame*> frames);

// Rows top first, RGBA, pixelSize × pixelSize.
RGBAImageData PaintAtlas(const AtlasDescription& atlas, const std::vector<const AtlasFrame*>& frames, int pixelSize,
                         AtlasStyle style);
