#pragma once
// Rasterises characters of a system TrueType font into one Alpha8 atlas with a glyph record per
// character, for the data writer's fonts. The same request always gives the same atlas.

#include <cstdint>
#include <string>
#include <vector>

struct RasterizedGlyph
{
    int code;
    float uvX, uvY, uvWidth, uvHeight;        // in the atlas, rows bottom first
    float vertX, vertY, vertWidth, vertHeight;  // pixels from the pen at the line's top, y up
    float advance;
};

struct RasterizedFont
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> alpha;  // rows bottom first
    std::vector<RasterizedGlyph> glyphs;
    float lineSpacing = 0.0f;
    int pixelSize = 0;
    int ascender = 0;  // pixels from the line's top to the base line
};

// fontName is a file of the system's DejaVu font folder (a plain name, no path).
bool RasterizeSystemFont(const std::string& fontName, int pixelSize, int firstCode, int lastCode,
                         RasterizedFont& out, std::string& error);
