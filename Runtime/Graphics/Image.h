#pragma once
// Non-owning image description and the conversions the device's texture upload needs: pixel-format
// conversion with optional point-sampled scaling, and ETC1 block decoding.

#include <cstdint>

class ImageRef
{
public:
    enum BlitMode { kBlitCopy = 0, kBlitPointScale = 1, kBlitBilinearScale = 2 };

    ImageRef() : m_Format(0), m_Width(0), m_Height(0), m_RowBytes(0), m_Image(nullptr) {}
    // Keeps the pixel pointer only for a valid description (positive size, formats 1-8).
    ImageRef(int width, int height, int rowBytes, int format, void* pixels);

    // Converts and copies src into this image; nothing when either has no pixels.
    void BlitImage(const ImageRef& src, BlitMode mode = kBlitCopy);

    int GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Image; }

private:
    int m_Format;
    int m_Width;
    int m_Height;
    int m_RowBytes;
    uint8_t* m_Image;
};

bool CheckImageFormatValid(int width, int height, int format);

// Decodes an ETC1 image (format 34) into RGBA32 pixels of a dstWidth x dstHeight buffer; writes that fall
// outside the buffer are dropped. False, with nothing written, for any other format.
bool DecompressETC(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst);
// The same for S3TC images (DXT1, DXT3, DXT5); block row 0 is the bottom row, like every image here.
bool DecompressDXT(int format, int width, int height, const void* src, int dstWidth, int dstHeight, uint32_t* dst);
