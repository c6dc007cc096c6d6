/*
 * Keeps the pixels of a 2D texture in memory, reads and checks them, and uploads them to the
 * device. Data arrives through InitTexture or a read, which both validate size and format.
 * UploadTexture then sends it, either directly or from the queue that ThreadAwake fills and
 * UploadPendingTextures empties. Sizes that are not powers of two produce two device images, one
 * stretched and one padded. After the upload, a texture that is not readable gives up its pixels,
 * so a later reload has to read them from disk again.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/CacheBase.h"
#include "Runtime/Serialize/CacheBlockReader.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const int kMaxTextureSize = 10000;
// A batch larger than this keeps the queue locked while it uploads, holding the loading thread back.
const int kUploadBatchLockThreshold = 0x80000;

// Guards the upload queue; every access to GetPendingUploads happens with this mutex held.
Mutex& GetPendingUploadMutex()
{
    static Mutex mutex;
    return mutex;
}

// The queue holds plain pointers and owns nothing, which is why a texture removes itself in its
// destructor.
std::vector<Texture2D*>& GetPendingUploads()
{
    static std::vector<Texture2D*> queue;
    return queue;
}

// Room for one extra pixel after the images of an uncompressed format. It counts in the allocation
// and the overflow check, but not in m_CompleteImageSize or the serialized byte count.
int SlackBytes(int format)
{
    return IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

// One image's bytes: the whole chain with mip maps, else level 0.
int64_t ImageBytes(int width, int height, int format, bool mipMap)
{
    return mipMap ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
}
}  // namespace

int FindMipLevelForSize(int width, int height, int targetWidth, int targetHeight)
{
    // Counts the halvings from source to target on each axis and takes the larger. From 1024 x 512
    // to 256 x 256 that is 2 and 1, so level 2; a target larger than the source gives 0.
    const int dx = HighestBit(unsigned(NextPowerOfTwo(width))) - HighestBit(unsigned(NextPowerOfTwo(targetWidth)));
    const int dy = HighestBit(unsigned(NextPowerOfTwo(height))) - HighestBit(unsigned(NextPowerOfTwo(targetHeight)));
    return std::max(0, std::max(dx, dy));
}

Texture2D::Texture2D(BaseAllocator* allocator)
    : Texture(allocator), m_Width(0), m_Height(0), m_CompleteImageSize(0), m_TextureFormat(kTexFormatARGB32),
      m_MipMap(false), m_IsReadable(true), m_ReadAllowed(true), m_ImageCount(0), m_TextureDimension(0),
      m_LightmapFormat(0), m_ImageData(nullptr), m_UnscaledTexID(0), m_GLWidth(0), m_GLHeight(0),
      m_IsPowerOfTwo(true), m_Uploaded(false), m_HasUnscaledCopy(false), m_IsUnreloadable(false),
      m_RefusedAtRead(false)
{
    // With no device the name stays 0, and UploadTexture asks for it again.
    if (GfxDevice* device = GetGfxDevicePtr())
        m_UnscaledTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    {
        // The inner block releases the lock before the textures are destroyed. All entries for
        // this object are removed, even if it was queued more than once.
        Mutex::AutoLock lock(GetPendingUploadMutex());
        std::vector<Texture2D*>& queue = GetPendingUploads();
        queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    }
    DestroyTexture();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
    m_LightmapFormat = 0;
}

// Frees the pixels and both device images. The texture names are kept for the next upload, and the
// flags are cleared even without a device, so a second call does nothing more.
void Texture2D::DestroyTexture()
{
    delete[] m_ImageData;
    m_ImageData = nullptr;
    GfxDevice* device = GetGfxDevicePtr();
    if (m_Uploaded && device)
        device->DeleteTexture(m_TexID);
    m_Uploaded = false;
    if (m_HasUnscaledCopy && device)
        device->DeleteTexture(m_UnscaledTexID);
    m_HasUnscaledCopy = false;
}

TextureID Texture2D::GetUnscaledTextureID() const
{
    return m_HasUnscaledCopy ? m_UnscaledTexID : m_TexID;
}

// Counts levels at the device size, which can be more than the data has: 128 halves seven times
// down to 1, but 100 only six times.
int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_GLWidth, m_GLHeight) : 1;
}

int Texture2D::CountDataMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height) : 1;
}

// Data of 100 x 60 gets a device size of 128 x 64 and a texel size of 1/128 x 1/64.
void Texture2D::SetGLSizeFromDataSize()
{
    m_IsPowerOfTwo = ::IsPowerOfTwo(unsigned(m_Width)) && ::IsPowerOfTwo(unsigned(m_Height));
    m_GLWidth = NextPowerOfTwo(m_Width);
    m_GLHeight = NextPowerOfTwo(m_Height);
    SetTexelSize(1.0f / m_GLWidth, 1.0f / m_GLHeight);
}

bool Texture2D::InitTexture(int width, int height, int format, int flags, int imageCount)
{
    if (width < 0 || width > kMaxTextureSize || height < 0 || height > kMaxTextureSize)
    {
        ErrorStringObject("Texture has out of range widht / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    // Computed in 64 bits so the limit test cannot overflow. At 10000 x 10000 in a 4-byte format
    // without mip maps, one image takes 400,000,000 bytes, so five fit below INT32_MAX and six are
    // rejected. Nothing has been changed up to here, so a rejected call leaves the old image
    // intact.
    const int64_t imageSize = ImageBytes(width, height, format, (flags & kMipMapFlag) != 0);
    const int64_t total = imageSize * std::max(imageCount, 0) + SlackBytes(format);
    if (imageCount < 0 || total > INT32_MAX)
        return false;

    // With this flag only the pixels in memory are replaced. m_Uploaded stays set, so the next
    // upload need not be a full one.
    if (flags & kKeepDeviceTexturesFlag)
    {
        delete[] m_ImageData;
        m_ImageData = nullptr;
    }
    else
    {
        DestroyTexture();
    }
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_TextureDimension = kTexDim2D;
    m_MipMap = (flags & kMipMapFlag) != 0;
    m_ImageCount = imageCount;
    m_CompleteImageSize = int(imageSize);
    // Clears a refusal left by an earlier read, which would otherwise make Awake skip the upload.
    m_RefusedAtRead = false;
    // The trailing parentheses zero the memory.
    m_ImageData = new (std::nothrow) uint8_t[size_t(total)]();
    SetGLSizeFromDataSize();
    return true;
}

// Size and format are checked first because the expected byte count is computed from them. The
// reason is written only when the result is false, and ReadImageData relies on it staying empty
// otherwise.
bool Texture2D::IsImageLayoutValid(std::string& reason) const
{
    if (m_Width < 0 || m_Width > kMaxTextureSize || m_Height < 0 || m_Height > kMaxTextureSize)
    {
        reason = FormatString("its size %d x %d is out of range", m_Width, m_Height);
        return false;
    }
    if (!IsValidTextureFormat(m_TextureFormat))
    {
        reason = FormatString("its format %d is invalid", m_TextureFormat);
        return false;
    }
    if (m_TextureDimension < 1 || m_TextureDimension > 4)
    {
        reason = FormatString("its dimension %d is invalid", m_TextureDimension);
        return false;
    }
    // A 4 x 4 image with 4 bytes per pixel must give 64 bytes without mip maps, and 64 + 16 + 4 =
    // 84 with them.
    const int64_t expected = ImageBytes(m_Width, m_Height, m_TextureFormat, m_MipMap);
    if (m_CompleteImageSize != expected)
    {
        reason = FormatString("its image size %d does not match %d x %d in format %d (%d bytes)", m_CompleteImageSize,
                              m_Width, m_Height, m_TextureFormat, int(expected));
        return false;
    }
    if (m_ImageCount < 0 || int64_t(m_CompleteImageSize) * m_ImageCount + SlackBytes(m_TextureFormat) > INT32_MAX)
    {
        reason = FormatString("its image count %d is out of range", m_ImageCount);
        return false;
    }
    return true;
}

template <class TransferFunction>
void Texture2D::TransferImageData(TransferFunction& transfer)
{
    // A texture whose pixels were given up after the upload writes a count of 0.
    std::uint32_t count = m_ImageData ? std::uint32_t(m_CompleteImageSize) * std::uint32_t(m_ImageCount) : 0;
    transfer.TransferUntypedBlockSize(count, "image data");
    transfer.TransferUntypedBlockBytes(count, m_ImageData);
}

void Texture2D::ReadImageData(BinaryReadTransfer& transfer)
{
    // The description fields have already been overwritten by Transfer, so the old pixels no
    // longer match them and go first.
    DestroyTexture();
    m_RefusedAtRead = false;
    std::uint32_t count = 0;
    transfer.TransferUntypedBlockSize(count, "image data");

    std::string reason;
    // When the layout is invalid the reason is already set and the count is not compared.
    // Otherwise one image of 64 bytes with a block of 60 is refused here.
    if (IsImageLayoutValid(reason) && int64_t(count) != int64_t(m_CompleteImageSize) * m_ImageCount)
        reason = FormatString("it holds %u bytes of image data where its description needs %d", unsigned(count),
                              m_CompleteImageSize * m_ImageCount);
    // Memory is allocated only once the count agrees with the description.
    if (reason.empty() && !transfer.HasFailed())
        m_ImageData = new (std::nothrow) uint8_t[size_t(count) + SlackBytes(m_TextureFormat)];
    transfer.TransferUntypedBlockBytes(count, m_ImageData);

    // A failed transfer is refused as well, but without a message from here, since only a layout
    // problem fills the reason.
    if (!reason.empty() || transfer.HasFailed())
    {
        if (!reason.empty())
        {
            const std::string file = transfer.GetReader().GetCache() ? transfer.GetReader().GetCache()->GetSourcePath() : "";
            ErrorStringObject("Texture '" + std::string(GetName()) + "' in '" + file + "' is refused: " + reason + ".",
                              GetInstanceID());
        }
        delete[] m_ImageData;
        m_ImageData = nullptr;
        // Leaves an empty texture whose size, count and pixels agree with each other. The flag
        // makes Awake return early, so the missing pixels are not reported as a second error.
        m_Width = m_Height = 0;
        m_CompleteImageSize = 0;
        m_ImageCount = 0;
        m_RefusedAtRead = true;
    }
    SetGLSizeFromDataSize();
}

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields that describe the image come before its bytes, because ReadImageData checks the
    // bytes against them. The order is also the layout of the binary data.
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize");
    transfer.Transfer(m_TextureFormat, "m_TextureFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    // The three fields before this are bools, so the position is aligned again before the next
    // int.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    // Needs to be if constexpr: ReadImageData accepts only a BinaryReadTransfer, so an ordinary if
    // would not compile for the other transfer types.
    if constexpr (TransferFunction::IsReading())
        ReadImageData(transfer);
    else
        TransferImageData(transfer);
}

void Texture2D::Awake(int awakeMode)
{
    Super::Awake(awakeMode);
    if (m_RefusedAtRead)
        return;
    // In these two modes missing pixels are normal and pass quietly. In the others UploadTexture
    // reports them as an error.
    if ((awakeMode == 0 || awakeMode == 4) && !m_ImageData)
        return;
    // An image that is already on the device, for instance from the upload queue, is not sent
    // twice. Its pixels may also be gone by now if it is not readable.
    if ((awakeMode & 2) && m_Uploaded)
        return;
    UploadTexture(false);
}

// Makes no device call; it only queues the texture for UploadPendingTextures. The sleep comes
// after the lock is released, so the queue stays available meanwhile.
void Texture2D::ThreadAwake()
{
    {
        Mutex::AutoLock lock(GetPendingUploadMutex());
        GetPendingUploads().push_back(this);
    }
    Thread::Sleep(0.001);
}

void UploadPendingTextures()
{
    Mutex& mutex = GetPendingUploadMutex();
    mutex.Lock();
    std::vector<Texture2D*> batch;
    // The swap takes the whole queue in one step; textures queued later wait for the next call.
    batch.swap(GetPendingUploads());
    int64_t total = 0;
    for (Texture2D* texture : batch)
        total += texture->GetCompleteImageSize();
    // The threshold is 524,288 bytes. A single 256 x 256 texture with 4 bytes per pixel and no mip
    // maps (262,144) releases the lock before uploading, while one of 512 x 512 (1,048,576) keeps
    // it.
    const bool holdLock = total > kUploadBatchLockThreshold;
    if (!holdLock)
        mutex.Unlock();
    for (Texture2D* texture : batch)
        if (texture->GetRawImageData())
            texture->UploadTexture(false);
    if (holdLock)
        mutex.Unlock();
}

int GetPendingTextureUploadCount()
{
    // Textures that UploadPendingTextures has already taken into its batch are no longer counted.
    Mutex::AutoLock lock(GetPendingUploadMutex());
    return int(GetPendingUploads().size());
}

// Sized for the device dimensions, not the data, and for at least one image. The caller owns the
// result, which is null when memory runs out.
uint8_t* Texture2D::AllocateUploadImage(int format) const
{
    const int64_t size = ImageBytes(m_GLWidth, m_GLHeight, format, m_MipMap) * std::max(m_ImageCount, 1);
    // Zeroed, so that levels no blit can fill are never sent as leftover memory.
    return new (std::nothrow) uint8_t[size_t(size)]();
}

// Supplies the two images to upload. The scaled one is stretched to the device size; the padded
// one keeps the pixels at their own size and fills the rest. The caller frees them, but only where
// they differ from m_ImageData.
void Texture2D::PrepareUploadImages(uint8_t*& scaled, int& scaledFormat, uint8_t*& padded)
{
    if (m_TextureDimension == kTexDimDeprecated1D)
        m_TextureDimension = kTexDim2D;
    scaledFormat = m_TextureFormat;
    if (m_IsPowerOfTwo)
    {
        // Data and device sizes are equal here, so both results point at the texture's own pixels
        // and nothing is copied.
        scaled = padded = m_ImageData;
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
        return;
    }
    // The scaling blit works on plain pixels, so compressed data is decoded and the stretched copy
    // becomes RGBA32. The padded copy keeps its format.
    scaledFormat = IsCompressedTextureFormat(m_TextureFormat) ? int(kTexFormatRGBA32) : m_TextureFormat;
    scaled = AllocateUploadImage(scaledFormat);
    padded = AllocateUploadImage(m_TextureFormat);
    // One of the two may have been allocated; UploadTexture uploads neither and frees what there
    // is.
    if (!scaled || !padded)
        return;
    for (int image = 0; image < std::max(m_ImageCount, 1); ++image)
    {
        for (int level = 0; level < CountMipmaps(); ++level)
        {
            ExtractMipLevel(scaled, scaledFormat, image, level, false, true);
            ExtractMipLevel(padded, m_TextureFormat, image, level, true, false);
        }
    }
}

void Texture2D::ExtractMipLevel(uint8_t* copy, int copyFormat, int imageIndex, int level, bool padded,
                                bool scale) const
{
    // Level 7 of a 128 x 64 device image would be 1 x 0, so each side is held at 1 or more.
    const int width = std::max(1, m_GLWidth >> level), height = std::max(1, m_GLHeight >> level);
    uint8_t* target = copy + size_t(ImageBytes(m_GLWidth, m_GLHeight, copyFormat, m_MipMap)) * imageIndex +
                      CalculateMipMapOffset(m_GLWidth, m_GLHeight, copyFormat, level);
    // Compressed blocks are padded directly, without decoding, since the target has the same
    // format.
    if (padded && IsCompressedTextureFormat(m_TextureFormat))
    {
        ExtractCompressedImage(target, width, height, imageIndex);
        return;
    }
    ImageRef dst(width, height, GetRowBytesFromWidthAndFormat(width, copyFormat), copyFormat, target);
    ExtractImageInternal(dst, scale, imageIndex);
}

int Texture2D::SourceLevelFor(int width, int height) const
{
    // Limited to the last level the data has. For 100 x 60 data, a 64 x 32 target uses level 1 (50
    // x 30), while a 1 x 1 target asks for level 7 although the data ends at level 6.
    return std::min(FindMipLevelForSize(m_Width, m_Height, width, height), CountDataMipmaps() - 1);
}

const uint8_t* Texture2D::LevelData(int imageIndex, int level) const
{
    // Images lie one after another, each with its whole mip chain. The size_t cast keeps the
    // product from overflowing an int.
    return m_ImageData + size_t(imageIndex) * m_CompleteImageSize +
           CalculateMipMapOffset(m_Width, m_Height, m_TextureFormat, level);
}

bool Texture2D::ExtractImage(ImageRef& dst, int imageIndex) const
{
    return ExtractImageInternal(dst, true, imageIndex);
}

bool Texture2D::ExtractImageInternal(ImageRef& dst, bool scale, int imageIndex) const
{
    if (!m_ImageData)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (imageIndex < 0 || imageIndex >= m_ImageCount)
        return false;
    const int level = SourceLevelFor(dst.GetWidth(), dst.GetHeight());
    const int width = std::max(1, m_Width >> level), height = std::max(1, m_Height >> level);
    const uint8_t* data = LevelData(imageIndex, level);

    // Declared outside the branch because source points into it until the blit is done.
    std::vector<uint32_t> decoded;
    ImageRef source;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        // Blocks are 4 x 4 pixels, so the buffer is rounded up to whole blocks: a width of 50
        // needs 52 pixels, or 208 bytes per row. The source image still covers only the real width
        // and height and steps over the extra columns.
        const int blockWidth = (width + 3) / 4 * 4, blockHeight = (height + 3) / 4 * 4;
        decoded.assign(size_t(blockWidth) * blockHeight, 0);
        if (!DecompressBlocks(m_TextureFormat, width, height, data, blockWidth, blockHeight, decoded.data()))
        {
            ErrorStringObject(FormatString("Texture format %d cannot be decoded", m_TextureFormat), GetInstanceID());
            return false;
        }
        source = ImageRef(width, height, blockWidth * 4, kTexFormatRGBA32, decoded.data());
    }
    else
    {
        // ImageRef takes a pointer to writable data; the cast is only for that, as source is just
        // read by the blit.
        source = ImageRef(width, height, GetRowBytesFromWidthAndFormat(width, m_TextureFormat), m_TextureFormat,
                          const_cast<uint8_t*>(data));
    }

    if (scale)
    {
        dst.BlitImage(source, ImageRef::kBlitBilinearScale);
    }
    else
    {
        dst.BlitImage(source, ImageRef::kBlitCopy);
        // Runs after the copy, with the size of the copied area, to fill the part of dst outside
        // it.
        PadImageBorder(dst, width, height);
    }
    return true;
}

void Texture2D::ExtractCompressedImage(uint8_t* dst, int dstWidth, int dstHeight, int imageIndex) const
{
    // Picks the level the same way as ExtractImageInternal, so the stretched and padded copies
    // come from the same source level.
    const int level = SourceLevelFor(dstWidth, dstHeight);
    const int width = std::max(1, m_Width >> level), height = std::max(1, m_Height >> level);
    PadCompressedImage(m_TextureFormat, LevelData(imageIndex, level), width, height, dst, dstWidth, dstHeight, true);
}

void Texture2D::UploadTexture(bool forceFullUpload)
{
    if (!m_ImageData)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevicePtr();
    if (!device)
        return;
    // Either name can still be missing when the texture was made before the device existed.
    EnsureTextureID();
    if (m_UnscaledTexID == 0)
        m_UnscaledTexID = device->CreateTextureID();

    uint8_t* scaled = nullptr;
    uint8_t* padded = nullptr;
    int scaledFormat = m_TextureFormat;
    PrepareUploadImages(scaled, scaledFormat, padded);
    if (scaled && padded)
    {
        // The first upload under a name is always a full one. The flag is read here before
        // m_Uploaded is set below.
        device->UploadTexture2D(m_TexID, TextureDimension(GetDimension()), scaled, m_GLWidth, m_GLHeight, scaledFormat,
                                CountMipmaps(), forceFullUpload || !m_Uploaded, GetMasterTextureLimit(),
                                m_LightmapFormat);
        // Must follow the upload, because Apply ignores a name that holds no image yet.
        m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap);
        m_Uploaded = true;
        if (!m_IsPowerOfTwo)
        {
            // Decided before the next line sets m_HasUnscaledCopy, or the first upload would not
            // count as full.
            const bool full = forceFullUpload || !m_HasUnscaledCopy;
            m_HasUnscaledCopy = true;
            device->UploadTexture2D(m_UnscaledTexID, TextureDimension(GetDimension()), padded, m_GLWidth, m_GLHeight,
                                    m_TextureFormat, CountMipmaps(), full, GetMasterTextureLimit(), m_LightmapFormat);
            m_TextureSettings.Apply(m_UnscaledTexID, GetDimension(), m_MipMap);
        }
    }
    // For power-of-two sizes both pointers are m_ImageData itself, which must not be freed here.
    if (scaled != m_ImageData)
        delete[] scaled;
    if (padded != m_ImageData)
        delete[] padded;
    // From here on GetPixels fails for this texture, and ReloadToGfxDevice has to go through the
    // disk.
    if (!m_IsReadable)
    {
        delete[] m_ImageData;
        m_ImageData = nullptr;
        m_CompleteImageSize = 0;
    }
}

void Texture2D::ApplyImageData()
{
    RebuildMipMaps();
    UploadTexture(false);
}

// Unlike ApplyImageData, this leaves the smaller mip levels as the caller wrote them.
void Texture2D::UploadImageData()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMaps()
{
    if (!m_ImageData || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    // Each image has its own chain, so the levels are rebuilt image by image.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(m_ImageData + size_t(image) * m_CompleteImageSize, m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap);
    // The padded copy has its own device name and would otherwise keep the old filter and wrap
    // modes.
    if (m_HasUnscaledCopy)
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), m_MipMap);
    NotifyMipBiasChanged();
}

void Texture2D::ReloadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (m_ImageData || m_IsReadable)
    {
        if (device && m_Uploaded)
            device->DeleteTexture(m_TexID);
        if (device && m_HasUnscaledCopy)
            device->DeleteTexture(m_UnscaledTexID);
        // With both flags cleared the upload treats the two names as new and sends everything.
        m_Uploaded = false;
        m_HasUnscaledCopy = false;
        UploadTexture(true);
        return;
    }
    // Reading the object again overwrites the settings, since they are among the transferred
    // fields. The copy keeps changes made at run time, such as those from SetFilterMode, and
    // ApplySettings sends them to the new image.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManager())
        manager->ReloadObjectFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* colors, int imageIndex) const
{
    // An empty request succeeds before any other check, even when the texture has no pixels.
    if (width == 0 || height == 0)
        return true;
    if (!m_ImageData)
    {
        if (m_IsReadable)
            ErrorStringObject(FormatString("Texture '%s' has no data", GetName()), GetInstanceID());
        else
            ErrorStringObject(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                           "scripts. You can make the texture readable in the Texture Import Settings.",
                                           GetName()),
                              GetInstanceID());
        return false;
    }
    // Levels are counted in the data, not in the device image, so the last one may be lower than
    // CountMipmaps suggests.
    if (mipLevel < 0 || mipLevel >= CountDataMipmaps() || imageIndex < 0 || imageIndex >= m_ImageCount)
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    // Level 2 of 100 x 60 data is 25 x 15, and x, y, width and height refer to that size.
    const int levelWidth = std::max(1, m_Width >> mipLevel), levelHeight = std::max(1, m_Height >> mipLevel);
    return GetImagePixelBlock(LevelData(imageIndex, mipLevel), levelWidth, levelHeight, m_TextureFormat, x, y, width,
                              height, colors);
}

IMPLEMENT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
