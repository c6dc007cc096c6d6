/*
 * Converts, scales, clips, pads and decodes pixel memory on the CPU. Blits between uncompressed
 * formats pass through an 8-bit RGBA value: ReadPixel expands a source pixel to it and WritePixel
 * packs it for the destination. ImageRef describes pixels held elsewhere, while Image puts a
 * buffer of its own behind the same interface and reformats by blitting from the old buffer into a
 * new one. Compressed data takes a separate path, in which the ETC and DXT decoders unpack 4x4
 * blocks to 32-bit pixels with red in the lowest byte.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
struct RGBA8
{
    uint8_t r, g, b, a;
};

// Multiplying by 17 repeats the four bits in both halves of the byte, so 0 stays 0, 10 becomes 170
// and 15 becomes 255.
inline uint8_t Expand4(unsigned v) { return uint8_t(v * 17); }
// The top bits refill the low ones, which lets the result reach both ends of the range: 31 gives
// 248 | 7 = 255, and 16 gives 128 | 4 = 132.
inline uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

// Channels a format lacks come back as 255, so Alpha8 reads as white with its own alpha. An
// unlisted format reads as transparent black.
RGBA8 ReadPixel(const uint8_t* p, int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {255, 255, 255, p[0]};
        case kTexFormatARGB4444:
        {
            // The 16-bit formats are assembled low byte first, whatever the host's byte order;
            // here bits 12 to 15 hold alpha, followed downwards by red, green and blue.
            const unsigned v = unsigned(p[0]) | (unsigned(p[1]) << 8);
            return {Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand4(v >> 12)};
        }
        case kTexFormatRGB24:
        case kTexFormatRGB24Alt: return {p[0], p[1], p[2], 255};
        case kTexFormatRGBA32: return {p[0], p[1], p[2], p[3]};
        case kTexFormatARGB32: return {p[1], p[2], p[3], p[0]};
        case kTexFormatRGB565:
        {
            const unsigned v = unsigned(p[0]) | (unsigned(p[1]) << 8);
            return {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
        }
        default: return {0, 0, 0, 0};
    }
}

// Low bits are dropped, not rounded, when a channel narrows: red 200 is stored in RGB565 as 25 and
// reads back as 206. An unlisted format leaves the destination bytes unchanged.
void WritePixel(uint8_t* p, int format, RGBA8 c)
{
    switch (format)
    {
        case kTexFormatAlpha8: p[0] = c.a; break;
        case kTexFormatARGB4444:
        {
            const unsigned v = ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            break;
        }
        case kTexFormatRGB24:
        case kTexFormatRGB24Alt: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
        case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
        case kTexFormatRGB565:
        {
            const unsigned v = ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            break;
        }
        default: break;
    }
}

const int kETCModifiers[8][4] = {{2, 8, -2, -8},      {5, 17, -5, -17},    {9, 29, -9, -29},
                                 {13, 42, -13, -42},  {18, 60, -18, -60},  {24, 80, -24, -80},
                                 {33, 106, -33, -106}, {47, 183, -47, -183}};

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int Extend4(int v) { return (v << 4) | v; }
inline int Extend5(int v) { return (v << 3) | (v >> 2); }

// One 4x4 ETC1 block: high word holds base colours, codewords, diff and flip bits; the low word the indices.
void DecodeETC1Block(uint32_t high, uint32_t low, uint32_t* dst, int dstX, int dstY, int dstWidth, int dstHeight)
{
    int base[2][3];
    const bool diff = (high >> 1) & 1;
    const bool flip = high & 1;
    if (diff)
    {
        const int r = (high >> 27) & 31, g = (high >> 19) & 31, b = (high >> 11) & 31;
        int dr = (high >> 24) & 7, dg = (high >> 16) & 7, db = (high >> 8) & 7;
        // The offsets are three-bit two's complement numbers: 0 to 3 stand as they are, and 4 to 7
        // mean -4 to -1.
        dr = dr >= 4 ? dr - 8 : dr;
        dg = dg >= 4 ? dg - 8 : dg;
        db = db >= 4 ? db - 8 : db;
        base[0][0] = Extend5(r);
        base[0][1] = Extend5(g);
        base[0][2] = Extend5(b);
        // The offset counts in five-bit units, so it is added before the widening: r = 20 with dr
        // = -2 gives 18, which extends to 148.
        base[1][0] = Extend5((r + dr) & 31);
        base[1][1] = Extend5((g + dg) & 31);
        base[1][2] = Extend5((b + db) & 31);
    }
    else
    {
        base[0][0] = Extend4((high >> 28) & 15);
        base[1][0] = Extend4((high >> 24) & 15);
        base[0][1] = Extend4((high >> 20) & 15);
        base[1][1] = Extend4((high >> 16) & 15);
        base[0][2] = Extend4((high >> 12) & 15);
        base[1][2] = Extend4((high >> 8) & 15);
    }
    const int table[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};

    for (int x = 0; x < 4; ++x)
    {
        for (int y = 0; y < 4; ++y)
        {
            const int px = dstX + x, py = dstY + y;
            // Edge blocks can reach past the destination; without the skip, a pixel too far right
            // would land in the next row.
            if (px >= dstWidth || py >= dstHeight)
                continue;
            // Indices run along columns, unlike in DXT: pixel (1, 2) is number 6, with its low bit
            // in bit 6 and its high bit in bit 22.
            const int pixel = x * 4 + y;
            const int msb = (low >> (16 + pixel)) & 1;
            const int lsb = (low >> pixel) & 1;
            // flip splits the block into two 4x2 halves by y, otherwise it falls into two 2x4
            // halves by x; each half has its own base colour and table row.
            const int sub = flip ? (y >= 2) : (x >= 2);
            // Index order of the standard table: 0 small +, 1 large +, 2 small -, 3 large -.
            const int modifier = kETCModifiers[table[sub]][(msb << 1) | lsb];
            const uint32_t r = uint32_t(Clamp255(base[sub][0] + modifier));
            const uint32_t g = uint32_t(Clamp255(base[sub][1] + modifier));
            const uint32_t b = uint32_t(Clamp255(base[sub][2] + modifier));
            dst[py * dstWidth + px] = r | (g << 8) | (b << 16) | 0xFF000000u;
        }
    }
}
}  // namespace

bool CheckImageFormatValid(int width, int height, int format)
{
    return width > 0 && height > 0 && format >= 1 && format <= 8;
}

ImageRef::ImageRef(int width, int height, int rowBytes, int format, void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes), m_Image(nullptr)
{
    // An unusable size or format leaves m_Image null while the other fields keep their values.
    // Blits and clips test that pointer before touching pixels.
    if (pixels && CheckImageFormatValid(width, height, format))
        m_Image = static_cast<uint8_t*>(pixels);
}

// The result shares the source's pixels and row stride, so writing to it changes the source, and
// it must not outlive that memory.
ImageRef ImageRef::ClipImage(const ImageRef& src, int x, int y, int width, int height)
{
    if (!src.m_Image)
        return ImageRef(0, 0, 0, src.m_Format, nullptr);
    x = std::min(std::max(x, 0), src.m_Width);
    y = std::min(std::max(y, 0), src.m_Height);
    // The sides are limited to what remains beyond the clamped corner: x = 6 and width = 5 in an
    // 8-wide image leave width 2. With nothing left the side is 0, and the constructor then
    // discards the start pointer.
    width = std::max(0, std::min(width, src.m_Width - x));
    height = std::max(0, std::min(height, src.m_Height - y));
    uint8_t* start = src.m_Image + size_t(y) * src.m_RowBytes + size_t(x) * GetBytesFromTextureFormat(src.m_Format);
    return ImageRef(width, height, src.m_RowBytes, src.m_Format, start);
}

void ImageRef::BlitImage(const ImageRef& src, BlitMode mode)
{
    if (!m_Image || !src.m_Image)
        return;
    if (m_Format == kTexFormatARGBFloat || src.m_Format == kTexFormatARGBFloat)
    {
        ErrorString("Float blitting is not supported in the standalone player");
        return;
    }
    const int srcBpp = GetBytesFromTextureFormat(src.m_Format);
    const int dstBpp = GetBytesFromTextureFormat(m_Format);
    auto srcPixel = [&](int x, int y) { return ReadPixel(src.m_Image + size_t(y) * src.m_RowBytes + size_t(x) * srcBpp, src.m_Format); };
    const bool sameSize = m_Width == src.m_Width && m_Height == src.m_Height;

    // Equal sizes need no scaling, so the mode does not matter. A copy between different sizes
    // covers the shared area and leaves the rest of the destination as it was.
    if (mode == kBlitCopy || sameSize)
    {
        const int width = std::min(m_Width, src.m_Width), height = std::min(m_Height, src.m_Height);
        for (int y = 0; y < height; ++y)
        {
            uint8_t* dstRow = m_Image + size_t(y) * m_RowBytes;
            for (int x = 0; x < width; ++x)
                WritePixel(dstRow + size_t(x) * dstBpp, m_Format, srcPixel(x, y));
        }
        return;
    }

    // Sample positions are pixel centres mapped between the two sizes.
    const float scaleX = float(src.m_Width) / float(m_Width), scaleY = float(src.m_Height) / float(m_Height);
    for (int y = 0; y < m_Height; ++y)
    {
        uint8_t* dstRow = m_Image + size_t(y) * m_RowBytes;
        const float fy = (y + 0.5f) * scaleY - 0.5f;
        for (int x = 0; x < m_Width; ++x)
        {
            // Halving 4 pixels to 2 gives scaleX = 2, so x = 0 samples at 0.5 and x = 1 at 2.5,
            // each midway between two source pixels.
            const float fx = (x + 0.5f) * scaleX - 0.5f;
            RGBA8 c;
            if (mode == kBlitPointScale)
            {
                const int sx = std::min(src.m_Width - 1, int(int64_t(x) * src.m_Width / m_Width));
                const int sy = std::min(src.m_Height - 1, int(int64_t(y) * src.m_Height / m_Height));
                c = srcPixel(sx, sy);
            }
            else
            {
                // Enlarging puts the outermost samples outside the source, for example at -0.25
                // when 2 pixels become 4. Clamping them repeats the edge pixel and keeps x0 and y0
                // in range.
                const float cx = std::min(std::max(fx, 0.0f), float(src.m_Width - 1));
                const float cy = std::min(std::max(fy, 0.0f), float(src.m_Height - 1));
                const int x0 = int(cx), y0 = int(cy);
                const int x1 = std::min(x0 + 1, src.m_Width - 1), y1 = std::min(y0 + 1, src.m_Height - 1);
                const float tx = cx - x0, ty = cy - y0;
                const RGBA8 p00 = srcPixel(x0, y0), p10 = srcPixel(x1, y0), p01 = srcPixel(x0, y1), p11 = srcPixel(x1, y1);
                // a and b are neighbours in row y0, d and e in row y1. Blended values stay between
                // the inputs, so the rounded result fits in a byte.
                auto mix = [&](uint8_t a, uint8_t b, uint8_t d, uint8_t e) {
                    const float bottom = a + (b - a) * tx, top = d + (e - d) * tx;
                    return uint8_t(std::lround(bottom + (top - bottom) * ty));
                };
                c = {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
                     mix(p00.a, p10.a, p01.a, p11.a)};
            }
            WritePixel(dstRow + size_t(x) * dstBpp, m_Format, c);
        }
    }
}

Image::Image(int width, int height, int format)
{
    Allocate(width, height, format);
}

// Sets m_Buffer without freeing what it held, so a caller with a buffer must take it over first,
// as ReformatImage does. After an invalid size or format m_Image is null and m_Buffer is
// untouched.
void Image::Allocate(int width, int height, int format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    m_Image = nullptr;
    if (!CheckImageFormatValid(width, height, format))
        return;
    const int bpp = GetBytesFromTextureFormat(format);
    m_Buffer = new uint8_t[size_t(m_RowBytes) * height + bpp];
    m_Image = m_Buffer;
}

// src may point into this image's own buffer, which is why the old memory is deleted after the
// blit. An invalid target size or format ends with an empty image: the blit does nothing and the
// old pixels are still freed.
void Image::ReformatImage(const ImageRef& src, int width, int height, int format, BlitMode mode)
{
    uint8_t* old = m_Buffer;
    m_Buffer = nullptr;
    Allocate(width, height, format);
    BlitImage(src, mode);
    delete[] old;
}

void Image::Reformat(int width, int height, int format, BlitMode mode)
{
    if (!NeedsReformat(width, height, format))
        return;
    // The source is this image's current buffer, kept alive until the blit is done.
    ImageRef current = *this;
    // current keeps the old size, stride and pixel pointer, which Allocate overwrites in this
    // object before BlitImage reads the source.
    ReformatImage(current, width, height, format, mode);
}

void PadImageBorder(ImageRef& image, int validWidth, int validHeight)
{
    uint8_t* pixels = image.GetImageData();
    const int width = image.GetWidth(), height = image.GetHeight();
    if (!pixels || validWidth <= 0 || validHeight <= 0)
        return;
    validWidth = std::min(validWidth, width);
    validHeight = std::min(validHeight, height);
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    const size_t rowBytes = size_t(image.GetRowBytes());
    for (int y = 0; y < validHeight; ++y)
    {
        uint8_t* row = pixels + y * rowBytes;
        const uint8_t* last = row + size_t(validWidth - 1) * bpp;
        for (int x = validWidth; x < width; ++x)
            std::memcpy(row + size_t(x) * bpp, last, size_t(bpp));
    }
    // Columns are padded first, so this row is already complete and its copies fill the corner
    // too, with the last valid pixel of the last valid row.
    const uint8_t* lastRow = pixels + (validHeight - 1) * rowBytes;
    for (int y = validHeight; y < height; ++y)
        std::memcpy(pixels + y * rowBytes, lastRow, size_t(width) * bpp);
}

// Works in whole blocks with tightly packed rows on both sides; a width of 10 counts as (10 + 3) /
// 4 = 3 blocks. Without zeroFill, destination blocks beyond the source are left unwritten.
void PadCompressedImage(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                        int dstHeight, bool zeroFill)
{
    const int blockBytes = (format == kTexFormatDXT1 || format == kTexFormatETC_RGB4) ? 8 : 16;
    const int srcBlocksX = (srcWidth + 3) / 4, srcBlocksY = (srcHeight + 3) / 4;
    const int dstBlocksX = (dstWidth + 3) / 4, dstBlocksY = (dstHeight + 3) / 4;
    const int copyX = std::min(srcBlocksX, dstBlocksX), copyY = std::min(srcBlocksY, dstBlocksY);
    for (int by = 0; by < copyY; ++by)
    {
        uint8_t* row = dst + size_t(by) * dstBlocksX * blockBytes;
        std::memcpy(row, src + size_t(by) * srcBlocksX * blockBytes, size_t(copyX) * blockBytes);
        if (zeroFill)
            std::memset(row + size_t(copyX) * blockBytes, 0, size_t(dstBlocksX - copyX) * blockBytes);
    }
    if (zeroFill)
        for (int by = copyY; by < dstBlocksY; ++by)
            std::memset(dst + size_t(by) * dstBlocksX * blockBytes, 0, size_t(dstBlocksX) * blockBytes);
}

// pixels must have room for the full chain, because the levels are written directly behind one
// another. Each is scaled from the one before it: 8x4 at offset 0 is followed by 4x2, 2x1 and 1x1
// at pixel offsets 32, 40 and 42.
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int format)
{
    const int bpp = GetBytesFromTextureFormat(format);
    const int steps = CalculateMipMapCount(width, height, depth) - 1;
    for (int i = 0; i < steps; ++i)
    {
        const int nextWidth = std::max(1, width / 2), nextHeight = std::max(1, height / 2);
        uint8_t* next = pixels + size_t(width) * height * bpp;
        ImageRef src(width, height, width * bpp, format, pixels);
        ImageRef dst(nextWidth, nextHeight, nextWidth * bpp, format, next);
        dst.BlitImage(src, ImageRef::kBlitBilinearScale);
        pixels = next;
        width = nextWidth;
        height = nextHeight;
    }
}

// Writes blockWidth * blockHeight colours, row by row starting at y, so colors must hold that
// many. When it returns false, nothing has been written there.
bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Compared in 64 bits so that huge rectangles cannot wrap around into range.
    std::string bounds;
    if (x < 0)
        bounds = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        bounds = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    if (int64_t(blockWidth) > int64_t(width) - x)
        bounds = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (int64_t(blockHeight) > int64_t(height) - y)
        bounds = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (!bounds.empty())
    {
        ErrorString(bounds);
        return false;
    }

    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
    {
        const int blocksX = (width + 3) / 4;
        const size_t blockRowBytes = size_t(blocksX) * (format == kTexFormatDXT1 ? 8 : 16);
        // Holds one row of blocks, four pixel rows that are whole blocks wide, so a 6-pixel width
        // still gets rows of 8.
        std::vector<uint32_t> decoded(size_t(blocksX) * 16);
        int decodedRow = -1;
        for (int row = 0; row < blockHeight; ++row)
        {
            const int py = y + row;
            // A block row is decoded once and reused by the pixel rows in it: y = 2 with four rows
            // decodes block row 0 for rows 2 and 3, then block row 1 for 4 and 5.
            if (py / 4 != decodedRow)
            {
                decodedRow = py / 4;
                DecompressDXT(format, width, 4, pixels + decodedRow * blockRowBytes, blocksX * 4, 4, decoded.data());
            }
            for (int column = 0; column < blockWidth; ++column)
            {
                const uint32_t p = decoded[size_t(py % 4) * blocksX * 4 + x + column];
                *colors++ = ColorRGBAf::FromBytes(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
            }
        }
        return true;
    }

    if (format != kTexFormatARGB32 && format != kTexFormatRGBA32 && format != kTexFormatRGB24 &&
        format != kTexFormatAlpha8)
    {
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or DXT");
        return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    for (int row = 0; row < blockHeight; ++row)
    {
        const uint8_t* p = pixels + (size_t(y + row) * width + x) * bpp;
        for (int column = 0; column < blockWidth; ++column, p += bpp)
        {
            switch (format)
            {
                case kTexFormatARGB32: *colors++ = ColorRGBAf::FromBytes(p[1], p[2], p[3], p[0]); break;
                case kTexFormatRGBA32: *colors++ = ColorRGBAf::FromBytes(p[0], p[1], p[2], p[3]); break;
                case kTexFormatRGB24: *colors++ = ColorRGBAf::FromBytes(p[0], p[1], p[2], 255); break;
                default: *colors++ = ColorRGBAf::FromBytes(255, 255, 255, p[0]); break;
            }
        }
    }
    return true;
}

// The source's block layout follows width and height while clipping follows the destination size,
// so the two may differ. Another format is refused before anything is written.
bool DecompressETC(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst)
{
    if (format != kTexFormatETC_RGB4)
        return false;
    const uint8_t* block = static_cast<const uint8_t*>(src);
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, block += 8)
        {
            // The two words are stored high byte first, unlike the DXT fields, which are read low
            // byte first.
            const uint32_t high = (uint32_t(block[0]) << 24) | (uint32_t(block[1]) << 16) |
                                  (uint32_t(block[2]) << 8) | block[3];
            const uint32_t low = (uint32_t(block[4]) << 24) | (uint32_t(block[5]) << 16) |
                                 (uint32_t(block[6]) << 8) | block[7];
            DecodeETC1Block(high, low, dst, bx * 4, by * 4, dstWidth, dstHeight);
        }
    }
    return true;
}

namespace
{
void DecodeColor565(uint16_t value, int out[3])
{
    out[0] = Expand5(value >> 11);
    out[1] = Expand6((value >> 5) & 63);
    out[2] = Expand5(value & 31);
}

// Colour part of an S3TC block: two 5:6:5 end points and 2-bit indices. Three-colour mode (with
// transparent black) only where the block allows it (DXT1 with c0 <= c1).
void DecodeDXTColors(const uint8_t* block, bool allowThreeColor, uint32_t palette[4])
{
    const uint16_t c0 = uint16_t(block[0] | (block[1] << 8));
    const uint16_t c1 = uint16_t(block[2] | (block[3] << 8));
    int a[3], b[3], c[3], d[3];
    DecodeColor565(c0, a);
    DecodeColor565(c1, b);
    // In four-colour mode the middle entries lie at thirds: 255 and 0 give 170 and 85. In
    // three-colour mode there is one midpoint, 127, and the fourth entry is transparent black.
    const bool fourColor = c0 > c1 || !allowThreeColor;
    for (int i = 0; i < 3; ++i)
    {
        c[i] = fourColor ? (2 * a[i] + b[i]) / 3 : (a[i] + b[i]) / 2;
        d[i] = fourColor ? (a[i] + 2 * b[i]) / 3 : 0;
    }
    auto pack = [](const int rgb[3], uint32_t alpha) {
        return uint32_t(rgb[0]) | (uint32_t(rgb[1]) << 8) | (uint32_t(rgb[2]) << 16) | (alpha << 24);
    };
    palette[0] = pack(a, 255);
    palette[1] = pack(b, 255);
    palette[2] = pack(c, 255);
    palette[3] = pack(d, fourColor ? 255 : 0);
}
}  // namespace

bool DecompressDXT(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    const int blockSize = format == kTexFormatDXT1 ? 8 : 16;
    const uint8_t* block = static_cast<const uint8_t*>(src);
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    for (int by = 0; by < blocksY; ++by)
    {
        for (int bx = 0; bx < blocksX; ++bx, block += blockSize)
        {
            // The 16-byte formats put 8 bytes of alpha before the colour part.
            const uint8_t* colorBlock = format == kTexFormatDXT1 ? block : block + 8;
            uint32_t palette[4];
            DecodeDXTColors(colorBlock, format == kTexFormatDXT1, palette);
            const uint32_t indices = uint32_t(colorBlock[4]) | (uint32_t(colorBlock[5]) << 8) |
                                     (uint32_t(colorBlock[6]) << 16) | (uint32_t(colorBlock[7]) << 24);
            uint8_t alphas[8] = {};
            uint64_t alphaBits = 0;
            if (format == kTexFormatDXT5)
            {
                alphas[0] = block[0];
                alphas[1] = block[1];
                // The order of the two end values selects the mode. With 255 and 0, six steps are
                // interpolated, the first 6 * 255 / 7 = 218; with 0 and 255, the four steps 51,
                // 102, 153 and 204 are followed by fixed 0 and 255.
                if (alphas[0] > alphas[1])
                    for (int i = 1; i < 7; ++i)
                        alphas[i + 1] = uint8_t(((7 - i) * alphas[0] + i * alphas[1]) / 7);
                else
                {
                    for (int i = 1; i < 5; ++i)
                        alphas[i + 1] = uint8_t(((5 - i) * alphas[0] + i * alphas[1]) / 5);
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
                for (int i = 0; i < 6; ++i)
                    alphaBits |= uint64_t(block[2 + i]) << (8 * i);
            }
            else if (format == kTexFormatDXT3)
                for (int i = 0; i < 8; ++i)
                    alphaBits |= uint64_t(block[i]) << (8 * i);

            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    const int px = bx * 4 + x, py = by * 4 + y;
                    if (px >= dstWidth || py >= dstHeight)
                        continue;
                    const int pixel = y * 4 + x;
                    // Pixels are numbered along rows with the first in the lowest bits, so pixel
                    // (1, 1) is number 5 and uses bits 10 and 11.
                    uint32_t color = palette[(indices >> (2 * pixel)) & 3];
                    // DXT1 keeps the palette's alpha, while the other two replace it from their
                    // alpha part. DXT3 stores four bits a pixel, and times 17 turns 15 into 255.
                    if (format == kTexFormatDXT3)
                        color = (color & 0x00FFFFFFu) | (uint32_t(((alphaBits >> (4 * pixel)) & 15) * 17) << 24);
                    else if (format == kTexFormatDXT5)
                        color = (color & 0x00FFFFFFu) | (uint32_t(alphas[(alphaBits >> (3 * pixel)) & 7]) << 24);
                    dst[py * dstWidth + px] = color;
                }
            }
        }
    }
    return true;
}

bool DecompressBlocks(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst)
{
    // Each decoder returns false for a format it does not handle, before touching dst, so the
    // second runs just when the first has declined. False from both leaves dst as it was.
    return DecompressETC(format, width, height, src, dstWidth, dstHeight, dst) ||
           DecompressDXT(format, width, height, src, dstWidth, dstHeight, dst);
}
