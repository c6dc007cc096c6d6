// The guards both OpenGL ES devices share, run as one table on each device: dynamic chunks beyond their
// limits, released counts beyond the reservation, index ranges outside a buffer's indices, render surfaces
// and textures of sizes GL cannot take; and a context that is really lost, after which everything draws
// again.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/Tests/BothGLDevices.h"
#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// WritePositionColorVertices depends on this mask: it writes 12 bytes of position followed by 4
// bytes of colour, 16 bytes per vertex. Adding a channel here means changing the writer as well.
const uint32_t kPositionColorMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
const uint32_t kRed = 0xFF0000FF;   // red in the lowest byte
const uint32_t kBlue = 0xFFFF0000;

ChannelAssigns PositionColorChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}

// Four corners of the whole viewport, as a strip (bottom left, top left, bottom right, top right).
const float kStripCorners[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};

// Corners repeat every four vertices, so only the first four are needed to cover the viewport.
// memcpy is used because the destination is raw chunk memory with no type of its own.
void WritePositionColorVertices(void* out, int count, uint32_t color)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i)
    {
        std::memcpy(bytes + i * 16, kStripCorners[i % 4], 12);
        std::memcpy(bytes + i * 16 + 12, &color, 4);
    }
}

// A mesh buffer with the viewport quad as two indexed triangles.
struct QuadBuffer
{
    float positions[4][3];
    uint32_t colors[4];
    // Both triangles, 0-1-2 and 2-1-3, run clockwise and share the edge between corners 1 and 2,
    // so culling treats them alike.
    uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // There is no destructor to free this; each test hands it to DeleteVBO while the device still
    // exists.
    VBO* vbo = nullptr;

    QuadBuffer(GfxDevice& device, uint32_t color)
    {
        std::memcpy(positions, kStripCorners, sizeof(positions));
        for (uint32_t& c : colors)
            c = color;
        VertexBufferData data;
        // The descriptor points into this struct's own arrays, and one descriptor serves both the
        // vertex and the index update.
        data.channelData[kShaderChannelVertex] = positions;
        data.channelData[kShaderChannelColor] = colors;
        data.vertexCount = 4;
        data.indices = indices;
        data.bytesPerIndex = 2;
        data.indexCount = 6;
        vbo = device.CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData(data);
    }
};

// The test parameter supplies the API level and the factory, so each test body runs once per
// device, on a headless context of its own.
class DeviceGuards : public ::testing::TestWithParam<GLDeviceKind>
{
protected:
    DeviceGuards() : m_Gfx(GetParam().api, GetParam().factory) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_Gfx.IsValid());
        ResetState();
    }

    // Black pixels and zeroed counters give each test a known start: a coloured centre must come
    // from the test's own draws, and draw statistics can be compared with absolute numbers.
    void ResetState()
    {
        ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1, 0);
        Device().GetFrameStats().ResetFrame();
    }

    GfxDevice& Device() { return m_Gfx.Device(); }
    GLFunctions& DeviceGL()
    {
        return DeviceGLFunctions(Device(), GetParam().api);
    }
    int DrawCalls() { return Device().GetFrameStats().GetDrawStats().calls; }
    RGBA8Pixel Centre() { return m_Gfx.ReadPixel(m_Gfx.Width() / 2, m_Gfx.Height() / 2); }

    HeadlessGfx m_Gfx;
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothDevices, DeviceGuards, ::testing::ValuesIn(kBothGLDevices), GLDeviceName);

// Requests chunks at and just past each limit. A refusal must log one message, return false and
// also drop the chunk that was ready before it, so that a caller ignoring the result does not draw
// stale geometry.
TEST_P(DeviceGuards, DynamicChunksBeyondTheirLimitsAreRefusedAndLeaveNothingToDraw)
{
    // The accepted rows sit exactly on a limit and the refused ones just above it: four more
    // vertices for quads, which is one whole quad, and one more elsewhere. The rows with
    // 0xFFFFFFFF use the largest 32-bit count, where size arithmetic in 32 bits could wrap to a
    // small number.
    struct Case
    {
        DynamicVBO::Primitive primitive;
        uint32_t maxVertices;
        uint32_t maxIndices;
        bool accepted;
    } cases[] = {
        {DynamicVBO::kDrawQuads, DynamicVBO::kMaxQuadVertices, 0, true},
        {DynamicVBO::kDrawQuads, DynamicVBO::kMaxQuadVertices + 4, 0, false},
        {DynamicVBO::kDrawIndexedTriangles, DynamicVBO::kMaxIndexedVertices, 3, true},
        {DynamicVBO::kDrawIndexedTriangles, DynamicVBO::kMaxIndexedVertices + 1, 3, false},
        {DynamicVBO::kDrawIndexedTriangles, 100, 0xFFFFFFFFu, false},
        {DynamicVBO::kDrawIndexedTriangleStrip, 100, DynamicVBO::kMaxChunkIndices + 1, false},
        {DynamicVBO::kDrawTriangleStrip, DynamicVBO::kMaxChunkVertices + 1, 0, false},
        {DynamicVBO::kDrawTriangleStrip, 0xFFFFFFFFu, 0, false},
    };
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.primitive << ", " << c.maxVertices << " vertices, "
                                        << c.maxIndices << " indices");
        // A drawable chunk first, so that a refusal has something to forget.
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(kPositionColorMask, 4, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
        WritePositionColorVertices(vertices, 4, kRed);
        dynamic.ReleaseChunk(4, 0);

        // Capturing starts after the valid chunk is finished, so the message counts below concern
        // only the request under test.
        ScopedLogCapture log;
        vertices = indices = nullptr;
        EXPECT_EQ(dynamic.GetChunk(kPositionColorMask, c.maxVertices, c.maxIndices, c.primitive, &vertices, &indices),
                  c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(log.Count(), 0u);
            // Releasing with zero counts closes the accepted reservation before the next pass asks
            // for a chunk again.
            dynamic.ReleaseChunk(0, 0);
            continue;
        }
        EXPECT_EQ(log.CountContaining("Dynamic geometry chunk is too large"), 1u);
        const int callsBefore = DrawCalls();
        // The first draw would show the earlier red chunk if the refusal had kept it. The second
        // follows a release that belongs to no reservation, which must not bring a chunk back to
        // life.
        dynamic.DrawChunk(PositionColorChannels(), 2);
        dynamic.ReleaseChunk(4, 6);
        dynamic.DrawChunk(PositionColorChannels(), 2);
        EXPECT_EQ(DrawCalls(), callsBefore) << "a refused chunk draws nothing";
    }
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_P(DeviceGuards, ReleasedCountsAboveTheReservationAreCutToIt)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(kPositionColorMask, 4, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
    WritePositionColorVertices(vertices, 4, kRed);
    // Four vertices were reserved. At 16 bytes each, 400000000 vertices would be 6.4 billion
    // bytes, more than 32 bits can hold, so the count has to be cut before it is turned into a
    // size.
    dynamic.ReleaseChunk(400000000u, 0);
    dynamic.DrawChunk(PositionColorChannels(), 2);
    // A count of 4 shows that the draw used the reservation, not the number passed to the release.
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().vertices, 4);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(1, 0, 0, 1), 0)) << Centre();

    ASSERT_TRUE(dynamic.GetChunk(kPositionColorMask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    // Blue over the red of the first half proves that the indexed draw really took place.
    WritePositionColorVertices(vertices, 4, kBlue);
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(indices, quad, sizeof(quad));
    dynamic.ReleaseChunk(400000000u, 400000000u);
    dynamic.DrawChunk(PositionColorChannels(), 2);
    // The statistics were not reset between the two draws, so this is 4 + 4.
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().vertices, 8);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(0, 0, 1, 1), 0)) << Centre();
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_P(DeviceGuards, IndexRangesOutsideTheStoredIndicesAreRefused)
{
    QuadBuffer quad(Device(), kRed);
    // The buffer holds 6 indices of 2 bytes, 12 bytes in all. Starting at byte 6 means index 3, so
    // 3 more just fit; starting at byte 2 means index 1, and 1 + 6 = 7 is one too many. In the
    // last row 0x80000000 * 2 is 2 to the 32nd, which becomes 0 in 32-bit arithmetic and would
    // pass a check made on the wrapped byte size.
    struct Case
    {
        uint32_t firstIndexByte;
        uint32_t indexCount;
        bool drawn;
    } cases[] = {
        {0, 6, true}, {6, 3, true}, {0, 7, false}, {2, 6, false}, {12, 1, false}, {0xFFFFFFF0u, 6, false},
        {0, 0x80000000u, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.firstIndexByte << " + " << c.indexCount << " indices");
        ScopedLogCapture log;
        const int callsBefore = DrawCalls();
        quad.vbo->DrawVBO(PositionColorChannels(), c.firstIndexByte, c.indexCount, false, 2, 0, 4, 0);
        // Comparing with the count taken just before keeps each row independent of how many
        // earlier rows were drawn.
        EXPECT_EQ(DrawCalls(), callsBefore + (c.drawn ? 1 : 0));
        EXPECT_EQ(log.CountContaining("Draw call refused: the index range lies outside the buffer's indices"),
                  c.drawn ? 0u : 1u);
    }
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(1, 0, 0, 1), 0)) << Centre();
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(quad.vbo);
}

TEST_P(DeviceGuards, RenderSurfacesOfSizesGLCannotTakeAreNullAndUncounted)
{
    // The limit is whatever the running device reports, so the rows with max + 1 stay one past it
    // on any driver. With a limit of 4096, max * 64 is 262144, and its square is 2 to the 36th,
    // too large for a 32-bit pixel count.
    const int max = gGraphicsCaps.maxRenderTextureSize;
    struct Case
    {
        int width;
        int height;
    } refused[] = {{0, 0}, {-8, 8}, {8, -8}, {0, 8}, {max + 1, 8}, {8, max + 1}, {max * 64, max * 64}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ScopedLogCapture log;
        const TextureID texture = Device().CreateTextureID();
        // Starting from -1 shows that the refused call itself writes the 0; a size left untouched
        // would fail the check.
        int size = -1;
        EXPECT_EQ(Device().CreateRenderColorSurface(texture, c.width, c.height, kRTFormatARGB32, false, false, false,
                                                    size),
                  nullptr);
        EXPECT_EQ(size, 0);
        size = -1;
        EXPECT_EQ(Device().CreateRenderDepthSurface(0, c.width, c.height, kDepthFormat16, false, false, size), nullptr);
        EXPECT_EQ(size, 0);
        // One message comes from the colour surface and one from the depth surface.
        EXPECT_EQ(log.CountContaining("cannot be made"), 2u);
        EXPECT_EQ(Device().GetFrameStats().GetRenderTextureBytes(), 0);
        Device().DeleteTexture(texture);
    }

    // The largest size still works.
    const TextureID texture = Device().CreateTextureID();
    int colorSize = 0, depthSize = 0;
    // Only one side is at the limit, which tests the boundary without allocating a full square of
    // that size.
    RenderSurfaceHandle color =
        Device().CreateRenderColorSurface(texture, 8, max, kRTFormatARGB32, false, false, false, colorSize);
    RenderSurfaceHandle depth = Device().CreateRenderDepthSurface(0, 8, max, kDepthFormat16, false, false, depthSize);
    EXPECT_NE(color, nullptr);
    EXPECT_NE(depth, nullptr);
    // Colour takes 4 bytes per pixel and depth 2: with a limit of 4096 that is 131072 and 65536
    // bytes.
    EXPECT_EQ(colorSize, 8 * max * 4);
    EXPECT_EQ(depthSize, 8 * max * 2);
    Device().DestroyRenderSurface(color, colorSize);
    Device().DestroyRenderSurface(depth, depthSize);
    Device().DeleteTexture(texture);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_P(DeviceGuards, TextureUploadsWithoutAPositiveSizeAreRefused)
{
    // 64 bytes cover the valid 4 x 4 upload below even at 4 bytes per pixel.
    const uint8_t pixels[4 * 4 * 4] = {};
    struct Case
    {
        int width;
        int height;
    } refused[] = {{0, 4}, {4, 0}, {-3, 4}, {4, -3}, {-1, -1}};
    // Counting GL calls shows that a refusal happens before GL is reached, which the log message
    // alone would not prove.
    GLCallCounter counter(DeviceGL());
    for (const Case& c : refused)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ScopedLogCapture log;
        const TextureID texture = Device().CreateTextureID();
        Device().UploadTexture2D(texture, kTexDim2D, pixels, c.width, c.height, kTexFormatARGB4444, 3, 0, 0, 0);
        EXPECT_EQ(log.CountContaining("is not a texture size"), 1u);
        Device().DeleteTexture(texture);
    }
    EXPECT_EQ(counter.Count("glTexImage2D"), 0);

    const TextureID texture = Device().CreateTextureID();
    Device().UploadTexture2D(texture, kTexDim2D, pixels, 4, 4, kTexFormatARGB4444, 1, 0, 0, 0);
    // One valid upload raises the count to exactly 1, so the 0 above cannot come from a counter
    // that misses the calls.
    EXPECT_EQ(counter.Count("glTexImage2D"), 1);
    Device().DeleteTexture(texture);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

// Draws once, loses the context, then goes through each kind of resource in turn. The colours
// change from step to step, so a picture left by the previous step cannot pass for the next one.
TEST_P(DeviceGuards, AfterTheContextIsLostEverythingIsMadeAgainAndDraws)
{
    GfxDevice& device = Device();
    QuadBuffer quad(device, kRed);
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(device, resources);
    ResetState();  // every pass sets its texture stages; the uploads left unit 0 bound
    quad.vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    // The baseline is an ASSERT because the checks after the loss mean nothing if the mesh never
    // drew.
    ASSERT_TRUE(PixelNear(Centre(), MakePixel(1, 0, 0, 1), 0)) << Centre();

    ASSERT_TRUE(m_Gfx.LoseContext());
    // The release has to follow the loss and come before any new upload, since it makes the device
    // let go of objects that belonged to the old context.
    device.ReleaseAllResources();
    // The texture owner uploads its textures again under their old names.
    const uint8_t solid[4] = {204, 102, 51, 255};
    device.UploadTexture2D(resources.solid, kTexDim2D, solid, 1, 1, kTexFormatRGBA32, 1, 0, 0, 0);
    device.SetTextureParams(resources.solid, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    ResetState();
    // This also separates the steps: the red seen before the loss is gone, so red in the next
    // check must come from the mesh buffer's new draw.
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(0, 0, 0, 1), 0)) << "the new context starts black";

    // The mesh buffer from its kept copy.
    quad.vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(1, 0, 0, 1), 0)) << "mesh buffer: " << Centre();

    // The dynamic buffer.
    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(kPositionColorMask, 4, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
    WritePositionColorVertices(vertices, 4, kBlue);
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(PositionColorChannels(), 2);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(0, 0, 1, 1), 0)) << "dynamic buffer: " << Centre();

    // Immediate mode and a texture uploaded again.
    DrawTexturedQuad(device, resources.sheet, resources.solidName);
    // A tolerance of 1 per channel allows for rounding as the texture colour passes through the
    // pipeline; the untextured checks ask for exact values.
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{204, 102, 51, 255}, 1)) << "texture: " << Centre();
    device.SetTextureCombiners(nullptr, nullptr);

    // A render texture made in the new context: filled green, then shown on the screen.
    const TextureID target = device.CreateTextureID();
    int colorSize = 0, depthSize = 0;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(target, 16, 16, kRTFormatARGB32, true, false, false,
                                                                colorSize);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, true, false, depthSize);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(device.SetRenderTargets(color, depth, 0));
    // The viewport is set to the 16 x 16 target here, so ResetFixedFunctionState below is given
    // the screen size again before the quad is drawn.
    device.SetViewport(0, 0, 16, 16);
    const float green[4] = {0, 1, 0, 1};
    device.Clear(kGfxClearColor, green, 1, 0);
    EXPECT_TRUE(device.SetRenderTargets(nullptr, nullptr, 0));
    device.SetTextureParams(target, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    FastPropertyName targetName;
    targetName.Init("_LostContextTarget");
    // The quad finds its texture by name through the property sheet, so the new target is entered
    // there under a name of its own.
    resources.sheet.GetOrCreateTexEnv(targetName)->SetTextureInfo(target, kTexDim2D, nullptr);
    ResetFixedFunctionState(device, m_Gfx.Width(), m_Gfx.Height());
    DrawTexturedQuad(device, resources.sheet, targetName);
    EXPECT_TRUE(PixelNear(Centre(), MakePixel(0, 1, 0, 1), 0)) << "render texture: " << Centre();

    // The texture stages are cleared before the target is destroyed, so none of them still refers
    // to it.
    device.SetTextureCombiners(nullptr, nullptr);
    device.DestroyRenderSurface(color, colorSize);
    device.DestroyRenderSurface(depth, depthSize);
    device.DeleteTexture(target);
    device.DeleteVBO(quad.vbo);
    // A single check at the end covers every step, as GL keeps an error flag until it is read.
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}
