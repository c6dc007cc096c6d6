// Device-independent helpers: frame statistics, the immediate-mode batcher, the extension-name test and
// the GL context layer.

#include "Platform/GLContext/GLContext.h"
#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

// Checks the helpers that the device builds on, mostly without a device. The statistics and
// batcher tests work on plain objects: they feed in draws or vertices and compare totals, flush
// points and carried vertices. The extension test is pure string matching. The last two need real
// GL contexts, first through the context layer alone and then through a headless device whose
// function table is counted and restored.
TEST(GfxDeviceStats, ScreenMemoryDrawsAndTimer)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.GetScreenBytes(), 49152);
    stats.SetScreenParams(100, 50, 4, 4, 2, 1);
    // 5000 pixels at 2 + 5 * 4 = 22 bytes each, so 110000 bytes.
    EXPECT_EQ(stats.GetScreenBytes(), 100 * 50 * (2 + (4 + 1) * 4));

    stats.AddDrawCall(10, 30, 5, 0);
    stats.AddDrawCall(4, 6, 7, 9);
    EXPECT_EQ(stats.GetDrawStats().calls, 2);
    EXPECT_EQ(stats.GetDrawStats().triangles, 14);
    EXPECT_EQ(stats.GetDrawStats().vertices, 36);
    // The first draw passes 0 primitives and is counted by its 10 triangles, while the second
    // passes 9, hence 19. The ticks simply add up: 5 + 7 = 12.
    EXPECT_EQ(stats.GetDrawStats().primitives, 19);
    EXPECT_EQ(stats.GetDrawStats().drawTicks, 12);

    stats.ChangeRenderTextureBytes(100);
    stats.AddChange(kStatTextureChanges);
    stats.AddRedundant(kStatTextureChanges, 3);
    // Only per-frame counters are cleared. Render texture memory and the screen size describe
    // things that last longer than a frame, so they must survive.
    stats.ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
    EXPECT_EQ(stats.GetTotalChanges(), 0);
    EXPECT_EQ(stats.GetTotalRedundant(), 0);
    EXPECT_EQ(stats.GetRenderTextureBytes(), 100);
    EXPECT_EQ(stats.GetScreenWidth(), 100);

    stats.StartStopStatsTimer(true);
    stats.StartStopStatsTimer(false);
    EXPECT_GE(stats.GetTimerSeconds(), 0.0f);
}

// Channels are clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127,
// 0.999 gives 254.7 and so 254. Red is in the lowest byte and alpha in the highest.
TEST(ImmediateModeData, ColoursAreClampedScaledAndTruncated)
{
    ImmediateModeData data;
    data.SetColor(1.5f, 0.5f, -1.0f, 0.999f);
    EXPECT_EQ(data.Current().color, (254u << 24) | (0u << 16) | (127u << 8) | 255u);
}

// A flush is allowed only where a primitive ends. Triangles flush at 252 and 255 but not at 253,
// where one vertex of the next triangle is already stored; quads wait at 254 for the same reason.
// Strips have no such end and instead carry two vertices over.
TEST(ImmediateModeData, FlushBoundariesKeepPrimitivesWhole)
{
    struct Case
    {
        ImmediatePrimitive primitive;
        int count;
        bool flush;
        int carried;
    };
    const Case cases[] = {{kPrimitiveTriangles, 251, false, 0}, {kPrimitiveTriangles, 252, true, 0},
                          {kPrimitiveTriangles, 253, false, 0}, {kPrimitiveTriangles, 255, true, 0},
                          {kPrimitiveQuads, 252, true, 0},      {kPrimitiveQuads, 254, false, 0},
                          {kPrimitiveLines, 256, true, 0},      {kPrimitiveTriangleStripDeprecated, 252, true, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        ImmediateModeData data;
        data.Begin(c.primitive);
        for (int i = 0; i < c.count; ++i)
        {
            // The vertex number is stored as x, so the carried vertices can be recognised: after
            // 252 vertices they must be 250 and 251, in that order, or the strip would continue
            // from the wrong edge.
            data.Current().vertex[0] = float(i);
            data.AddCurrentVertex();
        }
        EXPECT_EQ(data.NeedsFlushBeforeAdd(), c.flush);
        ImmediateVertex carry[2];
        ASSERT_EQ(data.CopyCarryOver(carry), c.carried);
        if (c.carried)
        {
            EXPECT_EQ(carry[0].vertex[0], float(c.count - 2));
            EXPECT_EQ(carry[1].vertex[0], float(c.count - 1));
        }
    }
}

// Incomplete primitives are cut off before drawing: 7 triangle vertices become 6, and 10 quad
// vertices become 8, which is 4 triangles. A strip needs at least 3 vertices and gives two
// triangles fewer than its vertices. For lines the count is the number of segments, so 4 vertices
// give 2.
TEST(ImmediateModeData, DrawableCountsUseWholePrimitivesOnly)
{
    struct Case
    {
        ImmediatePrimitive primitive;
        int count;
        int drawable;
        int triangles;
    };
    const Case cases[] = {{kPrimitiveTriangles, 7, 6, 2},  {kPrimitiveQuads, 10, 8, 4},
                          {kPrimitiveLines, 5, 4, 2},      {kPrimitiveTriangleStripDeprecated, 2, 0, 0},
                          {kPrimitiveTriangleStripDeprecated, 5, 5, 3}};
    for (const Case& c : cases)
    {
        ImmediateModeData data;
        data.Begin(c.primitive);
        for (int i = 0; i < c.count; ++i)
            data.AddCurrentVertex();
        EXPECT_EQ(data.GetDrawableVertexCount(), c.drawable);
        EXPECT_EQ(ImmediateModeData::GetTriangleCount(c.primitive, c.drawable), c.triangles);
    }
}

// A plain substring search would find GL_OES_depth inside two longer names and report an extension
// that is not there. A match must be bounded on both sides, and a name that spans two list entries
// does not count. A null list contains nothing.
TEST(GLExtensions, NamesMatchOnlyAsWholeWords)
{
    const char* list = "GL_OES_depth24 GL_EXT_texture_lod_bias GL_OES_depth_texture";
    struct Case
    {
        const char* name;
        bool present;
    };
    const Case cases[] = {{"GL_OES_depth24", true},     {"GL_EXT_texture_lod_bias", true},
                          {"GL_OES_depth_texture", true}, {"GL_OES_depth", false},
                          {"GL_OES_depth2", false},     {"texture_lod_bias", false},
                          {"", false},                  {"GL_OES_depth24 GL_EXT_texture_lod_bias", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsExtensionInString(list, c.name), c.present) << c.name;
    EXPECT_FALSE(IsExtensionInString(nullptr, "GL_OES_depth24"));
}

TEST(GLContextLayer, ReportsTheAPIOfTheContextItMade)
{
    GLContext* first = GLContextCreate(1, 16, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GLContextGetAPI(first), 1);
    EXPECT_EQ(GLContextGetWidth(first), 16);
    GLContext* second = GLContextCreate(2, 8, 8);
    ASSERT_NE(second, nullptr);
    // A driver may answer a request for ES 2 with a later compatible version, so only the lower
    // bound is checked.
    EXPECT_GE(GLContextGetAPI(second), 2);

    // The context must be current before the function table is loaded and GL_VERSION is queried,
    // because GL calls act on the current context.
    ASSERT_TRUE(GLContextSetCurrent(second));
    EXPECT_EQ(GLContextGetCurrent(), second);
    GLFunctions gl;
    ASSERT_TRUE(LoadGLFunctionsFromContext(gl));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(gl.GetString(GL_VERSION))).find("OpenGL ES"),
              std::string::npos);
    EXPECT_TRUE(GLContextPresent(second));
    GLContextDestroy(second);
    // Destroying the current context leaves none current; it does not fall back to the first one,
    // which is still alive.
    EXPECT_EQ(GLContextGetCurrent(), nullptr);
    GLContextDestroy(first);
}

TEST(GLCallCounterTest, CountsCallsByNameAndRestoresTheTable)
{
    HeadlessGfx gfx(1, &CreateGfxDeviceGLES);
    ASSERT_TRUE(gfx.IsValid());
    GLFunctions& gl = gfx.GL();
    // Taken before the counter exists, so it is the real entry point to compare with after the
    // counter's scope has ended.
    auto original = gl.Enable;
    {
        GLCallCounter counter(gl);
        gl.Enable(GL_BLEND);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_BLEND);
        EXPECT_EQ(counter.Count("glDisable"), 2);
        // Names are accepted with or without the gl prefix, and the enum value finds the same
        // count as the name.
        EXPECT_EQ(counter.Count("Enable"), 1);
        EXPECT_EQ(counter.Count(kGLFunc_Disable), 2);
        EXPECT_EQ(counter.Total(), 3);
    }
    EXPECT_EQ(gl.Enable, original);
}
