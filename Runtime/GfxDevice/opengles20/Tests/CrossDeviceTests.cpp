// The same drawing on the OpenGL ES 1.1 and the OpenGL ES 2.0 device: the fixed-function state table and a
// small scene, compared with each other and with values computed by hand.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// The spot light row: this device ramps linearly between the cosines of half and a quarter of the
// spot angle, the 1.1 pipeline by its spot exponent; each device has its own hand value.
RGBA8Pixel ExpectedOnGLES20(const FixedFunctionCase& testCase)
{
    if (testCase.name == "SpotLight")
    {
        const float cosine = 2.0f / std::sqrt(6.0f);
        const float outer = std::cos(45.0f * 3.14159265f / 180.0f), inner = std::cos(22.5f * 3.14159265f / 180.0f);
        return LitPixel(cosine * std::min(std::max((cosine - outer) / (inner - outer), 0.0f), 1.0f));
    }
    return testCase.expected;
}

std::vector<RGBA8Pixel> DrawTable(int api, GfxDeviceFactory factory)
{
    std::vector<RGBA8Pixel> pixels;
    HeadlessGfx gfx(api, factory);
    if (!gfx.IsValid())
        return pixels;
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(gfx.Device(), resources);
    for (const FixedFunctionCase& testCase : MakeFixedFunctionCases())
        pixels.push_back(DrawFixedFunctionCase(gfx, resources, testCase));
    return pixels;
}

// ---------------------------------------------------------------------------------------------------------
// The scene: a render texture filled with blue and a yellow left half, then on a grey screen a lit, textured,
// fogged, alpha-tested quad (lower left), an immediate-mode strip with a red-to-green gradient (top), and the
// render texture shown on a quad (lower right).

void SetWorld(GfxDevice& device, float scale, float x, float y, float z)
{
    float world[16];
    TestSetIdentity(world);
    world[0] = world[5] = world[10] = scale;
    world[12] = x;
    world[13] = y;
    world[14] = z;
    device.SetWorldMatrix(world);
}

TextureCombinersHandle SetSingleStage(GfxDevice& device, ShaderForm::PropertySheet& sheet, FastPropertyName name,
                                      uint32_t color, uint32_t alpha)
{
    ShaderForm::TextureBinding stage;
    stage.texName = name;
    stage.colorCombiner = color;
    stage.alphaCombiner = alpha;
    TextureCombinersHandle combiners = device.CreateTextureCombiners(1, &stage, &sheet);
    device.SetTextureCombiners(combiners, &sheet);
    return combiners;
}

std::vector<RGBA8Pixel> DrawScene(int api, GfxDeviceFactory factory, std::string& errors)
{
    ScopedLogCapture log;
    HeadlessGfx gfx(api, factory);
    if (!gfx.IsValid())
        return {};
    GfxDevice& device = gfx.Device();
    const float white[4] = {1, 1, 1, 1};

    // Textures: the render texture, and a 2x2 texture whose right column is transparent.
    const TextureID target = device.CreateTextureID();
    int size = 0;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(target, 32, 32, kRTFormatARGB32, true, false, false, size);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 32, 32, kDepthFormat16, true, false, size);
    const uint8_t halfTransparent[16] = {204, 102, 51, 255, 204, 102, 51, 0, 204, 102, 51, 255, 204, 102, 51, 0};
    const TextureID cutout = CreateTestTexture(device, 2, 2, halfTransparent);
    ShaderForm::PropertySheet sheet;
    FastPropertyName cutoutName("_SceneCutout"), targetName("_SceneTarget");
    sheet.GetOrCreateTexEnv(cutoutName)->SetTextureInfo(cutout, kTexDim2D, nullptr);
    sheet.GetOrCreateTexEnv(targetName)->SetTextureInfo(target, kTexDim2D, nullptr);

    // The pass into the render texture.
    device.SetRenderTargets(color, depth, 0);
    ResetFixedFunctionState(device, 32, 32);
    const float blue[4] = {0, 0, 1, 1};
    device.Clear(kGfxClearAll, blue, 1, 0);
    SetWorld(device, 1, 0, 0, 0);
    float halfWidth[16];
    TestSetIdentity(halfWidth);
    halfWidth[0] = 0.5f;
    halfWidth[12] = -0.5f;
    device.SetWorldMatrix(halfWidth);
    const float yellow[4] = {1, 1, 0, 1};
    DrawImmediateQuad(device, 0, yellow);
    device.SetRenderTargets(nullptr, nullptr, 0);
    device.SetTextureParams(target, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);

    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearAll, grey, 1, 0);

    // The lit, textured, fogged, alpha-tested quad: lower left quadrant, 20 units in front of the eye.
    SetLitMaterial(device);
    device.SetLight(0, MakeDirectionalLight(0, 0, -1, 1));
    GfxFogParams fog = {kFogLinear, {0, 0, 1, 1}, 0.0f, 40.0f, 0.0f};
    device.EnableFog(fog);
    GfxBlendStateDesc alphaTest;
    alphaTest.alphaTestFunc = kFuncGreater;
    device.SetBlendState(device.CreateBlendState(alphaTest), 0.5f);
    const uint32_t modulate = CombinerWord(1, kCombSrcTexture, kCombOpColor, kCombSrcPrevious, kCombOpColor);
    const uint32_t modulateAlpha = CombinerWord(1, kCombSrcTexture, kCombOpAlpha, kCombSrcPrevious, kCombOpAlpha);
    TextureCombinersHandle combiners = SetSingleStage(device, sheet, cutoutName, modulate, modulateAlpha);
    SetWorld(device, 0.5f, -0.5f, -0.5f, -20.0f);
    DrawImmediateQuad(device, 0, white);
    device.DeleteTextureCombiners(combiners);
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());

    // The strip across the top, red on the left to green on the right.
    device.ImmediateBegin(kPrimitiveTriangleStripDeprecated);
    for (int k = 0; k <= 4; ++k)
    {
        const float x = -1.0f + 0.5f * k;
        const float t = (x + 1.0f) / 2.0f;
        for (float y : {0.5f, 1.0f})
        {
            device.ImmediateNormal(0, 0, 1);
            device.ImmediateColor(1 - t, t, 0, 1);
            device.ImmediateVertex(x, y, 0);
        }
    }
    device.ImmediateEnd();

    // The render texture on the lower right quadrant.
    const uint32_t replace = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    combiners = SetSingleStage(device, sheet, targetName, replace, replace);
    SetWorld(device, 0.5f, 0.5f, -0.5f, 0);
    DrawImmediateQuad(device, 0, white);
    device.DeleteTextureCombiners(combiners);
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());

    std::vector<RGBA8Pixel> frame = gfx.ReadFrame();
    if (gfx.TakeGLError() != GL_NO_ERROR)
        errors += "GL error on API " + std::to_string(api) + "\n";
    for (const CapturedLogEntry& entry : log.Entries())
        errors += entry.message + "\n";
    device.DestroyRenderSurface(color, 0);
    device.DestroyRenderSurface(depth, 0);
    return frame;
}
}  // namespace

TEST(CrossDevice, FixedFunctionTableAgreesBetweenTheDevicesAndWithTheHandValues)
{
    ScopedLogCapture log;
    const std::vector<RGBA8Pixel> gles1 = DrawTable(1, &CreateGfxDeviceGLES);
    const std::vector<RGBA8Pixel> gles2 = DrawTable(2, &CreateGfxDeviceGLES20);
    const std::vector<FixedFunctionCase> cases = MakeFixedFunctionCases();
    ASSERT_EQ(gles1.size(), cases.size());
    ASSERT_EQ(gles2.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const FixedFunctionCase& c = cases[i];
        EXPECT_TRUE(PixelNear(gles1[i], c.expected, c.tolerance)) << c.name << " on 1.1: " << gles1[i];
        const RGBA8Pixel expected2 = ExpectedOnGLES20(c);
        EXPECT_TRUE(PixelNear(gles2[i], expected2, c.tolerance)) << c.name << " on 2.0: " << gles2[i];
        if (c.sameOnBothDevices)
        {
            EXPECT_TRUE(PixelNear(gles1[i], gles2[i], c.tolerance))
                << c.name << ": 1.1 " << gles1[i] << " vs 2.0 " << gles2[i];
        }
    }
}

TEST(CrossDevice, SceneRendersAlikeOnBothDevices)
{
    std::string errors;
    const std::vector<RGBA8Pixel> gles1 = DrawScene(1, &CreateGfxDeviceGLES, errors);
    const std::vector<RGBA8Pixel> gles2 = DrawScene(2, &CreateGfxDeviceGLES20, errors);
    ASSERT_EQ(gles1.size(), 64u * 64u);
    ASSERT_EQ(gles2.size(), 64u * 64u);
    EXPECT_EQ(errors, "");

    // Every pixel agrees within a small tolerance.
    int differing = 0;
    for (size_t i = 0; i < gles1.size(); ++i)
        if (!PixelNear(gles1[i], gles2[i], 3) && ++differing <= 5)
            ADD_FAILURE() << "pixel (" << i % 64 << ", " << i / 64 << "): 1.1 " << gles1[i] << " vs 2.0 " << gles2[i];

    // And a few points against hand values: lit (0.9, 0.7, 0.5) x texture (0.8, 0.4, 0.2), half fogged to blue;
    // the cut-out half shows the background; the strip's gradient; the render texture's two halves.
    const float t8 = 8.5f / 64.0f, t32 = 32.5f / 64.0f, t56 = 56.5f / 64.0f;
    struct Point
    {
        int x, y;
        RGBA8Pixel expected;
    } points[] = {
        {8, 16, MakePixel(0.5f * 0.72f, 0.5f * 0.28f, 0.5f * 0.1f + 0.5f, 1)},
        {24, 16, MakePixel(0.5f, 0.5f, 0.5f, 1)},
        {8, 56, MakePixel(1 - t8, t8, 0, 1)},
        {32, 56, MakePixel(1 - t32, t32, 0, 1)},
        {56, 56, MakePixel(1 - t56, t56, 0, 1)},
        {32, 40, MakePixel(0.5f, 0.5f, 0.5f, 1)},
        {40, 16, MakePixel(1, 1, 0, 1)},
        {56, 16, MakePixel(0, 0, 1, 1)},
    };
    for (const Point& p : points)
    {
        EXPECT_TRUE(PixelNear(gles1[p.y * 64 + p.x], p.expected, 3)) << "1.1 at " << p.x << "," << p.y << ": "
                                                                     << gles1[p.y * 64 + p.x] << " expected " << p.expected;
        EXPECT_TRUE(PixelNear(gles2[p.y * 64 + p.x], p.expected, 3)) << "2.0 at " << p.x << "," << p.y << ": "
                                                                     << gles2[p.y * 64 + p.x] << " expected " << p.expected;
    }
}

namespace
{
// A white floor at y = -1 from 1 to 60 units ahead, seen through a 60-degree perspective, fogged to
// blue: the fog distance changes across every one of its two triangles.
std::vector<RGBA8Pixel> DrawFoggedFloor(int api, GfxDeviceFactory factory, int mode)
{
    HeadlessGfx gfx(api, factory);
    if (!gfx.IsValid())
        return {};
    GfxDevice& device = gfx.Device();
    ResetFixedFunctionState(device, gfx.Width(), gfx.Height());
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearAll, grey, 1, 0);
    const float nearPlane = 0.3f, farPlane = 100.0f, f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    float projection[16] = {0};
    projection[0] = projection[5] = f;
    projection[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    projection[11] = -1.0f;
    projection[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    device.SetProjectionMatrix(projection);
    SetWorld(device, 1, 0, 0, 0);
    GfxFogParams fog = {mode, {0, 0, 1, 1}, 2.0f, 40.0f, 0.05f};
    device.EnableFog(fog);
    const float corners[4][2] = {{-30, -1}, {-30, -60}, {30, -60}, {30, -1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        device.ImmediateNormal(0, 1, 0);
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateVertex(corner[0], -1.0f, corner[1]);
    }
    device.ImmediateEnd();
    return gfx.ReadFrame();
}
}  // namespace

// Fog is measured to the eye plane and evaluated per pixel on both devices, so a floor receding
// into fog of every mode looks the same on them.
TEST(CrossDevice, AFloorRecedingIntoFogLooksAlikeOnBothDevices)
{
    for (int mode : {int(kFogLinear), int(kFogExp), int(kFogExp2)})
    {
        const std::vector<RGBA8Pixel> gles1 = DrawFoggedFloor(1, &CreateGfxDeviceGLES, mode);
        const std::vector<RGBA8Pixel> gles2 = DrawFoggedFloor(2, &CreateGfxDeviceGLES20, mode);
        ASSERT_EQ(gles1.size(), 64u * 64u);
        ASSERT_EQ(gles2.size(), 64u * 64u);
        int worst = 0, fogged = 0;
        for (size_t i = 0; i < gles1.size(); ++i)
        {
            worst = std::max({worst, std::abs(gles1[i].r - gles2[i].r), std::abs(gles1[i].b - gles2[i].b)});
            if (gles1[i].b > gles1[i].r + 8)
                ++fogged;
        }
        EXPECT_LE(worst, 2) << "fog mode " << mode;
        EXPECT_GT(fogged, 64 * 8) << "fog mode " << mode;
    }
}

// A mesh frees or rewrites its index memory whenever a script edits it; the device buffer must have
// taken its own copy, or every later frame draws from that memory.
TEST(CrossDevice, MeshBuffersDrawTheIndicesTheyWereGivenAfterTheCallerFreesThem)
{
    struct Device
    {
        int api;
        GfxDeviceFactory factory;
    };
    for (const Device& d : {Device{1, &CreateGfxDeviceGLES}, Device{2, &CreateGfxDeviceGLES20}})
    {
        SCOPED_TRACE(d.api);
        HeadlessGfx gfx(d.api, d.factory);
        ASSERT_TRUE(gfx.IsValid());
        ResetFixedFunctionState(gfx.Device(), gfx.Width(), gfx.Height());
        const float black[4] = {0, 0, 0, 1};
        gfx.Device().Clear(kGfxClearColor, black, 1, 0);

        float positions[12] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0};
        std::uint32_t colors[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
        auto indices = std::make_unique<std::vector<std::uint16_t>>(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3});
        VertexBufferData data;
        data.channelData[kShaderChannelVertex] = positions;
        data.channelData[kShaderChannelColor] = colors;
        data.vertexCount = 4;
        data.indices = indices->data();
        data.bytesPerIndex = 2;
        data.indexCount = 6;
        VBO* vbo = gfx.Device().CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(data);
        std::fill(indices->begin(), indices->end(), std::uint16_t(0));
        indices.reset();

        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(10, 50), MakePixel(0, 1, 0, 1), 4)) << gfx.ReadPixel(10, 50);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(50, 10), MakePixel(0, 1, 0, 1), 4)) << gfx.ReadPixel(50, 10);
        gfx.Device().DeleteVBO(vbo);
    }
}
