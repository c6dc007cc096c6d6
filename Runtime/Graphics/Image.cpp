#include "Runtime/Graphics/Image.h"

#include <algorithm>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
struct RGBA8
{
    uint8_t r, g, b, a;
};

inline uint8_t Expand4(unsigned v) { return uint8_t(v * 17); }
inline uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

RGBA8 ReadPixel(const uint8_t* p, int format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {255, 255, 255, p[0]};
        case kTexFormatARGB4444:
        {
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
        dr = dr >= 4 ? dr - 8 : dr;
        dg = dg >= 4 ? dg - 8 : dg;
        db = db >= 4 ? db - 8 : db;
        base[0][0] = Extend5(r);
        base[0][1] = Extend5(g);
        base[0][2] = Extend5(b);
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
            if (px >= dstWidth || py >= dstHeight)
                continue;
            const int pixel = x * 4 + y;
            const int msb = (low >> (16 + pixel)) & 1;
            const int lsb = (low >> pixel) & 1;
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
    if (pixels && CheckImageFormatValid(width, height, format))
        m_Image = static_cast<uint8_t*>(pixels);
}

void ImageRef::BlitImage(const ImageRef& src, BlitMode mode)
{
    if (!m_Image || !src.m_Image || m_Format == kTexFormatARGBFloat || src.m_Format == kTexFormatARGBFloat)
        return;
    const int srcBpp = GetBytesFromTextureFormat(src.m_Format);
    const int dstBpp = GetBytesFromTextureFormat(m_Format);
    for (int y = 0; y < m_Height; ++y)
    {
        const int sy = m_Height == src.m_Height ? y : std::min(src.m_Height - 1, y * src.m_Height / m_Height);
        const uint8_t* srcRow = src.m_Image + size_t(sy) * src.m_RowBytes;
        uint8_t* dstRow = m_Image + size_t(y) * m_RowBytes;
        for (int x = 0; x < m_Width; ++x)
        {
            const int sx = m_Width == src.m_Width ? x : std::min(src.m_Width - 1, x * src.m_Width / m_Width);
            WritePixel(dstRow + x * dstBpp, m_Format, ReadPixel(srcRow + sx * srcBpp, src.m_Format));
        }
    }
}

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
                    uint32_t color = palette[(indices >> (2 * pixel)) & 3];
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
