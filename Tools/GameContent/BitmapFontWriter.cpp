/*
 * Rasterises a system font and repacks its glyphs into a square atlas with a matching text
 * description. WriteBitmapFont copies the coverage of each wanted glyph into a Bitmap, lets Pack
 * assign positions at growing widths until the result fits a square, then writes pixels, character
 * lines and glyph records from those same positions. The pixels must wait for the last Pack call,
 * since each call moves the glyphs.
 */
#include "Tools/GameContent/BitmapFontWriter.h"

#include "Tools/SerializedFileWriter/FontRasterizer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace
{
const int kPadding = 1;

// A glyph's metrics with its own coverage, width × height bytes without row padding, kept until
// its place in the atlas is known.
struct Bitmap
{
    BitmapGlyph glyph;
    std::vector<std::uint8_t> alpha;  // top row first
};

// Shelf packing in code order; the height needed for the given width.
int Pack(std::vector<Bitmap>& bitmaps, int width)
{
    int x = kPadding, y = kPadding, rowHeight = 0;
    for (Bitmap& b : bitmaps)
    {
        // An empty glyph, such as a space, takes no room but keeps its record and its advance.
        if (b.glyph.width == 0)
        {
            b.glyph.x = b.glyph.y = 0;
            continue;
        }
        // Starts a new shelf when the glyph and its right padding do not fit. At width 64, glyphs
        // 20 wide go to x = 1, 22 and 43 (43 + 20 + 1 = 64 still fits), and the fourth wraps.
        if (x + b.glyph.width + kPadding > width)
        {
            x = kPadding;
            y += rowHeight + kPadding;
            rowHeight = 0;
        }
        b.glyph.x = x;
        b.glyph.y = y;
        x += b.glyph.width + kPadding;
        rowHeight = std::max(rowHeight, b.glyph.height);
    }
    return y + rowHeight + kPadding;
}
} // namespace

bool IsBitmapFontCode(int code)
{
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255);
}

const BitmapGlyph* BitmapFont::Find(int code) const
{
    // The pointer refers into glyphs, so it lasts only until that list changes; a code the font
    // lacks gives null.
    for (const BitmapGlyph& glyph : glyphs)
        if (glyph.code == code)
            return &glyph;
    return nullptr;
}

bool WriteBitmapFont(const std::string& fontFile, int pixelSize, BitmapFont& font, std::string& error)
{
    RasterizedFont raster;
    // On failure the caller's font is left as it was, since it is reset only further down.
    if (!RasterizeSystemFont(fontFile, pixelSize, 32, 255, raster, error))
        return false;
    std::vector<Bitmap> bitmaps;
    for (const RasterizedGlyph& g : raster.glyphs)
    {
        if (!IsBitmapFontCode(g.code))
            continue;
        Bitmap b;
        b.glyph.code = g.code;
        // The rasteriser gives sizes as fractions of its atlas; rounding matters because a product
        // just under a whole number would otherwise lose a pixel.
        b.glyph.width = int(std::lround(g.uvWidth * raster.width));
        b.glyph.height = int(std::lround(g.uvHeight * raster.height));
        b.glyph.xOffset = int(g.vertX);
        b.glyph.yOffset = -int(g.vertY);
        b.glyph.xAdvance = int(g.advance);
        // The rasteriser's atlas is stored bottom row first.
        const int sourceX = int(std::lround(g.uvX * raster.width));
        const int sourceBottom = int(std::lround(g.uvY * raster.height));
        for (int row = 0; row < b.glyph.height; ++row)
        {
            // Turns the rows over: with sourceBottom 10 and height 5, row 0 reads source row 14
            // and row 4 reads row 10.
            const int sourceRow = sourceBottom + b.glyph.height - 1 - row;
            const std::uint8_t* line = &raster.alpha[std::size_t(sourceRow) * raster.width + sourceX];
            b.alpha.insert(b.alpha.end(), line, line + b.glyph.width);
        }
        bitmaps.push_back(std::move(b));
    }
    // Doubles the side until the packed height fits it: a height of 100 at width 64 leads to a try
    // at 128. The positions of the last try are the ones kept.
    int width = 64;
    while (Pack(bitmaps, width) > width)
        width *= 2;
    font = BitmapFont();
    font.lineHeight = int(raster.lineSpacing);
    font.baseLine = raster.ascender;
    font.atlas.width = font.atlas.height = width;
    font.atlas.pixels.assign(std::size_t(width) * width * 4, 0);
    // Colour is white even where alpha stays zero, so texture filtering at a glyph's edge mixes in
    // no black.
    for (std::size_t i = 0; i < font.atlas.pixels.size(); i += 4)
        font.atlas.pixels[i] = font.atlas.pixels[i + 1] = font.atlas.pixels[i + 2] = 255;
    std::ostringstream text;
    text << "info face=\"" << fontFile << "\" size=" << pixelSize << " unicode=0 padding=0,0,0,0 spacing=" << kPadding
         << "," << kPadding << "\n"
         << "common lineHeight=" << font.lineHeight << " base=" << font.baseLine << " scaleW=" << width
         << " scaleH=" << width << " pages=1 packed=0\n"
         << "page id=0 file=\"" << fontFile << "\"\n"
         << "chars count=" << bitmaps.size() << "\n";
    for (const Bitmap& b : bitmaps)
    {
        const BitmapGlyph& g = b.glyph;
        // Only the alpha byte is written, at the place Pack chose; the same x and y go into the
        // character line below.
        for (int row = 0; row < g.height; ++row)
            for (int column = 0; column < g.width; ++column)
                font.atlas.pixels[(std::size_t(g.y + row) * width + g.x + column) * 4 + 3] =
                    b.alpha[std::size_t(row) * g.width + column];
        text << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
             << " xoffset=" << g.xOffset << " yoffset=" << g.yOffset << " xadvance=" << g.xAdvance
             << " page=0 chnl=15\n";
        font.glyphs.push_back(g);
    }
    font.description = text.str();
    return true;
}
