// The OpenGL ES 1.1 device's state handling: interning, redundant-call filtering, invalidation, the
// messages of unsupported requests, index checks, the framebuffer kept across destroyed render textures,
// frame statistics and the back-buffer projection.

#include <cstring>

#include "PlatformDependent/iPhonePlayer/ScreenManager.h"
#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Runs an OpenGL ES 1.1 device in a headless context and checks what it sends to GL, what it
// counts and what it logs. The usual path is to put the device in a known state, start a
// GLCallCounter on the device's own function table, make device calls, then compare the counter,
// the frame statistics, captured log entries or values read back from GL. The device skips calls
// that match its cached state, so call order matters: InvalidateState and ResetFrame mark where a
// measurement begins. The fixture builds a new device for each of its tests, while gGraphicsCaps
// and the screen manager are global. The final test goes without the fixture and creates the
// device through the shell's settings.
class GLESDeviceTest : public ::testing::Test
{
protected:
    GLESDeviceTest() : m_Gfx(1, &CreateGfxDeviceGLES) {}
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use Device()
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(m_Gfx.IsValid()); }

    GfxDevice& Device() { return m_Gfx.Device(); }
    // The downcast holds because the constructor passes CreateGfxDeviceGLES as the factory. It
    // would have to change together with that argument.
    GfxDeviceGLES& GLES() { return static_cast<GfxDeviceGLES&>(m_Gfx.Device()); }
    // Asks GL itself instead of the device, so a wrong entry in the device's state cache cannot
    // hide a missing glEnable or glDisable.
    bool IsEnabled(GLenum cap) { return m_Gfx.GL().IsEnabled(cap) == GL_TRUE; }

    HeadlessGfx m_Gfx;
};

// Gives the unsupported-feature test a non-null program to pass to SetShaders. It adds no
// behaviour beyond an empty body for one virtual.
struct TestProgram : GpuProgram
{
    void ReservedSlot2() override {}
};
}  // namespace

// Interning makes pointer comparison enough to tell whether two states are equal. The test
// therefore needs both directions: equal descriptions return the same pointer, and one differing
// field returns another.
TEST_F(GLESDeviceTest, EqualDescriptionsShareOneStateObject)
{
    GfxBlendStateDesc blendA, blendB;
    blendA.srcBlend = blendB.srcBlend = kBlendSrcAlpha;
    blendA.dstBlend = blendB.dstBlend = kBlendOneMinusSrcAlpha;
    EXPECT_EQ(Device().CreateBlendState(blendA), Device().CreateBlendState(blendB));
    // A single changed field must be enough to separate two descriptions. If the lookup left the
    // write mask out, blendB would get blendA's object and draw with the wrong mask.
    blendB.colorWriteMask = 7;
    EXPECT_NE(Device().CreateBlendState(blendA), Device().CreateBlendState(blendB));

    GfxDepthStateDesc depth;
    EXPECT_EQ(Device().CreateDepthState(depth), Device().CreateDepthState(GfxDepthStateDesc()));
    GfxStencilStateDesc stencil;
    EXPECT_EQ(Device().CreateStencilState(stencil), Device().CreateStencilState(GfxStencilStateDesc()));
    GfxRasterStateDesc raster;
    raster.cullMode = kCullFront;
    EXPECT_EQ(Device().CreateRasterState(raster), Device().CreateRasterState(raster));
    EXPECT_NE(Device().CreateRasterState(raster), Device().CreateRasterState(GfxRasterStateDesc()));
}

TEST_F(GLESDeviceTest, RedundantBlendStateIssuesNoGLCallUntilInvalidated)
{
    GfxBlendStateDesc desc;
    desc.srcBlend = kBlendSrcAlpha;
    desc.dstBlend = kBlendOneMinusSrcAlpha;
    desc.alphaTestFunc = kFuncGreater;
    const DeviceBlendState* state = Device().CreateBlendState(desc);
    // This first call fills the device's cache. It comes before the counter is created, so its GL
    // calls are not part of the totals below.
    Device().SetBlendState(state, 0.5f);

    GLCallCounter counter(GLES().GetGL());
    Device().SetBlendState(state, 0.5f);
    EXPECT_EQ(counter.Total(), 0);

    // A new alpha reference alone reaches GL (the alpha function, not the blend function).
    Device().SetBlendState(state, 0.25f);
    EXPECT_EQ(counter.Count("glAlphaFunc"), 1);
    EXPECT_EQ(counter.Count("glBlendFunc"), 0);

    // After invalidation the cache no longer counts as known, so the same state and the same 0.25
    // reference must be sent in full. Code that changes GL behind the device's back depends on
    // this.
    Device().InvalidateState();
    counter.Reset();
    Device().SetBlendState(state, 0.25f);
    EXPECT_EQ(counter.Count("glBlendFunc"), 1);
    EXPECT_EQ(counter.Count("glAlphaFunc"), 1);
    EXPECT_TRUE(IsEnabled(GL_BLEND));
    EXPECT_TRUE(IsEnabled(GL_ALPHA_TEST));
}

TEST_F(GLESDeviceTest, RedundantDepthStencilAndTextureCallsAreSkippedAndCounted)
{
    const DeviceDepthState* depth = Device().CreateDepthState(GfxDepthStateDesc());
    Device().SetDepthState(depth);
    const TextureID texture = Device().CreateTextureID();
    Device().SetTexture(0, texture, kTexDim2D);
    // Clears what the setup calls above added, so that the counts below come only from the
    // repeated calls.
    Device().GetFrameStats().ResetFrame();

    GLCallCounter counter(GLES().GetGL());
    Device().SetDepthState(depth);
    Device().SetTexture(0, texture, kTexDim2D);
    // Unit 1 has had no texture bound in this test, so disabling it is redundant too. Together
    // with the repeated SetTexture it makes the two redundant texture changes expected below,
    // while the depth state is counted under state changes.
    Device().DisableTextureUnit(1);
    EXPECT_EQ(counter.Total(), 0);
    EXPECT_EQ(Device().GetFrameStats().GetRedundant(kStatTextureChanges), 2);
    EXPECT_EQ(Device().GetFrameStats().GetRedundant(kStatStateChanges), 1);

    Device().InvalidateState();
    counter.Reset();
    Device().SetDepthState(depth);
    Device().SetTexture(0, texture, kTexDim2D);
    EXPECT_EQ(counter.Count("glDepthFunc"), 1);
    EXPECT_EQ(counter.Count("glBindTexture"), 1);
    // The frame was last reset before the redundant calls, and those do not count as changes. The
    // rebind after InvalidateState is therefore the only texture change: 1, not 2.
    EXPECT_EQ(Device().GetFrameStats().GetChanges(kStatTextureChanges), 1);
}

TEST_F(GLESDeviceTest, BlendStateEdgeCases)
{
    struct Case
    {
        const char* name;
        int src, dst, alphaFunc;
        float alphaRef;
        bool blend, alphaTest;
        const char* message;
    };
    // The first two rows have equal descriptions, so they share one interned state and differ only
    // in the reference given to SetBlendState. The alpha test must therefore be decided when the
    // state is set: greater than 0.005 leaves it off, greater than 0.5 turns it on. Rows with an
    // unsupported factor expect one message and blending left off.
    const Case cases[] = {
        {"tiny greater reference disables the alpha test", kBlendOne, kBlendZero, kFuncGreater, 0.005f, false, false, nullptr},
        {"greater above 0.01 tests", kBlendOne, kBlendZero, kFuncGreater, 0.5f, false, true, nullptr},
        {"one/zero is no blending", kBlendOne, kBlendZero, kFuncDisabled, 0, false, false, nullptr},
        {"alpha blending", kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kFuncDisabled, 0, true, false, nullptr},
        {"source colour factor", kBlendSrcColor, kBlendZero, kFuncDisabled, 0, false, false,
         "Blend mode not supported by OpenGLES! Check source factor"},
        {"destination colour factor", kBlendOne, kBlendDstColor, kFuncDisabled, 0, false, false,
         "Blend mode not supported by OpenGLES! Check destination factor"},
        {"constant factor", 11, kBlendZero, kFuncDisabled, 0, false, false,
         "Blend mode with constant color/alpha are not supported by OpenGLES!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        // Without this, a row could pass on state that an earlier row left in the cache. Each row
        // has to reach GL by itself.
        Device().InvalidateState();
        GfxBlendStateDesc desc;
        desc.srcBlend = c.src;
        desc.dstBlend = c.dst;
        desc.alphaTestFunc = c.alphaFunc;
        Device().SetBlendState(Device().CreateBlendState(desc), c.alphaRef);
        EXPECT_EQ(IsEnabled(GL_BLEND), c.blend);
        EXPECT_EQ(IsEnabled(GL_ALPHA_TEST), c.alphaTest);
        // A supported row must log nothing at all, so a stray warning fails it as well.
        if (c.message)
            EXPECT_EQ(capture.CountContaining(c.message), 1u);
        else
            EXPECT_EQ(capture.Count(), 0u);
    }
}

// Range checks have to come before any GL call or cache write. The values sit just outside the
// limits, such as -1 and 8 for lights and maxTexUnits for texture units, with a few far outside to
// catch wrapped or masked indexes.
TEST_F(GLESDeviceTest, IndexesOutsideTheDeviceRangeAreIgnored)
{
    ScopedLogCapture capture;
    GfxVertexLight light = MakeDirectionalLight(0, 0, -1, 1);
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int units = gGraphicsCaps.maxTexUnits;
    GLCallCounter counter(GLES().GetGL());
    Device().SetLight(-1, light);
    Device().SetLight(8, light);
    Device().SetLight(1000, light);
    Device().SetTexture(-1, 1, kTexDim2D);
    Device().SetTexture(units, 1, kTexDim2D);
    Device().DisableTextureUnit(-3);
    Device().SetTextureBias(99, 1.0f);
    Device().SetTextureTransform(units, kTexDim2D, kTexGenObject, false, matrix);
    EXPECT_EQ(counter.Total(), 0);
    // The refused SetTextureTransform asked for object-space texture generation. Had it been
    // recorded for a unit that does not exist, the device would now claim that vertex positions
    // are needed.
    EXPECT_FALSE(Device().IsPositionRequiredForTexGen());

    // Unlike the calls above, a bad texcoord unit is reported in the log, once per call, so two
    // calls give two messages.
    Device().ImmediateTexCoord(-1, 0, 0);
    Device().ImmediateTexCoord(8, 0, 0);
    EXPECT_EQ(capture.CountContaining("Invalid unit for texcoord"), 2u);
}

// The device keeps one framebuffer object and attaches surfaces to it. Three rounds of creating,
// binding and destroying therefore generate one framebuffer and delete none; a framebuffer per
// render texture would show up here as a count of 3.
TEST_F(GLESDeviceTest, DestroyedRenderTexturesDoNotLeakFramebuffers)
{
    GLCallCounter counter(GLES().GetGL());
    for (int i = 0; i < 3; ++i)
    {
        int colorSize = 0, depthSize = 0;
        const TextureID texture = Device().CreateTextureID();
        RenderSurfaceHandle color =
            Device().CreateRenderColorSurface(texture, 16, 16, kRTFormatARGB32, true, false, false, colorSize);
        RenderSurfaceHandle depth =
            Device().CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, depthSize);
        ASSERT_NE(color, nullptr);
        ASSERT_NE(depth, nullptr);
        EXPECT_TRUE(Device().SetRenderTargets(color, depth, 0));
        // Going back to the default target first means the surfaces are no longer the current
        // target when they are destroyed.
        EXPECT_TRUE(Device().SetRenderTargets(nullptr, nullptr, 0));
        // Creation hands out the size in bytes through its last argument, and destruction gets the
        // same number back. That is how the render texture total returns to 0 at the end. The
        // handle is passed by reference and set to null.
        Device().DestroyRenderSurface(color, colorSize);
        Device().DestroyRenderSurface(depth, depthSize);
        EXPECT_EQ(color, nullptr);
    }
    EXPECT_EQ(counter.Count("glGenFramebuffersOES"), 1);
    EXPECT_EQ(counter.Count("glDeleteFramebuffersOES"), 0);
    EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 0);
}

// Two quads give 2 draws, 4 triangles and 8 vertices, and the primitive count follows the
// triangles. The first SetDepthState is a change and the second, with the same pointer, is
// redundant.
TEST_F(GLESDeviceTest, FrameStatisticsCountDrawsChangesAndRedundantCalls)
{
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    Device().GetFrameStats().ResetFrame();
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(Device(), 0, white);
    DrawImmediateQuad(Device(), 0, white);
    const DeviceDepthState* depth = Device().CreateDepthState(GfxDepthStateDesc());
    Device().SetDepthState(depth);
    Device().SetDepthState(depth);

    // A reference, not a copy, so the zeros read after the second ResetFrame are the device's live
    // counters.
    const GfxDeviceStats& stats = Device().GetFrameStats();
    EXPECT_EQ(stats.GetDrawStats().calls, 2);
    EXPECT_EQ(stats.GetDrawStats().triangles, 4);
    EXPECT_EQ(stats.GetDrawStats().vertices, 8);
    EXPECT_EQ(stats.GetDrawStats().primitives, 4);
    EXPECT_EQ(stats.GetChanges(kStatStateChanges), 1);
    EXPECT_EQ(stats.GetRedundant(kStatStateChanges), 1);

    Device().GetFrameStats().ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
    EXPECT_EQ(stats.GetTotalRedundant(), 0);
}

// The batch is drawn when the next vertex arrives, not when the 252nd is stored, so 252 vertices
// alone cause no draw. Vertex 253 flushes 84 whole triangles and starts a new batch. With two more
// vertices, ImmediateEnd draws one further triangle, which makes 85.
TEST_F(GLESDeviceTest, ImmediateTrianglesFlushBeforeThe253rdVertex)
{
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    GLCallCounter counter(GLES().GetGL());
    Device().ImmediateBegin(kPrimitiveTriangles);
    for (int i = 0; i < 252; ++i)
        Device().ImmediateVertex(float(i % 3), 0, 0);
    EXPECT_EQ(counter.Count("glDrawArrays"), 0);
    Device().ImmediateVertex(0, 0, 0);
    EXPECT_EQ(counter.Count("glDrawArrays"), 1);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().vertices, 252);
    Device().ImmediateVertex(1, 0, 0);
    Device().ImmediateVertex(2, 0, 0);
    Device().ImmediateEnd();
    EXPECT_EQ(counter.Count("glDrawArrays"), 2);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().triangles, 85);
}

// A strip shares its last two vertices with the next triangle, so a flush must repeat them at the
// start of the new batch. As an example, batches of 252, 252 and 100 vertices, the last two
// starting with two repeated ones, give 250 + 250 + 98 = 598 triangles, the same as the uncut
// strip of 600 vertices. Without the repeat, each flush would lose two triangles and leave a gap.
TEST_F(GLESDeviceTest, LongImmediateStripIsNotCutWhenFlushed)
{
    // A horizontal band across the viewport made of one strip of 600 vertices (several flushes).
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearColor, black, 1, 0);
    Device().GetFrameStats().ResetFrame();
    Device().ImmediateBegin(kPrimitiveTriangleStripDeprecated);
    Device().ImmediateColor(1, 1, 1, 1);
    const int pairs = 300;
    for (int i = 0; i < pairs; ++i)
    {
        // Dividing by pairs - 1 puts the first pair at -1 and pair 299 at exactly 1, so the band
        // reaches both edges and every column can be checked.
        const float x = -1.0f + 2.0f * i / (pairs - 1);
        Device().ImmediateVertex(x, -0.5f, 0);
        Device().ImmediateVertex(x, 0.5f, 0);
    }
    Device().ImmediateEnd();
    EXPECT_GT(Device().GetFrameStats().GetDrawStats().calls, 1);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().triangles, 2 * pairs - 2);

    // The band covers the middle half of the height, so the centre row lies well inside it. Any
    // column that is not pure white against the black clear marks a cut in the strip.
    const std::vector<RGBA8Pixel> row = m_Gfx.ReadPixels(0, m_Gfx.Height() / 2, m_Gfx.Width(), 1);
    for (int x = 0; x < m_Gfx.Width(); ++x)
        EXPECT_TRUE(PixelNear(row[x], MakePixel(1, 1, 1, 1), 0)) << "gap at column " << x;
}

// Six vertices hold one whole quad and two left over. The leftovers are dropped at ImmediateEnd,
// which gives 4 vertices and 2 triangles.
TEST_F(GLESDeviceTest, ImmediateQuadsDrawOnlyWholeQuads)
{
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    Device().GetFrameStats().ResetFrame();
    Device().ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 6; ++i)
        Device().ImmediateVertex(float(i), 0, 0);
    Device().ImmediateEnd();
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().vertices, 4);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().triangles, 2);
}

// On the back buffer the device loads the projection turned by the screen's orientation, and with
// a render texture bound it loads the matrix unchanged. For orientation 3, at -90 degrees, cos is
// 0 and sin is -1, so the x scale of 0.5 moves from element 0 to element 1 as -0.5, and the y
// scale of 1 moves from element 5 to element 4.
TEST_F(GLESDeviceTest, BackBufferProjectionFollowsOrientationButRenderTexturesDoNot)
{
    struct Case
    {
        int orientation;
        float angle;
    };
    const Case cases[] = {{1, 0}, {2, 180}, {3, -90}, {4, 90}};
    float projection[16];
    TestSetOrtho(projection, -2, 2, -1, 1, -10, 10);
    // The screen manager outlives this test, so its orientation is saved here and put back at the
    // end. Otherwise later tests would get a rotated projection.
    const int previous = GetScreenManager().GetOrientation();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        // The orientation has to be set before the projection, because the test reads the rotated
        // matrix right after SetProjectionMatrix.
        GetScreenManager().SetOrientation(c.orientation);
        Device().SetProjectionMatrix(projection);
        float loaded[16];
        m_Gfx.GL().GetFloatv(GL_PROJECTION_MATRIX, loaded);
        const float radians = c.angle * 3.14159265f / 180.0f;
        const float cs = std::cos(radians), sn = std::sin(radians);
        // Rotation about z applied after the projection: rows 0 and 1 mix.
        for (int column = 0; column < 4; ++column)
        {
            const float x = projection[column * 4 + 0], y = projection[column * 4 + 1];
            EXPECT_NEAR(loaded[column * 4 + 0], cs * x - sn * y, 1e-5f);
            EXPECT_NEAR(loaded[column * 4 + 1], sn * x + cs * y, 1e-5f);
        }
        // The getter must return the caller's matrix bit for bit. If it returned the rotated one,
        // code that reads the projection and sets it again would rotate it twice.
        EXPECT_EQ(std::memcmp(Device().GetProjectionMatrix(), projection, sizeof(projection)), 0);
    }

    int size = 0, depthSize = 0;
    RenderSurfaceHandle color =
        Device().CreateRenderColorSurface(Device().CreateTextureID(), 16, 16, kRTFormatARGB32, true, false, false, size);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 16, 16, kDepthFormatNone, true, false, depthSize);
    // A rotated orientation is chosen on purpose: with orientation 1 the angle is 0, and the check
    // could not tell whether the rotation was skipped.
    GetScreenManager().SetOrientation(3);
    Device().SetRenderTargets(color, depth, 0);
    Device().SetProjectionMatrix(projection);
    float loaded[16];
    m_Gfx.GL().GetFloatv(GL_PROJECTION_MATRIX, loaded);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(loaded[i], projection[i]);
    Device().SetRenderTargets(nullptr, nullptr, 0);
    Device().DestroyRenderSurface(color, size);
    Device().DestroyRenderSurface(depth, depthSize);
    GetScreenManager().SetOrientation(previous);
}

TEST_F(GLESDeviceTest, UnsupportedFeaturesAreReported)
{
    ScopedLogCapture capture;
    TestProgram program;
    Device().SetShaders(&program, nullptr, nullptr);
    // Clearing the shaders is a normal request and must stay silent, which is why the message
    // count below is 1 and not 2.
    Device().SetShaders(nullptr, nullptr, nullptr);
    EXPECT_EQ(capture.CountContaining("Shaders are not supported by OpenGLES!"), 1u);
    EXPECT_FALSE(Device().IsShaderActive(kShaderVertex));

    const uint8_t pixels[4] = {0, 0, 0, 0};
    Device().UploadTextureCube(Device().CreateTextureID(), pixels, 4, 1, kTexFormatRGBA32, 1);
    Device().UploadTexture3D(Device().CreateTextureID(), pixels, 1, 1, 1, kTexFormatRGBA32, 1, 0);
    EXPECT_EQ(capture.CountContaining("Cube textures are not supported by OpenGLES!"), 1u);
    EXPECT_EQ(capture.CountContaining("3D textures are not supported by OpenGLES!"), 1u);

    Device().SetFFLighting(true, false, kColorMatEmission);
    EXPECT_EQ(capture.CountContaining("Unsupported color material mode"), 1u);
    Device().SetFFLighting(false, false, kColorMatDisabled);

    // The entries are in call order, so the first is the shader message. It is used to check that
    // errors carry the device's source path, without an extension, and the error bit in the mode.
    const std::vector<CapturedLogEntry> entries = capture.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].file, "Runtime/GfxDevice/opengles/GfxDeviceGLES");
    EXPECT_EQ(entries[0].mode & kLogModeError, kLogModeError);
}

// A Dot3 colour stage does not send its alpha word, so GL keeps the previous alpha function. The
// device must not record that word as applied, or the next ordinary stage with the same word would
// be skipped as redundant and GL would stay on GL_ADD.
TEST_F(GLESDeviceTest, Dot3LeavesTheAlphaCombinerUntilAnotherFunctionComes)
{
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(Device(), resources);
    ShaderForm::TextureBinding stage;
    stage.texName = resources.solidName;
    // Applies one stage and returns the alpha function GL really holds. The combiners can be
    // deleted before the query because it reads the texture environment, not the object.
    auto apply = [&](uint32_t colorWord, uint32_t alphaWord) {
        stage.colorCombiner = colorWord;
        stage.alphaCombiner = alphaWord;
        TextureCombinersHandle combiners = Device().CreateTextureCombiners(1, &stage, &resources.sheet);
        Device().SetTextureCombiners(combiners, &resources.sheet);
        Device().DeleteTextureCombiners(combiners);
        GLint alphaFunction = 0;
        m_Gfx.GL().GetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &alphaFunction);
        return alphaFunction;
    };
    const uint32_t modulate = CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);
    const uint32_t dot3Alpha = CombinerWord(7, kCombSrcTexture, kCombOpColor, kCombSrcPrimary, kCombOpColor);
    const uint32_t addAlpha = CombinerWord(2, kCombSrcTexture, kCombOpAlpha, kCombSrcPrimary, kCombOpAlpha);
    const uint32_t subtractAlpha = CombinerWord(4, kCombSrcTexture, kCombOpAlpha, kCombSrcPrimary, kCombOpAlpha);
    EXPECT_EQ(apply(modulate, addAlpha), GL_ADD);
    EXPECT_EQ(apply(dot3Alpha, subtractAlpha), GL_ADD);
    // The alpha word of the Dot3 stage was never sent, so it is sent now.
    EXPECT_EQ(apply(modulate, subtractAlpha), GL_SUBTRACT);
}

TEST_F(GLESDeviceTest, TextureCombinersAreRefusedWhenTheDeviceCannotDoThem)
{
    ShaderForm::PropertySheet sheet;
    // Nine bindings cover maxTexUnits + 1, since the capability test holds maxTexUnits to at most
    // 8.
    ShaderForm::TextureBinding stages[9];
    EXPECT_EQ(Device().CreateTextureCombiners(gGraphicsCaps.maxTexUnits + 1, stages, &sheet), nullptr);

    ShaderForm::TextureBinding lerpWithExtraBits;
    lerpWithExtraBits.colorCombiner = 0x8000 | 0x2000;
    EXPECT_EQ(Device().CreateTextureCombiners(1, &lerpWithExtraBits, &sheet), nullptr);

    ShaderForm::TextureBinding cube;
    cube.texName.Init("_CubeForCombinerTest");
    // The binding carries only a name; that the texture is a cube map is known from the property
    // sheet. The refusal therefore depends on looking the name up at creation.
    sheet.GetOrCreateTexEnv(cube.texName)->SetTextureInfo(Device().CreateTextureID(), kTexDimCUBE, nullptr);
    EXPECT_EQ(Device().CreateTextureCombiners(1, &cube, &sheet), nullptr);

    // A default binding succeeds with the same sheet, so the null results above come from the
    // refused settings and not from the setup.
    TextureCombinersHandle plain = Device().CreateTextureCombiners(1, stages, &sheet);
    EXPECT_NE(plain, nullptr);
    Device().DeleteTextureCombiners(plain);
    EXPECT_EQ(plain, nullptr);
}

// Holds only on a new device, which the fixture provides. A device that made texture IDs during
// its own start-up would fail here.
TEST_F(GLESDeviceTest, TextureIDsCountUpFromOne)
{
    const TextureID first = Device().CreateTextureID();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Device().CreateTextureID(), 2);
}

// The limit itself is allowed. One pixel more in either dimension is refused even when the other
// is small, so a check on width alone or on area would fail.
TEST_F(GLESDeviceTest, RenderTextureSizeMustFitInBothDimensions)
{
    const int max = gGraphicsCaps.maxRenderTextureSize;
    EXPECT_TRUE(Device().IsRenderTextureSizeSupported(max, max, kRTFormatARGB32, kDepthFormat16));
    EXPECT_FALSE(Device().IsRenderTextureSizeSupported(16, max + 1, kRTFormatARGB32, kDepthFormat16));
    EXPECT_FALSE(Device().IsRenderTextureSizeSupported(max + 1, 16, kRTFormatARGB32, kDepthFormat16));
    EXPECT_EQ(Device().GetDefaultRTFormat(), kRTFormatARGB32);
}

// Creating the device in the fixture has already filled gGraphicsCaps, so the test only reads it.
TEST_F(GLESDeviceTest, ProbeReportsTheContextsCapabilities)
{
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_TRUE(Device().UsesOpenGLTextureCoords());
    EXPECT_EQ(gGraphicsCaps.rendererString, "OpenGLES");
    EXPECT_EQ(gGraphicsCaps.shaderCaps, 6);
    EXPECT_GE(gGraphicsCaps.maxTexUnits, 2);
    EXPECT_LE(gGraphicsCaps.maxTexUnits, 8);
    EXPECT_TRUE(gGraphicsCaps.hasRenderToTexture);
    EXPECT_TRUE(gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGB32]);
    EXPECT_FALSE(gGraphicsCaps.textureFormatSupported[kTexFormatARGB32]);
    // Mesa's ES 1.1 context names neither the full s3tc extension nor PVRTC.
    EXPECT_FALSE(gGraphicsCaps.textureFormatSupported[kTexFormatDXT5]);
    EXPECT_FALSE(gGraphicsCaps.textureFormatSupported[kTexFormatPVRTC_RGB4]);
}

// After a lost context the VBO object stays usable and its GL buffer is made again: one
// glGenBuffers and one glBufferData for the one buffer here. Cached state must be dropped as well,
// since a new context starts with GL's defaults.
TEST_F(GLESDeviceTest, ReleaseAllResourcesRebuildsBuffersAndForgetsState)
{
    float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    VertexBufferData data;
    data.channelData[0] = positions;
    data.vertexCount = 3;
    VBO* vbo = Device().CreateVBO();
    vbo->UpdateVertexData(data);
    const DeviceBlendState* blend = Device().CreateBlendState(GfxBlendStateDesc());
    Device().SetBlendState(blend, 0);

    ASSERT_TRUE(m_Gfx.LoseContext());
    GLCallCounter counter(GLES().GetGL());
    Device().ReleaseAllResources();
    EXPECT_EQ(counter.Count("glGenBuffers"), 1);
    EXPECT_EQ(counter.Count("glBufferData"), 1);
    counter.Reset();
    // Same pointer and same reference as before the loss. With a stale cache this would be
    // filtered as redundant and issue no GL calls.
    Device().SetBlendState(blend, 0);
    EXPECT_GT(counter.Total(), 0);
    Device().DeleteVBO(vbo);
}

// The values tell the two multiplication orders apart. View times world scales first and then
// moves, so element 12 is 1; world times view would scale the translation too and give 2.
TEST_F(GLESDeviceTest, WorldViewMatrixIsViewTimesWorld)
{
    float view[16], world[16];
    TestSetIdentity(view);
    TestSetIdentity(world);
    view[12] = 1;   // translate x by 1
    world[0] = 2;   // scale x by 2
    world[13] = 3;  // translate y by 3
    // The view goes first because setting it resets the world matrix, as the end of the test
    // checks. In the other order the scale and the y translation would be lost.
    Device().SetViewMatrix(view);
    Device().SetWorldMatrix(world);
    float worldView[16];
    Device().GetWorldViewMatrix(worldView);
    EXPECT_FLOAT_EQ(worldView[0], 2);
    EXPECT_FLOAT_EQ(worldView[12], 1);
    EXPECT_FLOAT_EQ(worldView[13], 3);
    // Setting the view resets the world matrix.
    Device().SetViewMatrix(view);
    EXPECT_FLOAT_EQ(Device().GetWorldMatrix()[0], 1);
    EXPECT_FLOAT_EQ(Device().GetWorldMatrix()[13], 0);
}

TEST(GfxDeviceCreation, TheShellsContextAPISelectsTheDevice)
{
    // The settings must be in place before InitializeGfxDevice, which picks the device from the
    // context API given here.
    SetShellGLContextSettings(1, 32, 32);
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice* device = GetGfxDevicePtr();
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_TRUE(device->IsValidState());
    device->PresentFrame();
    delete device;
    EXPECT_EQ(GetGfxDevicePtr(), nullptr);
    // The context is destroyed separately and after the device that used it. API 0 then shows that
    // an unknown API gives a null device.
    GLContextDestroy(GLContextGetCurrent());
    EXPECT_EQ(CreateGfxDeviceForContextAPI(0), nullptr);
}
