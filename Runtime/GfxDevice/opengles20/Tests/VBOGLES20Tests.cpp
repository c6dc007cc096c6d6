// Vertex buffers of the OpenGL ES 2.0 device: drawing from GL buffers, vertex-array objects, mapping,
// re-creation after a context change, index ranges and the dynamic chunk buffer.

#include <functional>

#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// A quad over the viewport with positions and colours.
struct QuadMesh
{
    float positions[4][3] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    uint32_t colors[4];
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    uint32_t indices32[6] = {0, 1, 2, 0, 2, 3};

    explicit QuadMesh(uint32_t color)
    {
        for (uint32_t& c : colors)
            c = color;
    }
    VertexBufferData Data(bool wideIndices = false)
    {
        VertexBufferData data;
        data.channelData[kShaderChannelVertex] = positions;
        data.channelData[kShaderChannelColor] = colors;
        data.vertexCount = 4;
        data.indices = wideIndices ? static_cast<void*>(indices32) : static_cast<void*>(indices);
        data.bytesPerIndex = wideIndices ? 4 : 2;
        data.indexCount = 6;
        return data;
    }
};

ChannelAssigns PositionColorChannels()
{
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    return channels;
}

const uint32_t kRed = 0xFF0000FFu;  // red in the lowest byte
const uint32_t kGreen = 0xFF00FF00u;
const uint32_t kBlue = 0xFFFF0000u;

class VBOGLES20 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gfx.IsValid());
        ResetFixedFunctionState(gfx.Device(), gfx.Width(), gfx.Height());
    }
    void ClearGrey()
    {
        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        gfx.Device().Clear(kGfxClearColor, grey, 1, 0);
    }
    RGBA8Pixel Centre() { return gfx.ReadPixel(32, 32); }

    ScopedLogCapture log;
    HeadlessGfx gfx{2, &CreateGfxDeviceGLES20};
};
}  // namespace

TEST_F(VBOGLES20, StaticBufferDrawsAndReusesItsVertexArrayObject)
{
    GfxDevice& device = gfx.Device();
    GLES2VBO* vbo = static_cast<GLES2VBO*>(device.CreateVBO());
    QuadMesh mesh(kRed);
    vbo->UpdateVertexData(mesh.Data());
    vbo->UpdateIndexData(mesh.Data());
    EXPECT_EQ(vbo->GetVertexDataSize(), 4 * 16 + 6 * 2);
    const ChannelAssigns channels = PositionColorChannels();

    GLCallCounter counter(GetGLES20Functions());
    ClearGrey();
    vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{255, 0, 0, 255}, 0)) << Centre();
    if (gGraphicsCaps.hasVertexArrayObjectES2)
    {
        EXPECT_EQ(counter.Count("glGenVertexArraysOES"), 1);
        EXPECT_EQ(vbo->GetVertexArrayObjectCount(), 1);
        EXPECT_EQ(counter.Count("glVertexAttribPointer"), 2);  // set up once, inside the object
    }

    // Half the indices: one triangle, the lower-right one is missing.
    ClearGrey();
    vbo->DrawVBO(channels, 0, 3, false, 1, 0, 4, 0);
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(5, 50), RGBA8Pixel{255, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(gfx.ReadPixel(58, 5), RGBA8Pixel{128, 128, 128, 255}, 1));
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    device.DeleteVBO(vbo);
}

// A buffer's vertex-array object stays bound after its draw: whatever else changes an index binding,
// deletes an object or hands GL to outside code must not reach into it.
TEST_F(VBOGLES20, VertexArrayObjectsLeftBoundSurviveOtherBuffersAndFrameEnds)
{
    if (!gGraphicsCaps.hasVertexArrayObjectES2)
        GTEST_SKIP() << "no vertex-array objects";
    GfxDevice& device = gfx.Device();
    GLFunctions& gl = GetGLES20Functions();
    const ChannelAssigns channels = PositionColorChannels();
    QuadMesh red(kRed), green(kGreen), blue(kBlue);
    auto makeVBO = [&](QuadMesh& mesh) {
        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(mesh.Data());
        vbo->UpdateIndexData(mesh.Data());
        return vbo;
    };
    auto boundObject = [&] {
        GLint bound = -1;
        gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
        return bound;
    };
    VBO* first = makeVBO(red);
    VBO* second = makeVBO(green);
    const RGBA8Pixel redPixel{255, 0, 0, 255}, bluePixel{0, 0, 255, 255};

    struct Case
    {
        const char* name;
        std::function<void()> between;  // runs right after the first buffer's draw left its object bound
    } cases[] = {
        // Three indices in the second buffer's index buffer: bound into the first buffer's object, the
        // first quad would lose its lower-right triangle.
        {"other buffer's indices replaced",
         [&] {
             VertexBufferData half = green.Data();
             half.indexCount = 3;
             second->UpdateIndexData(half);
         }},
        {"client-memory draw of another buffer",
         [&] { second->DrawCustomIndexed(channels, green.indices, 6, false, 2, 0, 4, 4, 0); }},
        {"frame finished, outside code binds its index buffer", [&] {
             device.FinishRendering();
             EXPECT_EQ(boundObject(), 0);
             gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
         }},
    };
    for (const Case& c : cases)
    {
        ClearGrey();
        first->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
        c.between();
        ClearGrey();
        first->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(58, 5), redPixel, 0)) << c.name << ": " << gfx.ReadPixel(58, 5);
        EXPECT_TRUE(PixelNear(gfx.ReadPixel(5, 58), redPixel, 0)) << c.name << ": " << gfx.ReadPixel(5, 58);
    }

    // Deleting the buffer whose object is bound, then a new buffer (GL may hand out the same object name):
    // the new object is bound and set up, not taken for the deleted one.
    first->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    device.DeleteVBO(first);
    VBO* third = makeVBO(blue);
    ClearGrey();
    third->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), bluePixel, 0)) << Centre();
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    device.DeleteVBO(second);
    device.DeleteVBO(third);
}

TEST_F(VBOGLES20, IndexRangesOutsideTheIndicesAreRefused)
{
    GfxDevice& device = gfx.Device();
    VBO* vbo = device.CreateVBO();
    QuadMesh mesh(kRed);
    vbo->UpdateVertexData(mesh.Data());
    vbo->UpdateIndexData(mesh.Data());
    device.GetFrameStats().ResetFrame();
    vbo->DrawVBO(PositionColorChannels(), 6, 6, false, 2, 0, 4, 0);  // 12 bytes of 6 indices... past the end
    vbo->DrawVBO(PositionColorChannels(), 0, 7, false, 2, 0, 4, 0);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 0);
    EXPECT_EQ(log.CountContaining("the index range lies outside"), 2u);
    vbo->DrawVBO(PositionColorChannels(), 6, 3, false, 1, 0, 4, 0);  // the second triangle exactly
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 1);
    device.DeleteVBO(vbo);
}

TEST_F(VBOGLES20, WideIndicesAndClientIndicesDraw)
{
    GfxDevice& device = gfx.Device();
    VBO* vbo = device.CreateVBO();
    QuadMesh mesh(kGreen);
    vbo->UpdateVertexData(mesh.Data(true));
    vbo->UpdateIndexData(mesh.Data(true));
    ClearGrey();
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 255, 0, 255}, 0));

    // Client-memory indices are drawn without a vertex-array object (an ES 3 context refuses them with one).
    ClearGrey();
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    vbo->DrawCustomIndexed(PositionColorChannels(), indices, 6, false, 2, 0, 4, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 255, 0, 255}, 0));
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    device.DeleteVBO(vbo);
}

TEST_F(VBOGLES20, MeshWithoutColoursUsesTheConstantColour)
{
    GfxDevice& device = gfx.Device();
    VBO* vbo = device.CreateVBO();
    QuadMesh mesh(kRed);
    VertexBufferData data = mesh.Data();
    data.channelData[kShaderChannelColor] = nullptr;
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    const float blue[4] = {0, 0, 1, 1};
    device.SetColor(blue);
    ClearGrey();
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 1u << kShaderChannelColor);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 0, 255, 255}, 0)) << Centre();
    device.DeleteVBO(vbo);
}

TEST_F(VBOGLES20, DynamicBuffersUploadToAllThreeAndMappingRotatesThem)
{
    GfxDevice& device = gfx.Device();
    GLES2VBO* vbo = static_cast<GLES2VBO*>(device.CreateVBO());
    vbo->SetUsage(VBO::kDynamic);
    QuadMesh mesh(kRed);
    device.GetFrameStats().ResetFrame();
    vbo->UpdateVertexData(mesh.Data());
    EXPECT_EQ(device.GetFrameStats().GetChanges(kStatBufferUploads), 3);
    vbo->UpdateIndexData(mesh.Data());
    const ChannelAssigns channels = PositionColorChannels();
    vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);

    const GLuint first = vbo->GetCurrentVertexBuffer();
    VertexBufferData mapped;
    ASSERT_TRUE(vbo->MapVertexStream(mapped));
    EXPECT_TRUE(vbo->IsVertexStreamMapped());
    uint32_t* colors = static_cast<uint32_t*>(mapped.channelData[kShaderChannelColor]);
    for (int i = 0; i < 4; ++i)
        colors[i * 4] = kBlue;  // the stride is 16 bytes: 4 words per vertex
    vbo->UnmapVertexStream();
    EXPECT_FALSE(vbo->IsVertexStreamMapped());
    if (gGraphicsCaps.hasMapBuffer)
    {
        EXPECT_NE(vbo->GetCurrentVertexBuffer(), first);
        EXPECT_FALSE(vbo->UsesVertexArrayObjects());
    }
    ClearGrey();
    vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 0, 255, 255}, 0)) << Centre();

    // What was written through the mapping survives a rebuild of the GPU buffers (a new context).
    vbo->RecreateGpuBuffers();
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    ClearGrey();
    vbo->DrawVBO(channels, 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 0, 255, 255}, 0)) << Centre();

    VertexBufferData read;
    ASSERT_TRUE(vbo->MapVertexStreamForReading(read));
    EXPECT_EQ(*static_cast<uint32_t*>(read.channelData[kShaderChannelColor]), kBlue);
    vbo->UnmapVertexStream();
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    device.DeleteVBO(vbo);
}

TEST_F(VBOGLES20, ReleasedBuffersAreLostUntilRecreated)
{
    GfxDevice& device = gfx.Device();
    VBO* vbo = device.CreateVBO();
    QuadMesh mesh(kGreen);
    vbo->UpdateVertexData(mesh.Data());
    vbo->UpdateIndexData(mesh.Data());
    vbo->ReleaseGpuBuffers();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    device.GetFrameStats().ResetFrame();
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 0);
    RecreateAllVBOs();
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    ClearGrey();
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 255, 0, 255}, 0));
    device.DeleteVBO(vbo);
}

TEST_F(VBOGLES20, DynamicChunks)
{
    GfxDevice& device = gfx.Device();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const ChannelAssigns channels = PositionColorChannels();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    void* vertices = nullptr;
    void* indices = nullptr;

    // Limits of the 16-bit index tables.
    EXPECT_FALSE(vbo.GetChunk(mask, DynamicVBO::kMaxQuadVertices + 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    EXPECT_FALSE(vbo.GetChunk(mask, 70000, 10, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));

    // A quad chunk: four vertices draw two triangles.
    ASSERT_TRUE(vbo.GetChunk(mask, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    QuadMesh mesh(kBlue);
    uint8_t* out = static_cast<uint8_t*>(vertices);
    for (int i = 0; i < 4; ++i)
    {
        std::memcpy(out + i * 16, mesh.positions[i], 12);
        std::memcpy(out + i * 16 + 12, &mesh.colors[i], 4);
    }
    vbo.ReleaseChunk(4, 0);
    ClearGrey();
    device.GetFrameStats().ResetFrame();
    vbo.DrawChunk(channels, 2);
    EXPECT_TRUE(PixelNear(Centre(), RGBA8Pixel{0, 0, 255, 255}, 0)) << Centre();
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 1);

    // An indexed chunk released without indices draws nothing.
    ASSERT_TRUE(vbo.GetChunk(mask, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_NE(indices, nullptr);
    vbo.ReleaseChunk(4, 0);
    vbo.DrawChunk(channels, 2);
    EXPECT_EQ(device.GetFrameStats().GetDrawStats().calls, 1);

    // No vertex count asked for still gives room for eight.
    ASSERT_TRUE(vbo.GetChunk(mask, 0, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
    std::memset(vertices, 0, 8 * 16);
    vbo.ReleaseChunk(0, 0);
    EXPECT_EQ(gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}
