// Both OpenGL ES devices leave the depth test off for a draw that tests "less or equal" without
// writing depth while the depth buffer still holds the far value of a clear over the draw's viewport,
// and only then: the pictures stay what the test would have drawn.

#include <string>
#include <vector>

#include "Runtime/GfxDevice/Tests/BothGLDevices.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"

namespace
{
// Eye-space depths under the fixtures' orthographic projection: the larger is nearer.
const float kNear = 50.0f, kFar = -50.0f;
const float kRed[4] = {1, 0, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};

class ClearedDepth : public ::testing::TestWithParam<GLDeviceKind>
{
protected:
    ClearedDepth() : m_Gfx(GetParam().api, GetParam().factory) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Gfx.IsValid());
        ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    }

    GfxDevice& Device() { return m_Gfx.Device(); }
    GLFunctions& DeviceGL()
    {
        return DeviceGLFunctions(Device(), GetParam().api);
    }
    bool DepthTestOn() { return DeviceGL().IsEnabled(GL_DEPTH_TEST) == GL_TRUE; }

    void SetDepth(CompareFunction func, bool write)
    {
        GfxDepthStateDesc desc;
        desc.depthFunc = func;
        desc.depthWrite = write ? 1 : 0;
        Device().SetDepthState(Device().CreateDepthState(desc));
    }

    // As a camera clears: inside a scissor rectangle, here the whole surface.
    void ClearAll(float depth)
    {
        const float black[4] = {0, 0, 0, 1};
        Device().EnableScissor(true);
        Device().SetScissorRect(0, 0, m_Gfx.Width(), m_Gfx.Height());
        Device().Clear(kGfxClearColor | kGfxClearDepth, black, depth, 0);
        Device().EnableScissor(false);
    }

    RGBA8Pixel Pixel(int x, int y) { return m_Gfx.ReadPixel(x, y); }

    HeadlessGfx m_Gfx;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothDevices, ClearedDepth, ::testing::ValuesIn(kBothGLDevices), GLDeviceName);

// A layer drawn over a scene after a depth-only clear: no test, and it covers what is under it.
TEST_P(ClearedDepth, ANonWritingLessEqualDrawAfterAClearRunsWithoutTheTest)
{
    ClearAll(1.0f);
    SetDepth(kFuncLEqual, true);
    DrawImmediateQuad(Device(), kNear, kRed);
    Device().EnableScissor(false);
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearDepth, black, 1.0f, 0);
    SetDepth(kFuncLEqual, false);
    EXPECT_FALSE(DepthTestOn());
    DrawImmediateQuad(Device(), kFar, kBlue);
    EXPECT_TRUE(PixelNear(Pixel(32, 32), MakePixel(0, 0, 1, 1), 0)) << Pixel(32, 32);
}

// Where the depth buffer may hold nearer values, or the draw's fragments might fail against the
// cleared value, the test stays on and keeps the far quad hidden.
TEST_P(ClearedDepth, TheTestStaysOnWhereItCanRejectFragments)
{
    struct Case
    {
        const char* what;
        float clearDepth;
        CompareFunction func;
        bool nearQuadFirst;  // a depth-writing near quad before the far one
    };
    const Case cases[] = {
        {"depth written since the clear", 1.0f, kFuncLEqual, true},
        {"cleared nearer than the far value", 0.25f, kFuncLEqual, false},
        {"a test other than less-or-equal", 1.0f, kFuncLess, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
        ClearAll(c.clearDepth);
        if (c.nearQuadFirst)
        {
            SetDepth(c.func, true);
            DrawImmediateQuad(Device(), kNear, kRed);
        }
        SetDepth(c.func, false);
        EXPECT_TRUE(DepthTestOn());
        DrawImmediateQuad(Device(), kFar, kBlue);
        const RGBA8Pixel expected = c.nearQuadFirst ? MakePixel(1, 0, 0, 1) : MakePixel(0, 0, 0, 1);
        EXPECT_TRUE(PixelNear(Pixel(32, 32), expected, 0)) << Pixel(32, 32);
    }
}

// A clear limited by the scissor leaves the test off only for viewports inside it; a viewport moved
// outside while the state stays puts the test back on before the next draw.
TEST_P(ClearedDepth, AScissoredClearCoversOnlyViewportsInsideIt)
{
    ClearAll(1.0f);
    SetDepth(kFuncLEqual, true);
    DrawImmediateQuad(Device(), kNear, kRed);
    Device().EnableScissor(true);
    Device().SetScissorRect(0, 0, 32, 64);
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearDepth, black, 1.0f, 0);
    Device().EnableScissor(false);

    SetDepth(kFuncLEqual, false);
    EXPECT_TRUE(DepthTestOn()) << "the whole viewport reaches past the cleared half";
    Device().SetViewport(0, 0, 32, 64);
    SetDepth(kFuncDisabled, false);
    SetDepth(kFuncLEqual, false);
    EXPECT_FALSE(DepthTestOn()) << "a viewport inside the cleared half";

    Device().SetViewport(0, 0, 64, 64);
    EXPECT_TRUE(DepthTestOn()) << "the viewport moved past the cleared half";
    DrawImmediateQuad(Device(), kFar, kBlue);
    EXPECT_TRUE(PixelNear(Pixel(16, 32), MakePixel(0, 0, 1, 1), 0)) << "cleared half: " << Pixel(16, 32);
    EXPECT_TRUE(PixelNear(Pixel(48, 32), MakePixel(1, 0, 0, 1), 0)) << "uncleared half: " << Pixel(48, 32);
}

// Nothing is assumed of a depth buffer the device no longer knows: after its state is invalidated or
// another target is set, the test is on again until the next clear, even while the state stays.
TEST_P(ClearedDepth, InvalidatedStateOrAnotherTargetForgetsTheClear)
{
    ClearAll(1.0f);
    Device().InvalidateState();
    SetDepth(kFuncLEqual, false);
    EXPECT_TRUE(DepthTestOn()) << "after invalidation";
    ClearAll(1.0f);
    SetDepth(kFuncLEqual, false);
    EXPECT_FALSE(DepthTestOn()) << "after the next clear";

    int colorSize = 0, depthSize = 0;
    RenderSurfaceHandle color = Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, kRTFormatARGB32,
                                                                  true, false, false, colorSize);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, depthSize);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(Device().SetRenderTargets(color, depth, 0));
    EXPECT_TRUE(DepthTestOn()) << "on a render texture";
    ASSERT_TRUE(Device().SetRenderTargets(nullptr, nullptr, 0));
    Device().DestroyRenderSurface(color, colorSize);
    Device().DestroyRenderSurface(depth, depthSize);
}
