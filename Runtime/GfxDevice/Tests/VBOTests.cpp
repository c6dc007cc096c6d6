// Vertex buffers: interleaving of any channel combination, the OpenGL ES 1.1 mesh buffer and the dynamic
// chunk buffer with its limits.

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/Tests/FixedFunctionTestScenes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VBOGLES.h"
#include "Runtime/Utilities/LogCapture.h"

namespace
{
// Source arrays for every channel of three vertices; each byte tells channel, vertex and byte apart.
struct ChannelSources
{
    // Each channel is packed without gaps, vertex after vertex, so vertex v of a channel starts at
    // v times that channel's byte size.
    std::vector<uint8_t> data[kVertexChannelCount];
    // A byte's value is computed from its place: byte 3 of vertex 1 in channel 2 holds 2 * 64 + 1
    // * 20 + 3 = 151.
    ChannelSources()
    {
        for (int channel = 0; channel < kVertexChannelCount; ++channel)
            for (int vertex = 0; vertex < 3; ++vertex)
                for (int i = 0; i < GetChannelByteSize(channel); ++i)
                    data[channel].push_back(uint8_t(channel * 64 + vertex * 20 + i));
    }
};
}  // namespace

TEST(VertexStreams, EveryChannelCombinationInterleavesInChannelOrder)
{
    // All 63 non-empty combinations: the 22 that meshes produce and the others alike.
    ChannelSources sources;
    // Bit n of the mask chooses channel n, so mask 5 (binary 101) interleaves channels 0 and 2
    // only.
    for (uint32_t mask = 1; mask < 64; ++mask)
    {
        SCOPED_TRACE(mask);
        // The descriptor is new in each round, so a channel chosen by an earlier mask cannot
        // linger in this one.
        VertexBufferData buffer;
        buffer.vertexCount = 3;
        // The stride is summed here from the channel sizes, independently of the function being
        // checked.
        int expectedStride = 0;
        for (int channel = 0; channel < kVertexChannelCount; ++channel)
            if (mask & (1u << channel))
            {
                buffer.channelData[channel] = sources.data[channel].data();
                expectedStride += GetChannelByteSize(channel);
            }
        // The output is sized by GetVertexStreamsSize itself, so the size must be asserted before
        // the copy: too small a value would let the copy write past the vector. The 0xCD filling
        // makes a skipped byte show up instead of passing for a zero.
        std::vector<uint8_t> out(size_t(GetVertexStreamsSize(buffer)), 0xCD);
        ASSERT_EQ(int(out.size()), expectedStride * 3);
        ASSERT_EQ(CopyVertexStreams(buffer, out.data()), expectedStride);
        for (int vertex = 0; vertex < 3; ++vertex)
        {
            // The offset grows only by channels that are present, because an absent channel leaves
            // no gap in the interleaved vertex.
            int offset = 0;
            for (int channel = 0; channel < kVertexChannelCount; ++channel)
            {
                if (!(mask & (1u << channel)))
                    continue;
                const int size = GetChannelByteSize(channel);
                EXPECT_EQ(std::memcmp(out.data() + vertex * expectedStride + offset,
                                      sources.data[channel].data() + vertex * size, size),
                          0)
                    << "channel " << channel << " vertex " << vertex;
                offset += size;
            }
        }
    }
}

TEST(VertexStreams, PositionColourTexCoordLayoutAndSourceStrides)
{
    // Positions taken from a wider source array (stride 16).
    const float positions[8] = {1, 2, 3, 99, 4, 5, 6, 99};
    const uint32_t colors[2] = {0x11223344, 0x55667788};
    const float uvs[4] = {0.5f, 0.25f, 0.75f, 1.0f};
    VertexBufferData buffer;
    buffer.vertexCount = 2;
    buffer.channelData[0] = const_cast<float*>(positions);
    // The stride makes the copy step over the fourth float. Read as tightly packed, the second
    // position would begin with the 99 at index 3 instead of the 4 checked below. The other two
    // channels set no stride and are read as packed.
    buffer.channelStrides[0] = 16;
    buffer.channelData[2] = const_cast<uint32_t*>(colors);
    buffer.channelData[3] = const_cast<float*>(uvs);
    // One vertex takes 12 bytes of position, 4 of colour and 8 of texture coordinate, 24 in all,
    // so two vertices fill the 48 bytes exactly.
    uint8_t out[48];
    ASSERT_EQ(CopyVertexStreams(buffer, out), 24);
    float f[3];
    // The second vertex starts at byte 24, its colour 12 bytes later and its texture coordinate 16
    // bytes later. Copying through memcpy avoids reading floats through a byte pointer.
    std::memcpy(f, out + 24, 12);
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[2], 6);
    uint32_t color;
    std::memcpy(&color, out + 24 + 12, 4);
    EXPECT_EQ(color, 0x55667788u);
    std::memcpy(f, out + 24 + 16, 8);
    EXPECT_EQ(f[0], 0.75f);
    EXPECT_EQ(f[1], 1.0f);

    // A vertex count without any channel gives a stride of zero, not an error.
    VertexBufferData empty;
    empty.vertexCount = 4;
    EXPECT_EQ(CopyVertexStreams(empty, out), 0);
}

// Quad q becomes the triangles (4q+1, 4q+2, 4q) and (4q+2, 4q+3, 4q), so the second quad begins
// with 5, 6, 4. Both triangles end on the quad's first vertex.
TEST(VertexStreams, QuadIndexTable)
{
    uint16_t indices[12];
    FillQuadIndexTable(indices, 2);
    const uint16_t expected[12] = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof(indices)), 0);
}

namespace
{
// Gives each test its own headless OpenGL ES 1.1 device with fixed-function state reset, a black
// target and zeroed frame statistics. Tests read pixels back and compare exact call and upload
// counts, so they depend on that starting point.
class GLESVBOTest : public ::testing::Test
{
protected:
    GLESVBOTest() : m_Gfx(1, &CreateGfxDeviceGLES) {}
    void SetUp() override
    {
        ASSERT_TRUE(m_Gfx.IsValid());
        ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kGfxClearColor, black, 1, 0);
        // This comes last so that nothing counted during the set-up enters the exact numbers the
        // tests expect.
        Device().GetFrameStats().ResetFrame();
    }
    GfxDevice& Device() { return m_Gfx.Device(); }
    // The cast is unchecked and holds only because the constructor passes CreateGfxDeviceGLES as
    // the factory.
    GLFunctions& DeviceGL() { return static_cast<GfxDeviceGLES&>(Device()).GetGL(); }

    // Binds just position and colour, the two channels that QuadMesh and the dynamic chunk
    // vertices supply.
    static ChannelAssigns PositionColorChannels()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        return channels;
    }

    HeadlessGfx m_Gfx;
};

// A full-viewport quad: positions and colours, left vertices red, right vertices green.
struct QuadMesh
{
    // The order is bottom left, top left, top right, bottom right; the index arrays and the
    // expected pixels rely on it.
    float positions[12] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0};
    // The lowest byte is red and the highest alpha, so 0xFF0000FF is opaque red and 0xFF00FF00
    // opaque green.
    uint32_t colors[4] = {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00};
    // The triangles share the diagonal from bottom left to top right: the first covers the upper
    // left half, the second the lower right half.
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    uint32_t indices32[6] = {0, 1, 2, 0, 2, 3};

    // The descriptor points into this object's own arrays, so the mesh must outlive every use of
    // it. Channels 0 and 2 are filled and no strides are set, since both arrays are packed.
    VertexBufferData Describe()
    {
        VertexBufferData data;
        data.channelData[0] = positions;
        data.channelData[2] = colors;
        data.vertexCount = 4;
        data.indices = indices;
        data.bytesPerIndex = 2;
        data.indexCount = 6;
        return data;
    }
};
}  // namespace

TEST_F(GLESVBOTest, MeshBufferDrawsItsIndexedVertices)
{
    QuadMesh mesh;
    VBO* vbo = Device().CreateVBO();
    const VertexBufferData data = mesh.Describe();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    // Each interleaved vertex is 12 bytes of position and 4 of colour, which gives 64 bytes for
    // the four.
    EXPECT_EQ(vbo->GetVertexDataSize(), 4 * 16);
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_EQ(Device().GetFrameStats().GetChanges(kStatBufferUploads), 1);
    // The figure is the vertex data alone; the six two-byte indices would have made it 76.
    EXPECT_EQ(Device().GetFrameStats().GetChanges(kStatBufferUploadBytes), 64);

    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    // The colours blend across the quad, hence the tolerance. The centre of column 0 lies half a
    // pixel inside the left edge, so about 0.5 / 64 of green, or 2 of 255, is already mixed in.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(0, 32), MakePixel(1, 0, 0, 1), 4)) << m_Gfx.ReadPixel(0, 32);
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(63, 32), MakePixel(0, 1, 0, 1), 4)) << m_Gfx.ReadPixel(63, 32);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().calls, 1);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().primitives, 2);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, VertexArrayObjectsAreCachedPerChannelSetWhereTheyWork)
{
    // Mesa's ES 1.1 context names the extension but rejects its calls; the probe notices.
    QuadMesh mesh;
    VBO* vbo = Device().CreateVBO();
    const VertexBufferData data = mesh.Describe();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    // Counting starts after the uploads, so the numbers below belong to the two identical draws
    // alone.
    GLCallCounter counter(DeviceGL());
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_EQ(counter.Count("glDrawElements"), 2);
    if (gGraphicsCaps.hasVertexArrayObject)
    {
        // The first draw creates the array object and points the arrays; the second finds it for
        // the same channel set and points nothing.
        EXPECT_EQ(counter.Count("glGenVertexArraysOES"), 1);
        EXPECT_EQ(counter.Count("glVertexPointer"), 1);
    }
    else
    {
        // Without working support the draws must not touch the extension at all, not even to bind.
        EXPECT_EQ(counter.Count("glGenVertexArraysOES") + counter.Count("glBindVertexArrayOES"), 0);
        // Consecutive draws with the same arrays only re-point them; nothing is enabled twice.
        EXPECT_EQ(counter.Count("glEnableClientState"), 2);
    }
    // A draw through another path in between still leaves the buffer's next draw correct.
    const float white[4] = {1, 1, 1, 1};
    // This draw sets up arrays of its own, so the next buffer draw fails if the device wrongly
    // assumes its earlier pointers are still in place.
    DrawImmediateQuad(Device(), 0, white);
    // Seeing white first proves that the red read afterwards comes from the new buffer draw and
    // not from the earlier ones.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(32, 32), MakePixel(1, 1, 1, 1), 0));
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(0, 32), MakePixel(1, 0, 0, 1), 4)) << m_Gfx.ReadPixel(0, 32);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, FourByteIndicesAndCustomIndicesDraw)
{
    QuadMesh mesh;
    VBO* vbo = Device().CreateVBO();
    VertexBufferData data = mesh.Describe();
    // The pointer and the index size have to change together, since the size decides how the index
    // bytes are read.
    data.indices = mesh.indices32;
    data.bytesPerIndex = 4;
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    // The start is given in bytes, not in indices: skipping three indices of four bytes each makes
    // 12.
    vbo->DrawVBO(PositionColorChannels(), 12, 3, false, 1, 0, 4, 0);  // second triangle only: 0, 2, 3
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(63, 1), MakePixel(0, 1, 0, 1), 4)) << m_Gfx.ReadPixel(63, 1);
    // The top left corner belongs to the first triangle, which was not drawn, so it must still
    // hold the exact clear colour.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(1, 63), MakePixel(0, 0, 0, 1), 0)) << m_Gfx.ReadPixel(1, 63);

    // These indices come with the call and are two bytes wide, although the buffer's own are four;
    // they select the half that the previous draw left black.
    const uint16_t firstTriangle[3] = {0, 1, 2};
    vbo->DrawCustomIndexed(PositionColorChannels(), firstTriangle, 3, false, 1, 0, 3, 4, 0);
    // The centre of column 1 is 1.5 pixels from the edge, so about 1.5 / 64 * 255 = 6 of green is
    // mixed in, which a tolerance of 4 would reject.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(1, 63), MakePixel(1, 0, 0, 1), 8)) << m_Gfx.ReadPixel(1, 63);
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, MappedStreamIsUploadedOnUnmapAndBuffersComeBackAfterRecreation)
{
    QuadMesh mesh;
    VBO* vbo = Device().CreateVBO();
    const VertexBufferData data = mesh.Describe();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);

    VertexBufferData mapped;
    // Mapping fills the empty descriptor with pointers and strides that lead into the buffer's
    // vertex data.
    ASSERT_TRUE(vbo->MapVertexStream(mapped));
    EXPECT_TRUE(vbo->IsVertexStreamMapped());
    ASSERT_NE(mapped.channelData[2], nullptr);
    // The mapped channel lies inside the interleaved vertices, so its stride is the whole 16-byte
    // vertex and not the 4 bytes of a colour.
    EXPECT_EQ(mapped.channelStrides[2], 16);
    for (int v = 0; v < 4; ++v)
    {
        // Opaque blue, written over each colour while the positions stay as they were, so the quad
        // still covers the viewport.
        uint32_t blue = 0xFFFF0000;
        std::memcpy(static_cast<uint8_t*>(mapped.channelData[2]) + v * 16, &blue, 4);
    }
    // The new colours reach the draw through the unmap, so it has to come before drawing.
    vbo->UnmapVertexStream();
    EXPECT_FALSE(vbo->IsVertexStreamMapped());
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    // All four vertices now have the same colour, so nothing blends and the match can be exact.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(32, 32), MakePixel(0, 0, 1, 1), 0));

    // After the context is lost every buffer is made again from its kept copy.
    ASSERT_TRUE(m_Gfx.LoseContext());
    // The counter is installed after the loss, so it sees only the calls that rebuild resources.
    GLCallCounter counter(DeviceGL());
    Device().ReleaseAllResources();
    // Checked before any draw, this shows that the upload happens during the release call and is
    // not put off until the buffer is used.
    EXPECT_EQ(counter.Count("glBufferData"), 1);
    // State and cleared contents went with the old context, so both are set up again before the
    // draw.
    ResetFixedFunctionState(Device(), m_Gfx.Width(), m_Gfx.Height());
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kGfxClearColor, black, 1, 0);
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    // Blue rather than red and green shows that the kept copy includes what was written through
    // the mapping.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(32, 32), MakePixel(0, 0, 1, 1), 0));
    Device().DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, DynamicModeDrawsFromTheClientCopy)
{
    QuadMesh mesh;
    VBO* vbo = Device().CreateVBO();
    // The usage is set before the first update, so that no GL buffer is generated for this data in
    // the first place.
    vbo->SetUsage(VBO::kDynamic);
    const VertexBufferData data = mesh.Describe();
    GLCallCounter counter(DeviceGL());
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(data);
    // With no buffer object generated, the draw has to read vertices from client memory; the
    // buffer must still not report itself as lost.
    EXPECT_EQ(counter.Count("glGenBuffers"), 0);
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    vbo->DrawVBO(PositionColorChannels(), 0, 6, false, 2, 0, 4, 0);
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(0, 32), MakePixel(1, 0, 0, 1), 4));
    Device().DeleteVBO(vbo);
}

TEST_F(GLESVBOTest, DynamicChunksDrawTheirPrimitives)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    const ChannelAssigns channels = PositionColorChannels();
    // The layout must match the channel mask 5 passed to GetChunk: bit 0 for the 12-byte position
    // and bit 2 for the 4-byte colour, 16 bytes together.
    struct Vertex
    {
        float x, y, z;
        uint32_t color;
    };
    const Vertex quad[4] = {{-1, -1, 0, 0xFFFFFFFF}, {-1, 1, 0, 0xFFFFFFFF}, {1, 1, 0, 0xFFFFFFFF}, {1, -1, 0, 0xFFFFFFFF}};
    void* vertices = nullptr;
    void* indices = nullptr;

    // Quads: 4 vertices draw (1, 2, 0) and (2, 3, 0), covering the viewport.
    ASSERT_TRUE(dynamic.GetChunk(5, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    // Quads take no indices from the caller, so none are handed out even though an address for
    // them was passed.
    EXPECT_EQ(indices, nullptr);
    std::memcpy(vertices, quad, sizeof(quad));
    // The order is fixed: get the chunk, fill it, release it with the counts really used, then
    // draw. The pointers are written only between getting and releasing.
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(channels, 2);
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(1, 1), MakePixel(1, 1, 1, 1), 0));
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(62, 62), MakePixel(1, 1, 1, 1), 0));

    // Indexed triangles released without indices draw nothing.
    Device().GetFrameStats().ResetFrame();
    ASSERT_TRUE(dynamic.GetChunk(5, 4, 6, DynamicVBO::kDrawIndexedTriangles, &vertices, &indices));
    ASSERT_NE(indices, nullptr);
    // Six indices were reserved but none is reported as used, and the used count decides what is
    // drawn.
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(channels, 2);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().calls, 0);

    // No vertex count asked: room for eight vertices.
    ASSERT_TRUE(dynamic.GetChunk(5, 0, 0, DynamicVBO::kDrawTriangleStrip, &vertices, &indices));
    // Writing all eight vertices, 128 bytes, exercises the whole room that a request without a
    // count promises.
    std::memset(vertices, 0, 8 * sizeof(Vertex));
    dynamic.ReleaseChunk(0, 0);
    dynamic.DrawChunk(channels, 0);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().calls, 0);

    // A strip of the same quad, indexed.
    const float black[4] = {0, 0, 0, 1};
    // The quads above left the viewport white, so without this clear the last pixel check would
    // pass even if the strip drew nothing.
    Device().Clear(kGfxClearColor, black, 1, 0);
    ASSERT_TRUE(dynamic.GetChunk(5, 4, 4, DynamicVBO::kDrawIndexedTriangleStrip, &vertices, &indices));
    std::memcpy(vertices, quad, sizeof(quad));
    // The strip forms triangles (0, 1, 3) and (1, 3, 2), which cover the quad. In the order 0, 1,
    // 2, 3 they would overlap at the top and leave a wedge at the bottom empty.
    const uint16_t strip[4] = {0, 1, 3, 2};
    std::memcpy(indices, strip, sizeof(strip));
    dynamic.ReleaseChunk(4, 4);
    dynamic.DrawChunk(channels, 2);
    EXPECT_EQ(Device().GetFrameStats().GetDrawStats().calls, 1);
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(32, 32), MakePixel(1, 1, 1, 1), 0));
    EXPECT_EQ(m_Gfx.TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLESVBOTest, DynamicChunksBeyondSixteenBitIndicesAreRefused)
{
    ScopedLogCapture capture;
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Each request exceeds its limit by the smallest step: one whole quad here, a single vertex
    // for the indexed triangles.
    EXPECT_FALSE(dynamic.GetChunk(1, DynamicVBO::kMaxQuadVertices + 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    EXPECT_FALSE(dynamic.GetChunk(1, DynamicVBO::kMaxIndexedVertices + 1, 3, DynamicVBO::kDrawIndexedTriangles,
                                  &vertices, &indices));
    EXPECT_EQ(capture.CountContaining("too large"), 2u);
    // The limit itself is still accepted, which pins the comparison to "greater than".
    EXPECT_TRUE(dynamic.GetChunk(1, DynamicVBO::kMaxQuadVertices, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    // Ends the accepted chunk, with nothing used, before the next one is requested.
    dynamic.ReleaseChunk(0, 0);
    // A released count above what was reserved never draws past the chunk.
    ASSERT_TRUE(dynamic.GetChunk(1, 4, 0, DynamicVBO::kDrawQuads, &vertices, &indices));
    // Mask 1 is position only, so four vertices take 4 * 12 bytes.
    std::memset(vertices, 0, 4 * 12);
    Device().GetFrameStats().ResetFrame();
    dynamic.ReleaseChunk(1000000, 0);
    dynamic.DrawChunk(ChannelAssigns(), 0);
    EXPECT_LE(Device().GetFrameStats().GetDrawStats().vertices, int(DynamicVBO::kMaxQuadVertices));
}

TEST_F(GLESVBOTest, TexGenFeedsPositionsToTheUnitsThatTakeThem)
{
    // Object-linear texgen on unit 0: the positions become texture coordinates (3 components).
    FixedFunctionTestResources resources;
    CreateFixedFunctionTestResources(Device(), resources);
    // The texgen mode belongs to the property sheet's entry for this texture name, so it is set
    // before the combiners are created from that sheet.
    resources.sheet.GetOrCreateTexEnv(resources.quadrantsName)->SetTexGen(kTexGenObject);
    ShaderForm::TextureBinding stage;
    stage.texName = resources.quadrantsName;
    // The single stage outputs the texture's colour unchanged, so the pixel shows directly which
    // texel was sampled.
    stage.colorCombiner = stage.alphaCombiner = CombinerWord(0, kCombSrcTexture, kCombOpColor);
    TextureCombinersHandle combiners = Device().CreateTextureCombiners(1, &stage, &resources.sheet);
    Device().SetTextureCombiners(combiners, &resources.sheet);
    EXPECT_TRUE(Device().IsPositionRequiredForTexGen());
    EXPECT_TRUE(Device().IsPositionRequiredForTexGenUnit(0));
    // Object-linear generation needs positions only; normals must not be requested along with
    // them.
    EXPECT_FALSE(Device().IsNormalRequiredForTexGen());
    GLCallCounter counter(DeviceGL());
    // The quad supplies positions and normals but no texture coordinates, so the one
    // glTexCoordPointer call counted below has to come from the positions.
    DrawDynamicQuadPositionsNormals(Device(), 0);
    EXPECT_EQ(counter.Count("glTexCoordPointer"), 1);
    // Positions (0.5, 0.5) in the top-right quarter of the viewport sample the top-right texel.
    EXPECT_TRUE(PixelNear(m_Gfx.ReadPixel(48, 48), MakePixel(1, 1, 1, 1), 0)) << m_Gfx.ReadPixel(48, 48);
    Device().DeleteTextureCombiners(combiners);
}
