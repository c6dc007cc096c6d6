// The OpenGL ES 2.0 device's own behaviour: creation, redundant-state filtering counted through the GL
// function table, recorded fixed-function state, transforms and frame statistics.

#include <cmath>

#include "PlatformDependent/iPhonePlayer/ShellGfxServices.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Drives a headless OpenGL ES 2.0 device through the GfxDevice interface and checks what each call
// leaves behind. Results are read from the device's recorded state, its built-in parameter
// vectors, its frame statistics, counted GL calls, pixels read back or captured log text. The
// fixture builds a fresh device and log for each test, so tests start from creation state and set
// up whatever else they need. Capabilities and screen orientation live outside the device, so a
// test that changes them has to put them back.
class GfxDeviceGLES20Test : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on an
    // invalid device.
    void SetUp() override { ASSERT_TRUE(gfx.IsValid()); }
    // The cast is unchecked. It holds because gfx is constructed with CreateGfxDeviceGLES20.
    GfxDeviceGLES20& Device() { return static_cast<GfxDeviceGLES20&>(gfx.Device()); }
    // Returns a vector of four floats. Per-light vectors are reached by adding the light index to
    // the light 0 constant, which relies on the four lights' entries lying next to each other.
    const float* Builtin(int index) { return Device().GetBuiltinParamValues().vectors[index]; }

    // Must stay above gfx: members are constructed in declaration order, and the log has to be
    // capturing already when the device prints its creation message.
    ScopedLogCapture log;
    HeadlessGfx gfx{2, &CreateGfxDeviceGLES20};
};

// Compares with an absolute tolerance because the expected values come from cosines and matrix
// products. The label tells apart the many vectors checked within one test.
void ExpectVector(const float* actual, float x, float y, float z, float w, const char* what)
{
    EXPECT_NEAR(actual[0], x, 1e-5f) << what;
    EXPECT_NEAR(actual[1], y, 1e-5f) << what;
    EXPECT_NEAR(actual[2], z, 1e-5f) << what;
    EXPECT_NEAR(actual[3], w, 1e-5f) << what;
}
}  // namespace

TEST_F(GfxDeviceGLES20Test, CreationProbesTheContext)
{
    EXPECT_EQ(Device().GetRenderer(), kGfxRendererOpenGLES20);
    EXPECT_TRUE(Device().UsesOpenGLTextureCoords());
    EXPECT_EQ(gGraphicsCaps.rendererString, "OpenGLES2.0");
    EXPECT_EQ(gGraphicsCaps.shaderCaps, 30);
    EXPECT_GE(gGraphicsCaps.maxTexUnits, 1);
    EXPECT_LE(gGraphicsCaps.maxTexUnits, 8);
    // Eleven matches eight texture coordinate inputs plus the three locations before them; the
    // GLSL program tests find unit 2 at location 5, which puts unit 7 at location 10.
    EXPECT_GE(gGraphicsCaps.maxVertexAttributes, 11);
    EXPECT_TRUE(gGraphicsCaps.hasCubeTextures);
    EXPECT_TRUE(gGraphicsCaps.renderTextureFormatSupported[kRTFormatRGB565]);
    EXPECT_EQ(gGraphicsCaps.hasGlslPrograms, 1);
    EXPECT_NE(log.ConsoleText().find("Creating OpenGLES2.0 graphics device\n"), std::string::npos);
    // Probing the context must not leave an error behind, or a later check would blame the wrong
    // call.
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Sets each kind of state twice and counts GL calls: the first call must get through, the second
// must cause none. After InvalidateState the same values have to be sent again.
TEST_F(GfxDeviceGLES20Test, RepeatedStateReachesGLOnceAndAgainAfterInvalidate)
{
    GfxDevice& device = gfx.Device();
    GfxBlendStateDesc blendDesc;
    // These factors turn blending on. With the default ones the device leaves blending off and
    // never calls glBlendFuncSeparate, so the blend case would count nothing.
    blendDesc.srcBlend = kBlendSrcAlpha;
    blendDesc.dstBlend = kBlendOneMinusSrcAlpha;
    DeviceBlendState* blend = device.CreateBlendState(blendDesc);
    // Equal descriptions yield the same state object, so a caller may create a state again instead
    // of keeping the pointer.
    EXPECT_EQ(device.CreateBlendState(blendDesc), blend);
    GfxDepthStateDesc depthDesc;
    depthDesc.depthFunc = kFuncLess;
    DeviceDepthState* depth = device.CreateDepthState(depthDesc);
    GfxRasterStateDesc rasterDesc;
    rasterDesc.cullMode = kCullFront;
    DeviceRasterState* raster = device.CreateRasterState(rasterDesc);
    GfxStencilStateDesc stencilDesc;
    stencilDesc.stencilEnable = 1;
    DeviceStencilState* stencil = device.CreateStencilState(stencilDesc);
    const TextureID texture = device.CreateTextureID();

    // Each case names one GL call that proves the setting arrived. The check is for at least one,
    // since a single setting may need several GL calls. The values must differ from the device's
    // current ones, otherwise the first call would already be filtered.
    struct Case
    {
        const char* name;
        std::function<void()> set;
        const char* glCall;
    } cases[] = {
        {"blend", [&] { device.SetBlendState(blend, 0.0f); }, "glBlendFuncSeparate"},
        {"depth", [&] { device.SetDepthState(depth); }, "glDepthFunc"},
        {"raster", [&] { device.SetRasterState(raster); }, "glCullFace"},
        {"stencil", [&] { device.SetStencilState(stencil, 3); }, "glStencilMask"},
        {"scissor", [&] { device.EnableScissor(true); }, "glEnable"},
        {"texture", [&] { device.SetTexture(2, texture, kTexDim2D); }, "glBindTexture"},
        {"front face", [&] { device.SetUserBackfaceMode(true); }, "glFrontFace"},
    };
    for (const Case& c : cases)
    {
        GLCallCounter counter(GetGLES20Functions());
        c.set();
        EXPECT_GE(counter.Count(c.glCall), 1) << c.name;
        // Clears the count of the first call, so the check below covers GL calls of every kind and
        // not just the named one.
        counter.Reset();
        c.set();
        EXPECT_EQ(counter.Total(), 0) << c.name << ": a repeated call reached GL";
    }

    // Makes the device forget what it believes GL holds. The cases are not changed in between, so
    // a GL call below can only come from the lost cache.
    device.InvalidateState();
    for (const Case& c : cases)
    {
        if (std::string(c.name) == "front face")
            continue;  // invalidating sets the front face itself
        GLCallCounter counter(GetGLES20Functions());
        c.set();
        EXPECT_GE(counter.Count(c.glCall), 1) << c.name << " after InvalidateState";
    }

    // The viewport always reaches GL, also with the rectangle it had.
    GLCallCounter counter(GetGLES20Functions());
    device.SetViewport(0, 0, 8, 8);
    device.SetViewport(0, 0, 8, 8);
    EXPECT_EQ(counter.Count("glViewport"), 2);
}

TEST_F(GfxDeviceGLES20Test, FrameStatisticsCountDrawsChangesAndRedundantCalls)
{
    GfxDevice& device = gfx.Device();
    // Runs before ResetFrame so that the state changes of the reset itself stay out of the counts.
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    device.GetFrameStats().ResetFrame();

    const TextureID texture = device.CreateTextureID();
    device.SetTexture(0, texture, kTexDim2D);
    device.SetTexture(0, texture, kTexDim2D);
    // Disabling before the quads are drawn also keeps both draws untextured and in the same state,
    // so they share one program.
    device.DisableTextureUnit(0);
    device.DisableTextureUnit(0);
    const float white[4] = {1, 1, 1, 1};
    DrawImmediateQuad(device, 0, white);
    DrawImmediateQuad(device, 0, white);
    GfxBlendStateDesc blendDesc;
    // A mask unlike the one in effect makes the first SetBlendState a real change. The second
    // builds an equal description, gets the same object and counts as redundant.
    blendDesc.colorWriteMask = 7;
    device.SetBlendState(device.CreateBlendState(blendDesc), 0.0f);
    device.SetBlendState(device.CreateBlendState(blendDesc), 0.0f);

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.GetDrawStats().calls, 2);
    // Each quad is one call with 4 vertices and 2 triangles, so two quads give 2 calls, 4
    // triangles and 8 vertices.
    EXPECT_EQ(stats.GetDrawStats().triangles, 4);
    EXPECT_EQ(stats.GetDrawStats().vertices, 8);
    EXPECT_EQ(stats.GetChanges(kStatTextureChanges), 2);    // one bind, one disable
    EXPECT_EQ(stats.GetRedundant(kStatTextureChanges), 2);  // the repeated bind and disable
    EXPECT_GE(stats.GetChanges(kStatStateChanges), 1);      // the colour mask
    EXPECT_GE(stats.GetRedundant(kStatStateChanges), 1);    // the repeated blend state
    EXPECT_GE(stats.GetRedundant(kStatShaderChanges), 1);   // the second draw's program was current
    EXPECT_EQ(stats.GetChanges(kStatShaderChanges), 1);
}

// An alpha test of "greater" with a reference up to and including 0.01 is recorded as disabled:
// 0.005 and 0.01 are dropped, 0.5 is kept. Other functions are recorded as given, even with a tiny
// reference, as kFuncLess with 0.005 shows.
TEST_F(GfxDeviceGLES20Test, BlendStateRecordsTheAlphaTestForTheGeneratedPrograms)
{
    GfxDevice& device = gfx.Device();
    struct Case
    {
        int func;
        float ref;
        int recorded;
    } cases[] = {{kFuncGreater, 0.005f, kFuncDisabled},
                 {kFuncGreater, 0.01f, kFuncDisabled},
                 {kFuncGreater, 0.5f, kFuncGreater},
                 {kFuncLess, 0.005f, kFuncLess},
                 {kFuncNever, 0.5f, kFuncNever}};
    for (const Case& c : cases)
    {
        GfxBlendStateDesc desc;
        desc.alphaTestFunc = c.func;
        device.SetBlendState(device.CreateBlendState(desc), c.ref);
        EXPECT_EQ(Device().GetState().ff.Get().alphaFunc, c.recorded) << c.func << " " << c.ref;
        // The reference value is stored even when the function was recorded as disabled.
        EXPECT_FLOAT_EQ(Device().GetState().alphaValue, c.ref);
    }
    // Blending is off for One, Zero, One, Zero even with a state set.
    GLCallCounter counter(GetGLES20Functions());
    GfxBlendStateDesc opaque;
    // The last case above used kFuncNever, so this is a different state and is not filtered as a
    // repeat.
    opaque.alphaTestFunc = kFuncLess;
    device.SetBlendState(device.CreateBlendState(opaque), 0.3f);
    EXPECT_EQ(counter.Count("glBlendFuncSeparate"), 0);
    EXPECT_EQ(Device().GetState().blending, 0);
}

TEST_F(GfxDeviceGLES20Test, LightsAreWrittenIntoTheBuiltinParameters)
{
    GfxDevice& device = gfx.Device();
    float view[16];
    TestSetIdentity(view);
    view[12] = 1.0f;  // the eye sits at x = -1
    // Has to come before SetLight, since the expected light positions below are in eye space and
    // are read straight after each call.
    device.SetViewMatrix(view);

    GfxVertexLight spot = MakePointLight(0, 0, 2, 0.5f);
    spot.spotAngle = 60;
    spot.spotDirection[2] = -1;
    spot.type = kLightSpot;
    device.SetLight(1, spot);
    const float pi = 3.14159265f;
    // The 60 degree cone gives a half angle of 30 and a quarter angle of 15. The first element is
    // cos 30 = 0.8660 and the second 1 / (0.9659 - 0.8660), about 10.01. The third is the
    // attenuation passed to MakePointLight.
    ExpectVector(Builtin(kShaderVecLight0Atten + 1), std::cos(30 * pi / 180),
                 1.0f / (std::cos(15 * pi / 180) - std::cos(30 * pi / 180)), 0.5f, 0, "spot attenuation");
    // The view adds 1 to x, so the light at (0, 0, 2) lands at (1, 0, 2). The w of 1 marks a
    // position, which translation affects.
    ExpectVector(Builtin(kShaderVecLight0Position + 1), 1, 0, 2, 1, "spot position in eye space");
    ExpectVector(Builtin(kShaderVecLight0SpotDirection + 1), 0, 0, 1, 0, "negated spot direction");

    device.SetLight(0, MakePointLight(1, 2, 3, 0.25f));
    // A point light uses the same layout with a cosine limit of -1, which every angle meets, so no
    // direction is cut off.
    ExpectVector(Builtin(kShaderVecLight0Atten), -1, 1, 0.25f, 0, "point attenuation");
    ExpectVector(Builtin(kShaderVecLight0SpotDirection), 0, 0, 1, 0, "no spot");

    device.SetLight(2, MakeDirectionalLight(0, 1, 0, 0.5f));
    // The direction is negated and w is 0, so the translation in the view matrix leaves it alone.
    ExpectVector(Builtin(kShaderVecLight0Position + 2), 0, -1, 0, 0, "directional: towards the light");
    ExpectVector(Builtin(kShaderVecLight0Diffuse + 2), 0.5f, 0.5f, 0.5f, 1, "colour");
    EXPECT_EQ(Device().GetState().ff.Get().lightCount, 3);

    // Index 4 has no built-in slot: nothing changes.
    const BuiltinShaderParamValues before = Device().GetBuiltinParamValues();
    device.SetLight(4, MakeDirectionalLight(1, 0, 0, 1));
    device.SetLight(-1, MakeDirectionalLight(1, 0, 0, 1));
    // Compares with a copy taken before the two calls, so a write to any built-in vector would
    // show, not just one to a light.
    EXPECT_EQ(std::memcmp(before.vectors, Device().GetBuiltinParamValues().vectors, sizeof(before.vectors)), 0);
    EXPECT_EQ(Device().GetState().ff.Get().lightCount, 3);

    // Disables from index 0 upwards. The loop below also covers slot 3, which was never set.
    device.DisableLights(0);
    EXPECT_EQ(Device().GetState().ff.Get().lightCount, 0);
    for (int i = 0; i < 4; ++i)
    {
        ExpectVector(Builtin(kShaderVecLight0Diffuse + i), 0, 0, 0, 0, "disabled colour");
        // A disabled light is dark through its zero colour, while its position stays a unit
        // direction instead of a zero vector.
        ExpectVector(Builtin(kShaderVecLight0Position + i), 0, 0, 1, 0, "disabled position");
    }
}

TEST_F(GfxDeviceGLES20Test, MaterialAndAmbientAreRecorded)
{
    GfxDevice& device = gfx.Device();
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const float diffuse[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    device.SetMaterial(ambient, diffuse, ambient, ambient, 2.0f);
    // Alpha is forced to 1 for ambient, specular and emissive, although 0.4 was passed. Only the
    // diffuse alpha of 0.8 is kept.
    EXPECT_FLOAT_EQ(Device().GetState().matAmbient[3], 1.0f);
    EXPECT_FLOAT_EQ(Device().GetState().matSpecular[3], 1.0f);
    EXPECT_FLOAT_EQ(Device().GetState().matEmissive[3], 1.0f);
    EXPECT_FLOAT_EQ(Device().GetState().matDiffuse[3], 0.8f);
    // The argument 2 is recorded as 128, the largest exponent OpenGL's fixed-function lighting
    // accepts.
    EXPECT_FLOAT_EQ(Device().GetState().shininess, 128.0f);
    device.SetAmbient(ambient);
    // Unlike the material colours, the scene ambient keeps the alpha it was given.
    ExpectVector(Builtin(kShaderVecLightModelAmbient), 0.1f, 0.2f, 0.3f, 0.4f, "scene ambient");
}

TEST_F(GfxDeviceGLES20Test, ProjectionFollowsTheScreenOrientationOnlyForTheBackBuffer)
{
    GfxDevice& device = gfx.Device();
    float projection[16];
    // The width of 4 gives 2 / 4 = 0.5 for element (0, 0) and the height of 2 gives 2 / 2 = 1 for
    // element (1, 1). A half turn therefore shows as -0.5 in the first row, and a quarter turn
    // brings the 1 or -1 of the second row into it.
    TestSetOrtho(projection, -2, 2, -1, 1, -1, 1);
    struct Case
    {
        int orientation;
        float x0, x1;  // first row's x and y elements after rotation
    } cases[] = {{1, 0.5f, 0}, {4, 0, -1}, {3, 0, 1}, {2, -0.5f, 0}};
    for (const Case& c : cases)
    {
        // The orientation is set first because the projection is rotated with the orientation in
        // force when it is set.
        GetScreenManager().SetOrientation(c.orientation);
        device.SetProjectionMatrix(projection);
        const Matrix4x4f& used = Device().GetState().deviceProjMatrix;
        EXPECT_NEAR(used.Get(0, 0), c.x0, 1e-6f) << c.orientation;
        EXPECT_NEAR(used.Get(0, 1), c.x1, 1e-6f) << c.orientation;
        // Callers get back the matrix they set; the rotation exists only in deviceProjMatrix.
        EXPECT_EQ(std::memcmp(device.GetProjectionMatrix(), projection, sizeof(projection)), 0);
    }

    // With a render texture active the projection is used as set.
    int size = 0;
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, kRTFormatARGB32, true, false, false, size);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, true, false, size);
    // The loop ended with orientation 2, which would give -0.5 on the back buffer, so the 0.5
    // below proves that no rotation took place.
    device.SetRenderTargets(color, depth, 0);
    device.SetProjectionMatrix(projection);
    EXPECT_NEAR(Device().GetState().deviceProjMatrix.Get(0, 0), 0.5f, 1e-6f);
    // The screen manager is global, so the upright orientation is restored for later tests. The
    // back buffer is then selected again before the surfaces are destroyed.
    GetScreenManager().SetOrientation(1);
    device.SetRenderTargets(nullptr, nullptr, 0);
    device.DestroyRenderSurface(color, 0);
    device.DestroyRenderSurface(depth, 0);
}

// Lowers the attribute limit to 8 for the duration of the test. Eight stages must be refused with
// null, while four still fit.
TEST_F(GfxDeviceGLES20Test, TextureCombinersNeedRoomForTheirAttributes)
{
    GfxDevice& device = gfx.Device();
    ShaderForm::TextureBinding stages[8];
    const int saved = gGraphicsCaps.maxVertexAttributes;
    gGraphicsCaps.maxVertexAttributes = 8;
    EXPECT_EQ(device.CreateTextureCombiners(8, stages, nullptr), nullptr);
    TextureCombinersHandle four = device.CreateTextureCombiners(4, stages, nullptr);
    EXPECT_NE(four, nullptr);
    device.DeleteTextureCombiners(four);
    // Deleting also clears the caller's handle, so it cannot be used again by accident.
    EXPECT_EQ(four, nullptr);
    // The capabilities are global. The checks above are non-fatal, so this line is reached even
    // when one of them fails.
    gGraphicsCaps.maxVertexAttributes = saved;
}

// Object-space generation needs positions and sphere mapping needs normals. The queries without a
// unit answer for all units together.
TEST_F(GfxDeviceGLES20Test, TexGenNeedsFollowTheUnitsAndTheActiveProgram)
{
    GfxDevice& device = gfx.Device();
    const TextureID texture = device.CreateTextureID();
    float identity[16];
    TestSetIdentity(identity);
    device.SetTexture(1, texture, kTexDim2D);
    device.SetTextureTransform(1, kTexDim2D, kTexGenObject, true, identity);
    device.SetTexture(2, texture, kTexDim2D);
    device.SetTextureTransform(2, kTexDim2D, kTexGenSphereMap, true, identity);
    EXPECT_TRUE(device.IsPositionRequiredForTexGenUnit(1));
    EXPECT_FALSE(device.IsNormalRequiredForTexGenUnit(1));
    EXPECT_TRUE(device.IsNormalRequiredForTexGenUnit(2));
    EXPECT_TRUE(device.IsPositionRequiredForTexGen());
    EXPECT_TRUE(device.IsNormalRequiredForTexGen());
    device.DisableTextureUnit(1);
    EXPECT_FALSE(device.IsPositionRequiredForTexGenUnit(1));
    // Unit 2 is still sphere mapped here, so this also shows that sphere mapping does not ask for
    // positions.
    EXPECT_FALSE(device.IsPositionRequiredForTexGen());

    // Deleting the texture resets the units that held it.
    device.DeleteTexture(texture);
    EXPECT_FALSE(device.IsNormalRequiredForTexGen());
    // A texture ID of -1 marks a unit with nothing bound.
    EXPECT_EQ(Device().GetState().textures[2].texID, -1);
}

TEST_F(GfxDeviceGLES20Test, ClearOfColourWhileADepthTextureIsActiveClearsDepthOnly)
{
    GfxDevice& device = gfx.Device();
    int size = 0;
    RenderSurfaceHandle color =
        device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, kRTFormatDepth, true, false, false, size);
    ASSERT_NE(color, nullptr);
    // The surface has a depth format but still needs a colour renderbuffer: 8 x 8 pixels at 4
    // bytes make 256.
    EXPECT_EQ(size, 8 * 8 * 4);  // its colour renderbuffer
    RenderSurfaceHandle depth =
        device.CreateRenderDepthSurface(device.CreateTextureID(), 8, 8, kDepthFormat16, true, false, size);
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(device.SetRenderTargets(color, depth, 0));

    GLCallCounter counter(GetGLES20Functions());
    const float red[4] = {1, 0, 0, 1};
    // Everything is requested, yet the colour part has to be dropped before GL sees it. Depth
    // still goes through in a single glClear.
    device.Clear(kGfxClearAll, red, 1.0f, 0);
    EXPECT_EQ(counter.Count("glClearColor"), 0);
    EXPECT_EQ(counter.Count("glClearDepthf"), 1);
    EXPECT_EQ(counter.Count("glClear"), 1);
    // Blending states leave colour writes off while it is active.
    GfxBlendStateDesc blend;
    device.SetBlendState(device.CreateBlendState(blend), 0);
    EXPECT_EQ(Device().GetState().colorWriteMask, 0);
    device.SetRenderTargets(nullptr, nullptr, 0);
    device.DestroyRenderSurface(color, 0);
    device.DestroyRenderSurface(depth, 0);
}

// Sends more vertices than one immediate-mode batch holds and checks that the strip carries on
// across the flush.
TEST_F(GfxDeviceGLES20Test, ImmediateModeFlushesLongBatchesWithoutLosingTriangles)
{
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearColor, grey, 1, 0);
    device.GetFrameStats().ResetFrame();

    // A strip of 300 vertices zig-zagging across the whole viewport: every pixel must be covered.
    device.ImmediateBegin(kPrimitiveTriangleStripDeprecated);
    device.ImmediateColor(0, 1, 0, 1);
    for (int i = 0; i < 300; ++i)
    {
        // Integer division gives each pair of vertices the same x: vertices 0 and 1 lie at -1, and
        // vertices 298 and 299 at -1 + 2 * 149 / 149 = 1.
        const float x = -1.0f + 2.0f * float(i / 2) / 149.0f;
        device.ImmediateVertex(x, (i % 2) ? 1.0f : -1.0f, 0);
    }
    device.ImmediateEnd();
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 2);
    // A strip of 300 vertices has 298 triangles. Two separate strips lose two triangles each, so
    // reaching 298 takes 302 vertices in total: two have to be sent again after the flush.
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().triangles, 298);
    for (int x = 0; x < gfx.Width(); x += 3)
        ASSERT_TRUE(PixelNear(gfx.ReadPixel(x, 20), MakePixel(0, 1, 0, 1), 1)) << "gap at x = " << x;

    // Invalid texture-coordinate units are refused.
    device.ImmediateTexCoord(8, 0, 0);
    device.ImmediateTexCoord(-1, 0, 0);
    EXPECT_EQ(log.CountContaining("Invalid unit for texcoord"), 2u);
}

// Requests that OpenGL ES 2.0 cannot serve are reported in the log, and the GL error check at the
// end shows that they raise no GL error.
TEST_F(GfxDeviceGLES20Test, UnsupportedRequestsAreReported)
{
    GfxDevice& device = gfx.Device();
    uint8_t data[4] = {0, 0, 0, 0};
    device.UploadTexture3D(device.CreateTextureID(), data, 1, 1, 1, 4, 1, 0);
    EXPECT_TRUE(log.Contains("3D textures are not supported by OpenGLES!"));
    device.SetTextureParams(device.CreateTextureID(), kTexDim2D, kTexFilterBilinear, TextureWrapMode(5), 1, false);
    EXPECT_TRUE(log.Contains("Wrap mode not supported by OpenGLES!"));
    EXPECT_TRUE(device.IsValidState());
    EXPECT_TRUE(device.ReservedQuery70());
    EXPECT_FALSE(device.GetInvertProjectionMatrix());
    EXPECT_EQ(device.GetDefaultRTFormat(), kRTFormatARGB32);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}
