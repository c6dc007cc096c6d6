// Textures: initialisation limits, sampling settings under the quality level's anisotropy mode,
// device textures of non-power-of-two sizes on both devices, extraction and pixel reads, cube map
// rules, reading serialized textures (inconsistent bodies refused) and the loading-thread queue.

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogCapture.h"

DECLARE_REGISTER_CLASS(Texture);
DECLARE_REGISTER_CLASS(Texture2D);
DECLARE_REGISTER_CLASS(Cubemap);

namespace
{
void RegisterTextureClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The limit is set just when it is still 0, so a value chosen by another test file in the same
    // program stands.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    Object::InitializeClassRegistry();
}

// Registers the classes first, since Produce looks T up by its class ID. The caller owns the raw
// pointer and must wrap it in TexturePtr or pass it to DestroyAndDelete.
template <class T>
T* MakeTexture()
{
    RegisterTextureClassesOnce();
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    texture->Reset();
    return texture;
}

struct TextureDeleter
{
    void operator()(Object* object) const { Object::DestroyAndDelete(object); }
};
template <class T>
using TexturePtr = std::unique_ptr<T, TextureDeleter>;

// One ETC1 block whose left half decodes to (0x8A, 0x46, 0x24) and right half to (0x24, 0x46, 0x8A).
const uint8_t kEtcBlock[8] = {0x82, 0x44, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00};
}  // namespace

TEST(Texture2DInit, SizesAndFormatsOutOfRangeAreRefused)
{
    // One texture goes through all the cases in order. The first is the one that succeeds, so its
    // size can be checked after the refusals.
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    struct Case
    {
        int width, height, format;
        const char* error;
    } cases[] = {{10000, 1, kTexFormatAlpha8, nullptr},
                 {10001, 1, kTexFormatAlpha8, "Texture has out of range widht / height"},
                 {-1, 1, kTexFormatAlpha8, "Texture has out of range widht / height"},
                 {1, 10001, kTexFormatAlpha8, "Texture has out of range widht / height"},
                 {4, 4, 13, "TextureFormat is invalid!"},
                 {4, 4, 35, "TextureFormat is invalid!"}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        // A null error in the table marks a case that must succeed, so the comparison yields the
        // expected result. The limit is inclusive: 10000 passes and 10001 does not.
        EXPECT_EQ(c.error == nullptr, texture->InitTexture(c.width, c.height, c.format)) << c.width << "x" << c.height;
        if (c.error)
        {
            EXPECT_TRUE(log.HasError(c.error));
        }
    }
    // The five refused calls must leave the width of the first one in place, so a failed
    // InitTexture does not disturb the texture.
    EXPECT_EQ(10000, texture->GetDataWidth());
}

TEST(TextureSettings, AnisotropyFollowsTheQualityModeLimits)
{
    struct Case
    {
        int mode, filter, aniso, applied;
    } cases[] = {{2, 1, 1, 9}, {2, 1, 12, 12}, {2, 1, 20, 16}, {1, 0, 8, 1}, {1, 1, 0, 1},
                 {1, 2, 4, 4}, {0, 2, 16, 1}, {1, 1, 20, 16}};
    // Mode 2 lifts low values to 9 and caps high ones at 16: 1 gives 9, 12 stays, 20 gives 16.
    // Mode 1 keeps the texture's own value within 1 to 16, but filter 0 brings 8 down to 1. Mode 0
    // gives 1 even when 16 is asked for.
    for (const Case& c : cases)
    {
        Texture::SetAnisotropicMode(c.mode);
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(c.applied, settings.GetAppliedAniso()) << "mode " << c.mode << " aniso " << c.aniso;
    }
    // The mode is static and would carry over into later tests, so it is put back to 1.
    Texture::SetAnisotropicMode(1);
}

TEST(TextureSettings, LimitsOutsideTheirRangeAreReportedAndKept)
{
    ScopedLogCapture log;
    // Both values are one step outside the range of 1 to 16. They are logged but stored as given,
    // as the getters below show.
    GLTextureSettings::SetAnisoLimits(0, 17);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
    EXPECT_EQ(0, GetUserMinAniso());
    EXPECT_EQ(17, GetUserMaxAniso());
    // The limits are shared by all textures, so the full range is restored for the tests that
    // follow.
    GLTextureSettings::SetAnisoLimits(1, 16);
}

TEST(Texture2DExtract, CompressedPixelsAreDecodedAndScaled)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatETC_RGB4));
    // A 4x4 ETC image is a single block, so these 8 bytes are all of its data.
    std::memcpy(texture->GetRawImageData(), kEtcBlock, 8);
    Image image(4, 4, kTexFormatRGBA32);
    ASSERT_TRUE(texture->ExtractImage(image));
    EXPECT_EQ(0, std::memcmp(image.GetImageData(), "\x8A\x46\x24\xFF", 4));
    // Offset 12 is the fourth pixel of the row, x = 3, which lies in the right half of the block.
    // ETC1 stores no alpha, so it reads as 0xFF.
    EXPECT_EQ(0, std::memcmp(image.GetImageData() + 3 * 4, "\x24\x46\x8A\xFF", 4));

    ScopedLogCapture log;
    ColorRGBAf color;
    // GetPixels does not go through the decoder that ExtractImage uses, so the same ETC texture
    // that was just extracted is refused here.
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, &color));
    EXPECT_TRUE(log.HasError("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or DXT"));
}

TEST(Texture2DExtract, FormatsWithoutADecoderAreRefused)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatPVRTC_RGB4));
    Image image(8, 8, kTexFormatRGBA32);
    ScopedLogCapture log;
    EXPECT_FALSE(texture->ExtractImage(image));
    // The number in the message is the value of the format constant passed to InitTexture.
    EXPECT_TRUE(log.HasError("Texture format 32 cannot be decoded"));
}

TEST(Texture2DPixels, ReadsCheckTheMipLevelAndTheData)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, Texture2D::kMipMapFlag));
    // The 2x2 level takes 16 bytes and the 1x1 level 4, so the whole chain is 20 bytes. Byte 16 is
    // then the red of the smaller level.
    std::memset(texture->GetRawImageData(), 0, 20);
    texture->GetRawImageData()[16] = 255;
    ColorRGBAf color;
    // The fifth argument is the mip level. Reading 1.0 proves that the level's offset was applied,
    // as the whole first level is zero.
    ASSERT_TRUE(texture->GetPixels(0, 0, 1, 1, 1, &color));
    EXPECT_EQ(1.0f, color.r);
    ScopedLogCapture log;
    // A 2x2 texture has levels 0 and 1, so 2 is the first invalid one.
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 2, &color));
    EXPECT_TRUE(log.HasError("Invalid mip level"));
    // An empty rectangle succeeds without reading anything, although its height of 5 is more than
    // the texture has. GetImagePixelBlock itself reports a zero width as an error.
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 5, 0, &color));
}

TEST(CubemapInit, FacesMustBeSquarePowersOfTwo)
{
    TexturePtr<Cubemap> cube(MakeTexture<Cubemap>());
    ASSERT_TRUE(cube->InitTexture(64, 64, kTexFormatRGBA32));
    // The size is that of one face, 64 * 64 * 4 = 16384, and not of all six.
    EXPECT_EQ(16384, cube->GetCompleteImageSize());
    EXPECT_EQ(6, cube->GetImageCount());
    EXPECT_EQ(kTexDimCUBE, cube->GetDimension());
    struct Case
    {
        int width, height;
        const char* error;
    } cases[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(cube->InitTexture(c.width, c.height, kTexFormatRGBA32));
        EXPECT_TRUE(log.HasError(c.error));
    }
    // Both refused calls must leave the earlier 64x64 faces in place.
    EXPECT_EQ(64, cube->GetDataWidth());
}

// ---- Serialized textures ----------------------------------------------------------------------

namespace
{
std::vector<uint8_t> WriteTexture(Texture2D& texture)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(texture, bytes);
    return bytes;
}
}  // namespace

TEST(Texture2DRead, AConsistentBodyReadsBackItsPixels)
{
    TexturePtr<Texture2D> written(MakeTexture<Texture2D>());
    ASSERT_TRUE(written->InitTexture(2, 2, kTexFormatRGBA32));
    // The bytes run from 0 to 150 in steps of 10, so each is different and a shifted or swapped
    // read would show.
    for (int i = 0; i < 16; ++i)
        written->GetRawImageData()[i] = uint8_t(i * 10);
    // This texture is not given a size, so what is checked below can come just from the bytes
    // read.
    TexturePtr<Texture2D> read(MakeTexture<Texture2D>());
    ASSERT_TRUE(ReadObjectFromVector(*read, WriteTexture(*written)));
    EXPECT_EQ(2, read->GetDataWidth());
    EXPECT_EQ(0, std::memcmp(written->GetRawImageData(), read->GetRawImageData(), 16));
}

TEST(Texture2DRead, BodiesThatDisagreeWithTheirSizesAreRefused)
{
    TexturePtr<Texture2D> written(MakeTexture<Texture2D>());
    ASSERT_TRUE(written->InitTexture(2, 2, kTexFormatRGBA32));
    const std::vector<uint8_t> good = WriteTexture(*written);
    // Field offsets after the name (4-byte count, empty): width 4, height 8, image size 12,
    // format 16, flags 20, image count 24, dimension 28, settings 32..47, lightmap 48, bytes 52.
    struct Case
    {
        const char* label;
        size_t offset;
        int32_t value;
    } cases[] = {{"shortByteCount", 52, 15},   {"longImageSize", 12, 17},     {"widthOutOfRange", 4, 10001},
                 {"negativeHeight", 8, -2},     {"invalidFormat", 16, 13},     {"twoImages", 24, 2},
                 {"badDimension", 28, 9},        {"hugeImageCount", 24, 0x40000000}};
    // Each case damages one field of a valid body. The pixels take 2 * 2 * 4 = 16 bytes, so 15 and
    // 17 each miss by one. The huge image count times 16 is 2^34, which wraps to 0 in 32 bits, so
    // a size check must not rely on such a product.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[c.offset], &c.value, 4);
        TexturePtr<Texture2D> read(MakeTexture<Texture2D>());
        ScopedLogCapture log;
        // The result is not checked. A refusal shows in the object, left with no pixels and zero
        // width, and in exactly one log message.
        ReadObjectFromVector(*read, bytes);
        EXPECT_EQ(nullptr, read->GetRawImageData()) << c.label;
        EXPECT_EQ(0, read->GetDataWidth()) << c.label;
        EXPECT_EQ(1u, log.CountContaining("is refused")) << c.label;
        EXPECT_TRUE(log.Contains("MemoryStream")) << c.label;
        // Awake may still be called on a refused texture, and with no pixels it must not count as
        // uploaded.
        read->Awake(1);
        EXPECT_FALSE(read->IsUploaded()) << c.label;
    }
}

TEST(Texture2DRead, CubemapsNeedSixSquareFaces)
{
    TexturePtr<Cubemap> written(MakeTexture<Cubemap>());
    ASSERT_TRUE(written->InitTexture(2, 2, kTexFormatAlpha8));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*written, bytes);
    TexturePtr<Cubemap> read(MakeTexture<Cubemap>());
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    EXPECT_EQ(6, read->GetImageCount());

    TexturePtr<Texture2D> flat(MakeTexture<Texture2D>());
    // The size is one that a cube map accepts, 2x2, so the refusal comes from the body holding a
    // flat texture's single image and not from its sides.
    ASSERT_TRUE(flat->InitTexture(2, 2, kTexFormatAlpha8));
    TexturePtr<Cubemap> wrong(MakeTexture<Cubemap>());
    ScopedLogCapture log;
    ReadObjectFromVector(*wrong, WriteTexture(*flat));
    EXPECT_EQ(nullptr, wrong->GetRawImageData());
    EXPECT_TRUE(log.Contains("a cube map needs six square power-of-two faces"));
}

TEST(Texture2DQueue, ADestroyedTextureLeavesTheUploadQueue)
{
    // A raw pointer is held because the test itself destroys the texture halfway through.
    Texture2D* texture = MakeTexture<Texture2D>();
    // Other tests may have left uploads waiting, so the counts are compared with this starting
    // value rather than with 0.
    const int before = GetPendingTextureUploadCount();
    texture->ThreadAwake();
    EXPECT_EQ(before + 1, GetPendingTextureUploadCount());
    Object::DestroyAndDelete(texture);
    EXPECT_EQ(before, GetPendingTextureUploadCount());
    // The queue must hold no pointer to the destroyed texture by now, or this call would use freed
    // memory. It empties the queue, whatever was waiting before.
    UploadPendingTextures();
    EXPECT_EQ(0, GetPendingTextureUploadCount());
}

// ---- On a device ------------------------------------------------------------------------------

class TextureDeviceTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_Gfx.reset(new HeadlessGfx(GetParam(), GetParam() == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES context";
    }
    // Textures held by a test body are destroyed before this runs, so they can still release their
    // device textures.
    void TearDown() override { m_Gfx.reset(); }
    std::unique_ptr<HeadlessGfx> m_Gfx;
};

TEST_P(TextureDeviceTest, NonPowerOfTwoTexturesGetAScaledAndAPaddedDeviceTexture)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGB24));
    std::memset(texture->GetRawImageData(), 200, 100 * 60 * 3);
    texture->UploadTexture(false);
    // The sides go up to powers of two, 100 to 128 and 60 to 64. The texel size follows these
    // device sides and not the 100x60 of the data.
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_EQ(64, texture->GetGLHeight());
    EXPECT_FLOAT_EQ(1.0f / 128, texture->GetTexelSizeX());
    EXPECT_FLOAT_EQ(1.0f / 64, texture->GetTexelSizeY());
    EXPECT_TRUE(texture->HasUnscaledCopy());
    // The scaled and the padded version are separate device textures, each with its own ID.
    EXPECT_NE(texture->GetTextureID(), texture->GetUnscaledTextureID());
    EXPECT_TRUE(m_Gfx->Device().IsTexture(texture->GetTextureID()));
    EXPECT_TRUE(m_Gfx->Device().IsTexture(texture->GetUnscaledTextureID()));

    TexturePtr<Texture2D> square(MakeTexture<Texture2D>());
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGB24));
    square->UploadTexture(false);
    EXPECT_FALSE(square->HasUnscaledCopy());
    // A 64x64 texture needs no second copy, so both getters give the same ID.
    EXPECT_EQ(square->GetTextureID(), square->GetUnscaledTextureID());
}

TEST_P(TextureDeviceTest, UnreadableTexturesFreeTheirPixelsAfterUpload)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    // The flag has to be set before the upload, because the upload is what frees the pixels of an
    // unreadable texture.
    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    EXPECT_EQ(0, texture->GetCompleteImageSize());
    ScopedLogCapture log;
    ColorRGBAf color;
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, &color));
    EXPECT_TRUE(log.Contains("is not readable, the texture memory can not be accessed from scripts."));
}

TEST_P(TextureDeviceTest, ReloadingRecreatesEveryDeviceTextureFromItsPixels)
{
    TexturePtr<Texture2D> texture(MakeTexture<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag));
    texture->UploadTexture(false);
    const TextureID id = texture->GetTextureID();
    // Deleting the device texture directly leaves the texture object unaware of it, so just a real
    // reload can bring the ID back.
    m_Gfx->Device().DeleteTexture(id);
    EXPECT_FALSE(m_Gfx->Device().IsTexture(id));
    ReleaseGraphicsResources(kReleaseTextures);
    // The new device texture must reuse the old ID, so that code holding the ID stays valid.
    EXPECT_TRUE(m_Gfx->Device().IsTexture(id));
    EXPECT_TRUE(texture->IsUploaded());

    // A new master texture limit uploads every texture again.
    m_Gfx->Device().DeleteTexture(id);
    Texture::SetMasterTextureLimit(1);
    EXPECT_TRUE(m_Gfx->Device().IsTexture(id));
    // The limit is static, so it goes back to 0 for later tests.
    Texture::SetMasterTextureLimit(0);
}

// The name function makes the suffix GLES1 or GLES2, in place of the default index 0 or 1.
INSTANTIATE_TEST_SUITE_P(Devices, TextureDeviceTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "GLES" + std::to_string(info.param); });
