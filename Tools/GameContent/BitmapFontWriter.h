#pragma once
// Writes a bitmap font for the game's text layer from a system TrueType font: the glyphs of codes
// 32 to 126 and 160 to 255 packed into one white atlas whose alpha is the glyph's coverage (so a
// vertex colour tints it), and the description text the text layer reads: the common line
// ("common lineHeight=.. base=.. scaleW=.. scaleH=..") and one character line per code
// ("char id=.. x=.. y=.. width=.. height=.. xoffset=.. yoffset=.. xadvance=.."), y from the top.

#include "Tools/SerializedFileWriter/PNGReader.h"

#include <string>
#include <vector>

struct BitmapGlyph
{
    int code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
};

struct BitmapFont
{
    RGBAImageData atlas;  // rows top first
    std::vector<BitmapGlyph> glyphs;  // by code
    int lineHeight = 0, baseLine = 0;
    std::string description;

    const BitmapGlyph* Find(int code) const;
};

// fontFile is a file of the system's DejaVu folder. False with the reason in error (a missing
// font names the package that provides it).
bool WriteBitmapFont(const std::string& fontFile, int pixelSize, BitmapFont& font, std::string& error);

// The codes a font holds: 32 to 126 and 160 to 255.
bool IsBitmapFontCode(int code);
