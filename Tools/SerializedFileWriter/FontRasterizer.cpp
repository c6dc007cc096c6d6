/*
 * Renders a range of characters with FreeType and packs them into one atlas of fixed width. The
 * work takes two passes: the first renders each glyph, copies its pixels and gives it a place, row
 * by row; the second runs once the atlas height is known, and copies the pixels in and works out
 * the texture and vertex rectangles. Places are counted from the top while the atlas is stored
 * bottom first, so the second pass flips the rows.
 */
#include "Tools/SerializedFileWriter/FontRasterizer.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
const char* const kSystemFontFolder = "/usr/share/fonts/truetype/dejavu/";
const int kAtlasWidth = 256;
const int kPadding = 1;

// Refuses separators and the two dot names, so the name joined to the folder cannot lead out of
// it.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

int NextPowerOfTwoAtLeast(int value)
{
    int p = 1;
    while (p < value)
        p <<= 1;
    return p;
}
}  // namespace

bool RasterizeSystemFont(const std::string& fontName, int pixelSize, int firstCode, int lastCode, RasterizedFont& out,
                         std::string& error)
{
    if (!IsPlainFileName(fontName) || pixelSize < 1 || pixelSize > 256 || firstCode < 0 || lastCode < firstCode ||
        lastCode > 0xFFFF)
    {
        error = "a system font is a file name of the DejaVu folder with a size of 1 to 256 and a code range";
        return false;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        error = "the font library cannot start";
        return false;
    }
    FT_Face face = nullptr;
    const std::string path = kSystemFontFolder + fontName;
    // Opening may fail before there is a face, or the size may be refused after, so the face is
    // released only if set, and before its library.
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0)
    {
        error = "the font \"" + path + "\" cannot be read (install fonts-dejavu-core)";
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    // FreeType's metrics are in 1/64 pixel; shifting by 6 gives whole pixels, so 832 becomes 13.
    const int ascender = int(face->size->metrics.ascender >> 6);
    out = RasterizedFont();
    out.pixelSize = pixelSize;
    out.lineSpacing = float(face->size->metrics.height >> 6);
    out.ascender = ascender;

    struct Bitmap
    {
        int code, width, rows, left, top, advance, x, y;
        std::vector<std::uint8_t> pixels;  // top row first
    };
    std::vector<Bitmap> bitmaps;
    int penX = kPadding, penY = kPadding, rowHeight = 0;
    for (int code = firstCode; code <= lastCode; ++code)
    {
        // A code the font lacks loads the font's missing-glyph shape and still gets a record; only
        // a failed load is skipped.
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Bitmap b;
        b.code = code;
        b.width = int(slot->bitmap.width);
        b.rows = int(slot->bitmap.rows);
        b.left = slot->bitmap_left;
        b.top = slot->bitmap_top;
        b.advance = int(slot->advance.x >> 6);
        if (b.width > kAtlasWidth - 2 * kPadding)
            continue;
        // The slot is overwritten by the next load, so the pixels are copied now. Rows are pitch
        // bytes apart, which can be more than the width.
        for (int r = 0; r < b.rows; ++r)
            for (int c = 0; c < b.width; ++c)
                b.pixels.push_back(slot->bitmap.buffer[r * slot->bitmap.pitch + c]);
        // With penX at 250, a glyph 8 wide needs 250 + 8 + 1 = 259 columns and so starts a new
        // row.
        if (penX + b.width + kPadding > kAtlasWidth)
        {
            penX = kPadding;
            penY += rowHeight + kPadding;
            rowHeight = 0;
        }
        b.x = penX;
        b.y = penY;
        penX += b.width + kPadding;
        rowHeight = std::max(rowHeight, b.rows);
        bitmaps.push_back(std::move(b));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    out.width = kAtlasWidth;
    out.height = NextPowerOfTwoAtLeast(penY + rowHeight + kPadding);
    out.alpha.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    const float w = float(out.width), h = float(out.height);
    for (const Bitmap& b : bitmaps)
    {
        // Atlas rows are stored bottom first: top-first row r of the glyph lands on row height-1-(y+r).
        for (int r = 0; r < b.rows; ++r)
            std::copy(b.pixels.begin() + std::ptrdiff_t(r) * b.width, b.pixels.begin() + std::ptrdiff_t(r + 1) * b.width,
                      out.alpha.begin() + std::ptrdiff_t(out.height - 1 - (b.y + r)) * out.width + b.x);
        RasterizedGlyph g;
        g.code = b.code;
        g.uvX = float(b.x) / w;
        // The glyph's bottom edge: in an atlas 128 high, 10 rows placed at y 1 give (128 - 1 - 10)
        // / 128 = 117/128.
        g.uvY = float(out.height - b.y - b.rows) / h;
        g.uvWidth = float(b.width) / w;
        g.uvHeight = float(b.rows) / h;
        g.vertX = float(b.left);
        // With the bitmap's top 9 above the base line and an ascender of 12, the glyph starts at
        // -3; the negative height then runs downwards from there.
        g.vertY = float(b.top - ascender);
        g.vertWidth = float(b.width);
        g.vertHeight = -float(b.rows);
        g.advance = float(b.advance);
        out.glyphs.push_back(g);
    }
    return true;
}
