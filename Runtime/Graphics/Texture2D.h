#pragma once
// Texture2D: the texture asset that owns its pixels: one or more images (six for a cube map,
// slices for a volume texture), each with an optional mip chain. It serializes them, uploads them
// (two device textures when a side is not a power of two: one scaled, one padded), keeps or frees
// the pixels after upload, and answers pixel reads. Textures read on the loading thread are queued
// and uploaded on the main thread.

#include <cstdint>
#include <string>

#include "Runtime/Graphics/Texture.h"

struct ColorRGBAf;

class Texture2D : public Texture
{
    REGISTER_DERIVED_CLASS(Texture2D, Texture, 28)
    DECLARE_OBJECT_SERIALIZE()
public:
    // InitTexture flags.
    enum { kMipMapFlag = 1, kKeepDeviceTexturesFlag = 4 };

    explicit Texture2D(BaseAllocator* allocator);
    // Leaves the upload queue, frees the pixels and deletes the device textures.
    ~Texture2D() override;

    void Reset() override;
    void Awake(int awakeMode) override;
    // Loading thread: queues the texture for upload on the main thread.
    void ThreadAwake() override;

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageRef& dst, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    TextureID GetUnscaledTextureID() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    bool HasMipMap() const override { return m_MipMap; }
    void ReloadToGfxDevice() override;

    // Added slots, in slot order.
    virtual void UploadTexture(bool forceFullUpload);
    virtual int GetTextureFormat() const { return m_TextureFormat; }
    // Refuses sizes outside 0..10000 and invalid formats (logged), and sizes whose bytes overflow.
    virtual bool InitTexture(int width, int height, int format, int flags = 0, int imageCount = 1);
    // Rebuilds the mip chains from level 0, then uploads.
    virtual void ApplyImageData();
    virtual void UploadImageData();

    // Reads a rectangle of one mip level of one image as colours (width x height of them).
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex = 0) const;
    void RebuildMipMaps();

    // Levels uploaded (of the device texture's size) and levels held in the pixel data.
    int CountMipmaps() const;
    int CountDataMipmaps() const;

    uint8_t* GetRawImageData() { return m_ImageData; }
    const uint8_t* GetRawImageData() const { return m_ImageData; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Whether this content lets scripts read the pixels at all.
    bool IsReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool IsUploaded() const { return m_Uploaded; }
    bool HasUnscaledCopy() const { return m_HasUnscaledCopy; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    void SetIsUnreloadable(bool unreloadable) { m_IsUnreloadable = unreloadable; }
    int GetLightmapFormat() const { return m_LightmapFormat; }

protected:
    // Frees the pixels and deletes the device textures.
    void DestroyTexture();
    // Whether the serialized description can hold its images; the reason when not. Subclasses add
    // their own layout rules.
    virtual bool IsImageLayoutValid(std::string& reason) const;
    void SetGLSizeFromDataSize();

    int m_Width;
    int m_Height;
    int m_CompleteImageSize;
    int m_TextureFormat;
    bool m_MipMap;
    bool m_IsReadable;
    bool m_ReadAllowed;
    int m_ImageCount;
    int m_TextureDimension;
    int m_LightmapFormat;

    uint8_t* m_ImageData;
    TextureID m_UnscaledTexID;
    int m_GLWidth;
    int m_GLHeight;
    bool m_IsPowerOfTwo;
    bool m_Uploaded;
    bool m_HasUnscaledCopy;
    bool m_IsUnreloadable;
    // Set when a read refused the data: the texture stays empty and is never uploaded.
    bool m_RefusedAtRead;

private:
    uint8_t* AllocateUploadImage(int format) const;
    void PrepareUploadImages(uint8_t*& scaled, int& scaledFormat, uint8_t*& padded);
    void ExtractMipLevel(uint8_t* copy, int copyFormat, int imageIndex, int level, bool padded, bool scale) const;
    bool ExtractImageInternal(ImageRef& dst, bool scale, int imageIndex) const;
    void ExtractCompressedImage(uint8_t* dst, int dstWidth, int dstHeight, int imageIndex) const;
    // Source mip level for a target size, and where its bytes start.
    int SourceLevelFor(int width, int height) const;
    const uint8_t* LevelData(int imageIndex, int level) const;
    template <class TransferFunction>
    void TransferImageData(TransferFunction& transfer);
    void ReadImageData(BinaryReadTransfer& transfer);
};

// Main thread: uploads every texture that the loading thread queued.
void UploadPendingTextures();
// Number of textures waiting in the queue.
int GetPendingTextureUploadCount();

// Which mip level of a w x h texture best matches a tw x th target.
int FindMipLevelForSize(int width, int height, int targetWidth, int targetHeight);

DECLARE_REGISTER_CLASS(Texture2D);
