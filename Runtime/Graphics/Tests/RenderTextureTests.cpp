// Render textures and the temporary pool: awake sanitising, lazy creation on both GL devices with
// the size limit and refusals, the active target, and the pool's reuse and expiry by frame.

#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LogCapture.h"

DECLARE_REGISTER_CLASS(Texture);

namespace
{
void RegisterOnce()
{
    // The class registry is shared by the whole process, so the static flag makes a second call
    // from another test or fixture return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Another test file in the same program may have set the limit already, so it is set here just
    // when it is still 0.
    if (Object::GetMaxClassID() == 0)
        Object::SetMaxClassID(200);
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    Object::InitializeClassRegistry();
}

struct Deleter
{
    // Objects made by Object::Produce go back through DestroyAndDelete, so a plain delete must not
    // be used on them.
    void operator()(Object* object) const { Object::DestroyAndDelete(object); }
};
typedef std::unique_ptr<RenderTexture, Deleter> RenderTexturePtr;

// Returns the texture before Awake, so a test sees the raw sizes first and chooses when they are
// sanitised. The setters must run here, while the texture is not created, because a created one
// refuses them.
RenderTexturePtr MakeRenderTexture(int width, int height, bool pot = false, bool cube = false)
{
    RegisterOnce();
    RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic()));
    rt->Reset();
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetIsPowerOfTwo(pot);
    rt->SetCubemap(cube);
    return RenderTexturePtr(rt);
}
}  // namespace

TEST(RenderTextureAwake, SidesAreSanitisedAsTheFlagsAsk)
{
    struct Case
    {
        int width, height;
        bool pot, cube;
        int wantWidth, wantHeight;
    } cases[] = {
        {100, 90, true, false, 128, 64},   // 100 - 64 is not below 128 - 100; 90 is nearer 64
        {96, 96, true, false, 128, 128},   // a tie rounds up
        {256, 128, true, true, 256, 256},  // cube maps are square
        {0, -5, false, false, 1, 1},
        {INT_MAX, INT_MAX - 1, true, false, 1 << 30, 1 << 30},  // no overflow near 2^31
        {100, 90, false, false, 100, 90},
    };
    for (const Case& c : cases)
    {
        RenderTexturePtr rt = MakeRenderTexture(c.width, c.height, c.pot, c.cube);
        rt->Awake(0);
        EXPECT_EQ(c.wantWidth, rt->GetWidth()) << c.width;
        EXPECT_EQ(c.wantHeight, rt->GetHeight()) << c.height;
        // The texel size follows the sanitised width: a request of 100 that becomes 128 must give
        // 1/128, not 1/100.
        EXPECT_FLOAT_EQ(1.0f / float(c.wantWidth), rt->GetTexelSizeX());
    }
}

TEST(RenderTextureAwake, WrapRepeatBecomesClampUnlessPowerOfTwo)
{
    // The size is 64x64 in both passes, itself a power of two, so the flag and not the size
    // decides whether repeat survives.
    for (bool pot : {false, true})
    {
        RenderTexturePtr rt = MakeRenderTexture(64, 64, pot);
        rt->GetSettings().m_WrapMode = kTexWrapRepeat;
        rt->Awake(0);
        EXPECT_EQ(pot ? kTexWrapRepeat : kTexWrapClamp, rt->GetSettings().m_WrapMode) << pot;
    }
}

class RenderTextureDevice : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The parameter picks the device: 1 makes the GLES one, any other value the GLES20 one.
        m_Gfx.reset(new HeadlessGfx(GetParam(), GetParam() == 1 ? CreateGfxDeviceGLES : CreateGfxDeviceGLES20));
        if (!m_Gfx->IsValid())
            GTEST_SKIP() << "no OpenGL ES context";
    }
    void TearDown() override
    {
        // The active target is static and outlives a test, so it is cleared while the device still
        // exists. TearDown also runs after a skipped SetUp, hence the check for a valid device.
        if (m_Gfx && m_Gfx->IsValid())
            RenderTexture::SetActive(nullptr);
        m_Gfx.reset();
    }
    std::unique_ptr<HeadlessGfx> m_Gfx;
};

TEST_P(RenderTextureDevice, DrawingGoesToTheActiveTextureAndTheBackBufferAfterwards)
{
    RenderTexturePtr rt = MakeRenderTexture(32, 16);
    rt->Awake(0);
    // Awake alone makes no device surface. SetActive creates it on first use, which the next two
    // lines check.
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(RenderTexture::SetActive(rt.get()));
    ASSERT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt.get(), RenderTexture::GetActive());
    int viewport[4];
    m_Gfx->Device().GetViewport(viewport);
    EXPECT_EQ(32, viewport[2]);
    EXPECT_EQ(16, viewport[3]);

    const float green[4] = {0, 1, 0, 1};
    m_Gfx->Device().Clear(kGfxClearColor | kGfxClearDepth, green, 1.0f, 0);
    // Pixel (31, 15) is the far corner of the 32x16 target, so the clear must have covered the
    // full size.
    EXPECT_TRUE(PixelNear(MakePixel(0, 1, 0, 1), m_Gfx->ReadPixel(31, 15), 1)) << m_Gfx->ReadPixel(31, 15);

    // Binding it again changes nothing, not even the viewport.
    m_Gfx->Device().SetViewport(1, 2, 3, 4);
    // The result tells whether the target changed, so a repeated bind gives false. A real bind
    // would have put the viewport width back to 32 instead of leaving 3.
    EXPECT_FALSE(RenderTexture::SetActive(rt.get()));
    m_Gfx->Device().GetViewport(viewport);
    EXPECT_EQ(3, viewport[2]);

    EXPECT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    const float red[4] = {1, 0, 0, 1};
    m_Gfx->Device().Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    EXPECT_TRUE(PixelNear(MakePixel(1, 0, 0, 1), m_Gfx->ReadPixel(0, 0), 8)) << m_Gfx->ReadPixel(0, 0);
    EXPECT_TRUE(RenderTexture::SetActive(rt.get()));
    // The red clear went to the back buffer, so the texture must still hold its green after being
    // bound again.
    EXPECT_TRUE(PixelNear(MakePixel(0, 1, 0, 1), m_Gfx->ReadPixel(0, 0), 1)) << m_Gfx->ReadPixel(0, 0);
}

TEST_P(RenderTextureDevice, PowerOfTwoSizesHalveToTheDeviceLimitOthersAreRefused)
{
    // Lowering the global limit after the device is up makes the sizes below too large whatever
    // the driver could really do.
    gGraphicsCaps.maxRenderTextureSize = 64;
    RenderTexturePtr pot = MakeRenderTexture(256, 128, true);
    pot->Awake(0);
    // Both sides halve together until they fit: 256x128, 128x64, 64x32. Clamping each side by
    // itself would give 64x64 and lose the shape.
    EXPECT_TRUE(pot->Create());
    EXPECT_EQ(64, pot->GetWidth());
    EXPECT_EQ(32, pot->GetHeight());

    ScopedLogCapture log;
    RenderTexturePtr npot = MakeRenderTexture(200, 10);
    npot->Awake(0);
    // The width of 200 is over the limit of 64 and the texture is not flagged as power of two, so
    // it is refused rather than shrunk.
    EXPECT_FALSE(npot->Create());
    EXPECT_TRUE(log.HasError("RenderTexture.Create failed: requested size is too large."));
    EXPECT_FALSE(npot->IsCreated());
    // An uncreatable texture leaves the back buffer as the target.
    RenderTexture::SetActive(npot.get());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
}

TEST_P(RenderTextureDevice, CreatedTexturesRefuseChangesAndReleasingTheActiveOneIsReported)
{
    RenderTexturePtr rt = MakeRenderTexture(16, 16);
    rt->Awake(0);
    ASSERT_TRUE(rt->Create());
    ScopedLogCapture log;
    // Each of the four setters must leave its value alone and log its own message. The colour and
    // depth formats checked below were not set by the helper, so they are the defaults.
    rt->SetWidth(32);
    rt->SetColorFormat(kRTFormatRGB565);
    rt->SetDepthFormat(0);
    rt->SetCubemap(true);
    EXPECT_EQ(16, rt->GetWidth());
    EXPECT_EQ(kRTFormatARGB32, rt->GetColorFormat());
    EXPECT_EQ(int(kDepthFormat24), rt->GetDepthFormat());
    EXPECT_FALSE(rt->IsCubemap());
    for (const char* message : {"Resizing of render texture that is loaded not supported!",
                                "Changing format of render texture that is loaded not supported!",
                                "Setting depth of render texture that is loaded not supported!",
                                "Setting cubemap mode of render texture that is loaded not supported!"})
        EXPECT_TRUE(log.HasError(message)) << message;

    RenderTexture::SetActive(rt.get());
    // Releasing the active texture logs an error but still goes through: the target falls back to
    // null and the surface is gone.
    rt->Release();
    EXPECT_TRUE(log.HasError("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(rt->IsCreated());
    // Once released, the texture accepts a new size again, so the refusal depends on the created
    // state and is not permanent.
    rt->SetWidth(32);
    EXPECT_EQ(32, rt->GetWidth());

    // A device reset releases every render texture.
    ASSERT_TRUE(rt->Create());
    // The call is given no texture, so it has to find the created one by itself.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(rt->IsCreated());
}

INSTANTIATE_TEST_SUITE_P(BothDevices, RenderTextureDevice, ::testing::Values(1, 2));

namespace
{
// Each test starts with a new pool, because the expected names and frame numbers count from the
// pool's beginning. No graphics device is set up here.
class TempPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterOnce();
        RenderBufferManager::StaticDestroy();
    }
    void TearDown() override
    {
        // Cleanup has to come first, as it works on the pool that the next line destroys.
        GetRenderBufferManager().Cleanup();
        RenderBufferManager::StaticDestroy();
    }
    RenderBufferManager& Pool() { return GetRenderBufferManager(); }
    // The flags are in a different order here: this helper takes pot before cube, while
    // GetTempBuffer takes cube before pot. Depth is fixed at 0 and the format at ARGB32.
    RenderTexture* Get(int width, int height, bool pot = false, bool cube = false)
    {
        return Pool().GetTempBuffer(width, height, 0, kRTFormatARGB32, cube, pot);
    }
};
}  // namespace

TEST_F(TempPool, NewTexturesAreNamedInOrderAndReturnedOnesAreReusedWithResetSettings)
{
    RenderTexture* first = Get(64, 32);
    RenderTexture* second = Get(64, 32);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_STREQ("TempBuffer 2", second->GetName());
    EXPECT_NE(first, second);

    // Both values differ from what the pool hands out, so the checks at the end prove that reuse
    // resets them.
    first->GetSettings().m_FilterMode = kTexFilterNearest;
    first->GetSettings().m_WrapMode = kTexWrapRepeat;
    Pool().ReleaseTempBuffer(first);
    // One collection is well short of the sixteen that destroy a returned texture, so it must
    // still be free for reuse.
    Pool().GarbageCollect();
    EXPECT_NE(first, Get(64, 16));  // another size makes a third texture
    RenderTexture* again = Get(64, 32);
    EXPECT_EQ(first, again);
    EXPECT_EQ(kTexFilterBilinear, again->GetSettings().m_FilterMode);
    EXPECT_EQ(kTexWrapClamp, again->GetSettings().m_WrapMode);
}

TEST_F(TempPool, RequestsMatchTheDescriptionTheTextureWokeWith)
{
    // Sizes a texture's awake rounds to powers of two still find it again,
    // so a frame loop asking for them does not make a texture every frame.
    struct Case
    {
        int width, height;
        bool pot;
    } cases[] = {{100, 90, true}, {128, 50, true}};
    for (const Case& c : cases)
    {
        // 100x90 wakes as 128x64, and so does 128x50, since 50 is 14 from 64 but 18 from 32. The
        // first case ends with its texture handed out again, so the second case cannot borrow it.
        RenderTexture* rt = Pool().GetTempBuffer(c.width, c.height, 0, kRTFormatARGB32, false, c.pot);
        ASSERT_NE(nullptr, rt);
        Pool().ReleaseTempBuffer(rt);
        // The request has to be rounded as Awake does before it is compared. Matching 100x90
        // directly against the stored 128x64 would miss and make a new texture.
        EXPECT_EQ(rt, Pool().GetTempBuffer(c.width, c.height, 0, kRTFormatARGB32, false, c.pot)) << c.width;
    }
}

TEST_F(TempPool, AReturnedTextureLivesFifteenCollectionsAndIsDestroyedAtTheSixteenth)
{
    RenderTexture* rt = Get(8, 8);
    // The ID is kept because the pointer cannot be used once the pool has destroyed the texture,
    // whereas resolving the ID then gives null.
    const int id = rt->GetInstanceID();
    while (Pool().GetCurrentFrame() < 10)
        Pool().GarbageCollect();
    Pool().ReleaseTempBuffer(rt);
    // Returned at frame 10, the texture is 15 frames old at frame 25 and stays. The next
    // collection makes it 26 - 10 = 16 and destroys it.
    while (Pool().GetCurrentFrame() < 25)
        Pool().GarbageCollect();
    EXPECT_NE(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    EXPECT_EQ(1u, Pool().GetFreeCount());
    Pool().GarbageCollect();
    EXPECT_EQ(26, Pool().GetCurrentFrame());
    EXPECT_EQ(nullptr, PPtr<RenderTexture>::FromInstanceID(id).Resolve());
    EXPECT_EQ(0u, Pool().GetFreeCount());
}

TEST_F(TempPool, BadRequestsAndForeignReleases)
{
    // A cube map side must be a power of two: 100 is refused and 128 accepted.
    EXPECT_EQ(nullptr, Get(100, 100, false, true));
    EXPECT_NE(nullptr, Get(128, 128, false, true));
    EXPECT_EQ(nullptr, Get(-1, 128, false, true));
    EXPECT_EQ(nullptr, Get(-1, -1));  // no camera is rendering

    RenderTexture* rt = Get(4, 4);
    ScopedLogCapture log;
    Pool().ReleaseTempBuffer(rt);
    EXPECT_EQ(0u, log.Count());
    // After the first release the texture is no longer handed out, so a second one is reported
    // like a foreign texture. The free count must stay at 1, because a duplicate entry could give
    // one texture to two callers.
    Pool().ReleaseTempBuffer(rt);
    EXPECT_TRUE(log.HasError("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(1u, Pool().GetFreeCount());
    // Nothing is checked afterwards; the test asks just that a null release returns.
    Pool().ReleaseTempBuffer(nullptr);
}
