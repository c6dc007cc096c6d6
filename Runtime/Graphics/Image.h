#pragma once
// The image toolkit textures build on: a non-owning image description (row 0 is the bottom row),
// an owning image, format conversion with copy, point-sampled or bilinear scaling, mip-chain
// generation, edge padding, pixel-block reads as float colours and block decoding (ETC1, S3TC).
// Image operations take formats 1..8; floating-point images are refused.

#include <cstdint>
#include <vector>

#include "Runtime/Math/Color.h"

class ImageRef
{
public:
    enum BlitMode { kBlitCopy = 0, kBlitPointScale = 1, kBlitBilinearScale = 2 };

    ImageRef() : m_Format(0), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    // Keeps the pixel pointer only for a valid description (positive size, formats 1-8).
    ImageRef(int width, int height, int rowBytes, int format, void* pixels);

    // Converts and copies src into this image; nothing when either has no pixels. Mode 0 copies
    // the overlapping rectangle at the origin; modes 1 and 2 scale src to this image's size.
    void BlitImage(const ImageRef& src, BlitMode mode = kBlitCopy);
    bool NeedsReformat(int width, int height, int format) const
    {
        return width != m_Width || height != m_Height || format != m_Format;
    }
    // A reference into src: position clamped inside, size cut to what lies inside.
    static ImageRef ClipImage(const ImageRef& src, int x, int y, int width, int height);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }
    bool HasPixels() const { return m_Image != nullptr; }

protected:
    int m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Image;
};

// An image that owns its pixels (width x height x bytes per pixel, plus one pixel of slack).
class Image : public ImageRef
{
public:
    Image() {}
    // Holds no pixels when the description is not valid.
    Image(int width, int height, int format);
    ~Image() { delete[] m_Buffer; }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // A new buffer of the size and format with src blitted into it by mode.
    void ReformatImage(const ImageRef& src, int width, int height, int format, BlitMode mode = kBlitCopy);
    // The same from the image itself, only when size or format differ.
    void Reformat(int width, int height, int format, BlitMode mode = kBlitCopy);

private:
    void Allocate(int width, int height, int format);
    uint8_t* m_Buffer = nullptr;
};

bool CheckImageFormatValid(int width, int height, int format);

// Fills columns from validWidth to the row's end with the pixel at validWidth - 1, and every row
// from validHeight up with a copy of row validHeight - 1 (padded the same way).
void PadImageBorder(ImageRef& image, int validWidth, int validHeight);
// Copies the block rows of a compressed image into a wider, taller block image; with zeroFill the
// rest of each row and the rows below are zeroed (8-byte blocks for DXT1 and ETC, else 16).
void PadCompressedImage(int format, const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth,
                        int dstHeight, bool zeroFill);
// Builds the levels after the first of a mip chain in place, each the previous one scaled by half
// with bilinear filtering.
void CreateMipMap(uint8_t* pixels, int width, int height, int depth, int format);

// Reads a rectangle as float colours, row by row upward from row y. Formats 1, 3, 4, 5 and DXT
// (decoded); anything else, and rectangles not inside the image, fail with a logged error.
bool GetImagePixelBlock(const uint8_t* pixels, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors);

// Decodes an ETC1 image (format 34) into RGBA32 pixels of a dstWidth x dstHeight buffer; writes that fall
// outside the buffer are dropped. False, with nothing written, for any other format.
bool DecompressETC(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst);
// The same for S3TC images (DXT1, DXT3, DXT5); block row 0 is the bottom row, like every image here.
bool DecompressDXT(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst);
// Either decoder by format; false for compressed formats without one (PVRTC).
bool DecompressBlocks(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst);
