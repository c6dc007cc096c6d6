// Image filters of a camera: their run order, the temporary textures they ping-pong between, the
// blit that draws them, and what reaches the back buffer or the camera's render texture; and the
// grab pass, which copies the frame for the passes after it. On both GL devices.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "External/shaderform/Library/Pass.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// A filter of the test: its order, and every (source, destination) it was called with.
struct RecordingFilter
{
    // Filters left at 0 run in the order they were added, since equal orders keep that sequence.
    int order = 0;
    Material* material = nullptr;  // every pass drawn from source to destination
    std::vector<std::pair<Object*, Object*>> calls;
};

// The render callback of every entry made by EntryOf. It notes the call and then really draws, so
// a chain of these filters carries the picture to its end and both the calls and the pixels can be
// checked.
void RecordRender(Object* object, Object* source, Object* destination)
{
    // The object is not an engine Object at all: EntryOf stored the address of a RecordingFilter
    // in that pointer, and the cast takes it back. Nothing may be read through the Object pointer
    // itself.
    RecordingFilter* filter = reinterpret_cast<RecordingFilter*>(object);
    filter->calls.push_back(std::make_pair(source, destination));
    Texture* from = static_cast<Texture*>(source);
    RenderTexture* to = static_cast<RenderTexture*>(destination);
    // Pass -1 draws all passes of the material, so a filter needs its material before the camera
    // renders. The order tests never render and can leave it null.
    ImageFilters::Blit(from, to, filter->material, -1);
}

int RecordOrder(Object* object)
{
    return reinterpret_cast<RecordingFilter*>(object)->order;
}

// The entry holds the bare address of the filter, so the filter must neither move nor die while a
// list has the entry. Two entries made from one filter compare equal, because object and both
// functions match.
ImageFilter EntryOf(RecordingFilter& filter)
{
    ImageFilter entry;
    entry.object = reinterpret_cast<Object*>(&filter);
    entry.render = &RecordRender;
    entry.order = &RecordOrder;
    return entry;
}

// Alpha is set to 0 on both sides so that only red, green and blue are compared, each within the
// tolerance.
bool SameColour(const RGBA8Pixel& a, const RGBA8Pixel& b, int tolerance = 3)
{
    return PixelNear(RGBA8Pixel{a.r, a.g, a.b, 0}, RGBA8Pixel{b.r, b.g, b.b, 0}, tolerance);
}

}  // namespace

TEST(ImageFilterOrder, EqualOrdersRunAsAddedAfterLowerOnes)
{
    struct Case
    {
        std::vector<int> orders;  // added in this order; filter i is named by i
        // The digits name filters in run order. For orders 1, -1, 0, 1, -1 the two at -1 are
        // filters 1 and 4, then comes filter 2 at 0, then filters 0 and 3 at 1: "14203".
        std::string runs;
    } cases[] = {
        {{0, 0, -1}, "201"},
        {{1, -1, 0, 1, -1}, "14203"},
        {{3, 2, 1}, "210"},
        {{}, ""},
    };
    for (const Case& c : cases)
    {
        // Sized once and never grown: the list keeps addresses into this vector, and a
        // reallocation would leave them dangling.
        std::vector<RecordingFilter> filters(c.orders.size());
        ImageFilters list;
        for (size_t i = 0; i < filters.size(); ++i)
        {
            filters[i].order = c.orders[i];
            list.AddImageFilter(EntryOf(filters[i]));
        }
        // The distance of an entry's object from the start of the vector is the filter's index. It
        // is written as one digit, so a case can have at most ten filters.
        std::string runs;
        for (const ImageFilter& entry : list.GetFilters())
            runs += char('0' + (reinterpret_cast<RecordingFilter*>(entry.object) - filters.data()));
        EXPECT_EQ(c.runs, runs);
    }
}

TEST(ImageFilterOrder, RemovingAFilterErasesEveryEqualEntryOnly)
{
    RecordingFilter a, b;
    ImageFilters list;
    list.AddImageFilter(EntryOf(a));
    list.AddImageFilter(EntryOf(b));
    list.AddImageFilter(EntryOf(a));
    ImageFilter otherFunction = EntryOf(a);
    // This returns 0, just as RecordOrder does for a, so only the function's address differs and
    // not the order it gives.
    otherFunction.order = [](Object*) { return 0; };
    list.RemoveImageFilter(otherFunction);  // same object, another order function: a different filter
    EXPECT_EQ(3, list.GetFilterCount());
    // The first and third entries both go with this one call, and b is left.
    list.RemoveImageFilter(EntryOf(a));
    ASSERT_EQ(1, list.GetFilterCount());
    EXPECT_TRUE(list.GetFilters()[0] == EntryOf(b));
}

namespace
{
// ZTest Always and Cull Off let the blit's geometry draw whatever the depth buffer holds and
// whichever way it is wound. The texel is passed on unchanged.
const char* const kCopyShader =
    "Shader \"Test/Copy\" { Properties { _MainTex (\"Texture\", Any) = \"white\" { } } SubShader { Pass { ZTest Always Cull Off ZWrite Off "
    "SetTexture [_MainTex] { combine texture } } } }";
// Each channel becomes one minus the texel, so 0.2 comes out as 0.8 and a filter that ran twice
// would give the source back.
const char* const kInvertShader =
    "Shader \"Test/Invert\" { Properties { _MainTex (\"Texture\", Any) = \"white\" { } } SubShader { Pass { ZTest Always Cull Off ZWrite Off "
    "SetTexture [_MainTex] { combine one - texture } } } }";
// The source times red, then times green added over it.
const char* const kTwoPassShader =
    "Shader \"Test/RedThenGreen\" { Properties { _MainTex (\"Texture\", Any) = \"white\" { } } SubShader { "
    "Pass { ZTest Always Cull Off ZWrite Off SetTexture [_MainTex] { constantColor (1,0,0,1) combine texture * constant } } "
    "Pass { ZTest Always Cull Off ZWrite Off Blend One One "
    "SetTexture [_MainTex] { constantColor (0,1,0,1) combine texture * constant } } } }";

class ImageFilterDevice : public DeviceCameraTest
{
protected:
    // The size is set after Reset and before Awake, so the texture wakes with the size asked for.
    // The texture is listed in m_Assets, and the tests do not delete it themselves.
    RenderTexture* MakeRenderTexture(int width, int height)
    {
        RenderTexture* rt = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic()));
        m_Assets.push_back(rt);
        rt->Reset();
        rt->SetWidth(width);
        rt->SetHeight(height);
        rt->Awake(0);
        return rt;
    }

    // A full-screen camera clearing to the colour, with nothing else in view.
    Camera& MakeClearingCamera(const ColorRGBAf& colour, std::uint32_t clearFlags = Camera::kSolidColor)
    {
        Camera& camera = MakeCamera();
        camera.SetClearFlags(clearFlags);
        camera.SetBackgroundColor(colour);
        // With an empty mask no renderer is drawn, so the filters get only the clear colour or, if
        // the flags keep it, what was in the buffer before.
        camera.SetCullingMask(0);
        return camera;
    }
};
}  // namespace

TEST_P(ImageFilterDevice, AnInvertingFilterInvertsTheFrameFromAScreenSizedTemporary)
{
    Camera& camera = MakeClearingCamera(ColorRGBAf(0.2f, 0.4f, 0.8f, 1.0f));
    RecordingFilter invert;
    invert.material = MakeMaterial(kInvertShader);
    camera.AddImageFilter(EntryOf(invert));
    camera.Render();

    ASSERT_EQ(1u, invert.calls.size());
    // The dynamic cast checks that the source really is a render texture; RecordRender casts
    // without checking.
    RenderTexture* source = dynamic_cast<RenderTexture*>(invert.calls[0].first);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(480, source->GetWidth());
    EXPECT_EQ(320, source->GetHeight());
    EXPECT_EQ(nullptr, invert.calls[0].second);  // the last filter writes the back buffer
    // Two opposite corners and the centre, so that a blit covering only part of the screen would
    // show. The background (0.2, 0.4, 0.8) inverts to (0.8, 0.6, 0.2).
    for (const int* p : {(const int[]){0, 0}, (const int[]){240, 160}, (const int[]){479, 319}})
        EXPECT_TRUE(SameColour(MakePixel(0.8f, 0.6f, 0.2f, 1), BackBufferPixel(p[0], p[1])))
            << BackBufferPixel(p[0], p[1]);
    // The temporary went back to the pool; one texture was enough.
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(1u, GetRenderBufferManager().GetFreeCount());
}

// With temporaries A and B the chain is A to B, B to A, A to B, and B to the target. However many
// filters there are, two textures are enough, because each filter is finished with its source when
// the next one writes.
TEST_P(ImageFilterDevice, FourFiltersPingPongBetweenTwoTemporariesAndTheLastWritesTheTarget)
{
    RenderTexture* target = MakeRenderTexture(64, 32);
    Camera& camera = MakeClearingCamera(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    camera.SetTargetTexture(PPtr<Object>(target));
    std::vector<RecordingFilter> filters(4);
    Material* copy = MakeMaterial(kCopyShader);
    for (size_t i = 0; i < filters.size(); ++i)
    {
        filters[i].material = copy;
        camera.AddImageFilter(EntryOf(filters[i]));
    }
    const float red[4] = {1, 0, 0, 1};
    // A null active texture selects the back buffer. It is filled with red, which neither the
    // camera nor the copies produce, so a stray draw into it would be seen.
    RenderTexture::SetActive(nullptr);
    m_Gfx->Device().Clear(kGfxClearColor, red, 1.0f, 0);
    camera.Render();

    std::set<Object*> temporaries;
    Object* previous = nullptr;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        ASSERT_EQ(1u, filters[i].calls.size()) << i;
        const std::pair<Object*, Object*>& call = filters[i].calls[0];
        ASSERT_NE(nullptr, call.first) << i;
        if (i > 0)
        {
            EXPECT_EQ(previous, call.first) << i;  // each reads what the one before wrote
        // The sources of filters 1 to 3 are collected here, in turn B, A and B, which already
        // names both temporaries.
        temporaries.insert(call.first);
        }
        previous = call.second;
    }
    // After the loop this is the destination of the last filter.
    EXPECT_EQ(static_cast<Object*>(target), previous);
    EXPECT_EQ(2u, temporaries.size());
    EXPECT_EQ(0u, temporaries.count(target));
    // Both textures are back in the pool, and exactly two there means that no third was made along
    // the way.
    EXPECT_EQ(2u, GetRenderBufferManager().GetFreeCount());
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());

    // The copies kept the camera's image; the back buffer was never drawn.
    RenderTexture::SetActive(target);
    // The far corner of the 64 x 32 target, read while the target is active.
    EXPECT_TRUE(SameColour(MakePixel(0, 1, 0, 1), m_Gfx->ReadPixel(63, 31))) << m_Gfx->ReadPixel(63, 31);
    EXPECT_TRUE(SameColour(MakePixel(1, 0, 0, 1), BackBufferPixel(10, 10))) << BackBufferPixel(10, 10);
}

// A camera over the top right quarter of its render texture draws the whole of its quarter-sized
// temporary, and the filter's blit into the texture stays inside that quarter.
TEST_P(ImageFilterDevice, AFilteredCameraOverPartOfItsTextureKeepsItsImageInItsRectangle)
{
    RenderTexture* target = MakeRenderTexture(64, 32);
    Camera& camera = MakeClearingCamera(ColorRGBAf(0, 0, 1, 1));
    camera.SetTargetTexture(PPtr<Object>(target));
    // On the 64 x 32 target this covers x from 32 to 63 and y from 16 to 31, hence the 32 x 16
    // temporary expected below.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    RecordingFilter invert;
    invert.material = MakeMaterial(kInvertShader);
    camera.AddImageFilter(EntryOf(invert));
    // Green marks what lies outside the camera's rectangle: it must survive both the camera's
    // clear and the filter's blit.
    const float green[4] = {0, 1, 0, 1};
    RenderTexture::SetActive(target);
    m_Gfx->Device().Clear(kGfxClearColor, green, 1.0f, 0);
    camera.Render();

    ASSERT_EQ(1u, invert.calls.size());
    RenderTexture* source = dynamic_cast<RenderTexture*>(invert.calls[0].first);
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(32, source->GetWidth());
    EXPECT_EQ(16, source->GetHeight());
    RenderTexture::SetActive(target);
    // Two points inside the rectangle, where blue inverts to yellow, and one in each of the other
    // three quarters, which stay green.
    const struct
    {
        int x, y;
        RGBA8Pixel expected;
    } pixels[] = {{33, 17, MakePixel(1, 1, 0, 1)}, {63, 31, MakePixel(1, 1, 0, 1)}, {10, 5, MakePixel(0, 1, 0, 1)},
                  {60, 5, MakePixel(0, 1, 0, 1)}, {10, 28, MakePixel(0, 1, 0, 1)}};
    for (const auto& p : pixels)
        EXPECT_TRUE(SameColour(p.expected, m_Gfx->ReadPixel(p.x, p.y)))
            << "(" << p.x << ", " << p.y << "): " << m_Gfx->ReadPixel(p.x, p.y);
}

// A camera that clears only depth has to keep the colours already on screen, so it cannot start in
// an empty temporary. It draws over them, and the filter's source is then copied from the back
// buffer.
TEST_P(ImageFilterDevice, ADepthOnlyCameraDrawsInTheBackBufferAndItsFiltersWorkOnAGrabbedCopy)
{
    Camera& camera = MakeClearingCamera(ColorRGBAf(0, 0, 0, 1), Camera::kDepthOnly);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    RecordingFilter invert;
    invert.material = MakeMaterial(kInvertShader);
    camera.AddImageFilter(EntryOf(invert));
    // Stands for a frame drawn earlier. Had the camera cleared to its black background instead,
    // the inverted half would be white and not (0.8, 0.6, 0.4).
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1};
    RenderTexture::SetActive(nullptr);
    m_Gfx->Device().Clear(kGfxClearColor | kGfxClearDepth, colour, 1.0f, 0);
    EXPECT_TRUE(camera.RendersToBackBuffer());
    camera.Render();

    ASSERT_EQ(1u, invert.calls.size());
    // The camera's right half was grabbed and comes back inverted; the left half is left alone.
    EXPECT_TRUE(SameColour(MakePixel(0.8f, 0.6f, 0.4f, 1), BackBufferPixel(380, 100))) << BackBufferPixel(380, 100);
    // x = 100 lies left of the camera's rectangle, which begins at x = 240.
    EXPECT_TRUE(SameColour(MakePixel(0.2f, 0.4f, 0.6f, 1), BackBufferPixel(100, 100))) << BackBufferPixel(100, 100);
}

TEST_P(ImageFilterDevice, BlitDrawsEveryPassOrTheOneAskedAndRefusesAnyOther)
{
    Material* material = MakeMaterial(kTwoPassShader);
    // A white source makes each pass show its own constant colour: red from pass 0, green from
    // pass 1, and yellow when the second is added to the first.
    RenderTexture* white = MakeRenderTexture(4, 4);
    RenderTexture* target = MakeRenderTexture(16, 16);
    const float one[4] = {1, 1, 1, 1};
    RenderTexture::SetActive(white);
    m_Gfx->Device().Clear(kGfxClearColor, one, 1.0f, 0);
    struct Case
    {
        int pass;
        RGBA8Pixel expected;
        // A refused blit logs the error and draws nothing, so the target keeps its black.
        bool refused;
    } cases[] = {
        {-1, MakePixel(1, 1, 0, 1), false},
        {0, MakePixel(1, 0, 0, 1), false},
        {1, MakePixel(0, 1, 0, 1), false},
        {2, MakePixel(0, 0, 0, 1), true},
        {-2, MakePixel(0, 0, 0, 1), true},
    };
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases)
    {
        RenderTexture::SetActive(target);
        // Cleared for each case, because pass 1 adds to what is there and a refused blit would
        // otherwise show the colour of the case before.
        m_Gfx->Device().Clear(kGfxClearColor, black, 1.0f, 0);
        // One element of the projection stands for the matrices; the blit must leave it exactly as
        // it was.
        const float before = m_Gfx->Device().GetProjectionMatrix()[0];
        ScopedLogCapture log;
        ImageFilters::Blit(white, target, material, c.pass);
        EXPECT_EQ(c.refused, log.HasError("Invalid pass number for Graphics.Blit")) << c.pass;
        EXPECT_EQ(before, m_Gfx->Device().GetProjectionMatrix()[0]) << c.pass;  // matrices restored
        // The blit leaves its destination active, and the pixel below is read from it without
        // another SetActive.
        EXPECT_EQ(target, RenderTexture::GetActive());
        EXPECT_TRUE(SameColour(c.expected, m_Gfx->ReadPixel(8, 8))) << c.pass << ": " << m_Gfx->ReadPixel(8, 8);
    }
}

TEST_P(ImageFilterDevice, ASourceMarkedUpsideDownIsDrawnFlipped)
{
    // A 4x2 source: red bottom row, blue top row; drawn flipped, blue lands at the bottom.
    RenderTexture* source = MakeRenderTexture(4, 2);
    RenderTexture* target = MakeRenderTexture(4, 2);
    Material* copy = MakeMaterial(kCopyShader);
    RenderTexture::SetActive(source);
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    m_Gfx->Device().Clear(kGfxClearColor, red, 1.0f, 0);
    m_Gfx->Device().EnableScissor(true);
    // Limits the next clear to the row y = 1, the upper of the two. The scissor is switched off
    // again afterwards, or it would clip the blits as well.
    m_Gfx->Device().SetScissorRect(0, 1, 4, 1);
    m_Gfx->Device().Clear(kGfxClearColor, blue, 1.0f, 0);
    m_Gfx->Device().EnableScissor(false);
    for (bool flipped : {false, true})
    {
        // The sign of the vertical texel size is the mark for upside down. Its magnitude stays at
        // 1 / 2, one over the height, so the two rounds differ in the sign alone.
        source->SetTexelSize(source->GetTexelSizeX(), flipped ? -0.5f : 0.5f);
        ImageFilters::Blit(source, target, copy, -1);
        // A pixel of the bottom row: red when drawn straight, blue when the rows are swapped.
        EXPECT_TRUE(SameColour(flipped ? MakePixel(0, 0, 1, 1) : MakePixel(1, 0, 0, 1), m_Gfx->ReadPixel(1, 0)))
            << flipped << ": " << m_Gfx->ReadPixel(1, 0);
    }
}

TEST_P(ImageFilterDevice, AGrabPassHandsTheFrameBehindASurfaceToTheNextPassTheRightWayUp)
{
    // Bottom half red, top half blue; the camera keeps it and draws a triangle over the middle that
    // shows the grabbed frame inverted where it stands.
    Camera& camera = MakeClearingCamera(ColorRGBAf(0, 0, 0, 1), Camera::kDontClear);
    // The helper gave the camera an empty mask; here the triangle has to be drawn.
    camera.SetCullingMask(~0u);
    // The grab pass supplies _GrabTexture, so the shader declares no property for it and the
    // material sets none.
    Material* material = MakeMaterial(
        "Shader \"Test/Grab\" { SubShader { GrabPass { } "
        "Pass { ZTest Always Cull Off ZWrite Off SetTexture [_GrabTexture] { combine one - texture } } } }");
    Renderer& renderer = MakeTriangleRenderer("Glass", Vector3f(0, 0, 1));
    renderer.SetMaterial(material->GetInstanceID(), 0);
    const std::int32_t triangle[3] = {0, 1, 2};
    renderer.QueryComponent<MeshFilter>()->GetSharedMesh()->SetTriangles(triangle, 3, 0, false);
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    RenderTexture::SetActive(nullptr);
    m_Gfx->Device().Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    m_Gfx->Device().EnableScissor(true);
    // The upper half of the 480 x 320 screen, y from 160 to 319, takes the blue clear.
    m_Gfx->Device().SetScissorRect(0, 160, 480, 160);
    m_Gfx->Device().Clear(kGfxClearColor, blue, 1.0f, 0);
    m_Gfx->Device().EnableScissor(false);
    camera.Render();

    // Above the middle, blue inverts to yellow; below it, red inverts to cyan. A grab handed over
    // upside down would swap the two colours.
    EXPECT_TRUE(SameColour(MakePixel(1, 1, 0, 1), BackBufferPixel(240, 220))) << BackBufferPixel(240, 220);
    EXPECT_TRUE(SameColour(MakePixel(0, 1, 1, 1), BackBufferPixel(240, 100))) << BackBufferPixel(240, 100);
    EXPECT_TRUE(SameColour(MakePixel(1, 0, 0, 1), BackBufferPixel(5, 5))) << BackBufferPixel(5, 5);  // outside it
    // The grabbed texture stays taken until the next grab gives it back.
    EXPECT_EQ(1u, GetRenderBufferManager().GetTakenCount());
    // Gives the texture back by hand, as no further grab follows in this test.
    ShaderForm::ForgetGrabTexture();
    EXPECT_EQ(0u, GetRenderBufferManager().GetTakenCount());
}

// Each TEST_P above runs twice, with parameter 1 and with parameter 2.
INSTANTIATE_TEST_SUITE_P(BothDevices, ImageFilterDevice, ::testing::Values(1, 2));
