/*
 * Runs a dynamic geometry chunk through client memory: GetChunk checks the limits, grows the areas
 * and hands out pointers, the caller writes, ReleaseChunk fixes the counts and channel layout, and
 * DrawChunkPrimitive issues the draw. The areas are kept between chunks and only grow. A refused
 * or empty chunk ends with a channel mask of 0. The device has to bind its vertex arrays between
 * release and draw, using the offsets and strides worked out here.
 */
#include "Runtime/GfxDevice/GLDynamicVBO.h"

#include <algorithm>
#include <new>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
const size_t kInitialVertexAreaBytes = 32768;
const size_t kInitialIndexAreaBytes = 8096;
}

DynamicVBOGL::DynamicVBOGL()
    : m_ChannelOffsets{0, 0, 0, 0, 0, 0},
      m_ChannelStrides{0, 0, 0, 0, 0, 0},
      m_VertexArea(kInitialVertexAreaBytes),
      m_IndexArea(kInitialIndexAreaBytes / sizeof(uint16_t)),
      m_ReservedVertices(0),
      m_ReservedIndices(0)
{
}

bool DynamicVBOGL::ChunkNeedsIndices(Primitive primitive, uint32_t maxIndices)
{
    // Strips and quads ignore the requested index count. An indexed kind asking for 0 indices also
    // gets no index area, and ReleaseChunk then leaves it with nothing to draw.
    return !(primitive == kDrawTriangleStrip || primitive == kDrawQuads || maxIndices == 0);
}

void DynamicVBOGL::OpenChunk(uint32_t channelMask, Primitive primitive)
{
    m_ChunkOpen = true;
    m_Primitive = primitive;
    m_ChannelMask = channelMask;
    m_Stride = GetChannelMaskStride(channelMask);
}

void DynamicVBOGL::RefuseChunk()
{
    // Clears what OpenChunk set as well as counts left by the previous chunk, so that a later
    // release cannot bring old geometry back: with reservations of 0, its counts are cut to 0.
    m_ChunkOpen = false;
    m_ChannelMask = 0;
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_ReservedVertices = 0;
    m_ReservedIndices = 0;
}

bool DynamicVBOGL::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, Primitive primitive,
                            void** outVertices, void** outIndices)
{
    // Comes before the size checks because the vertex area's size below depends on the stride set
    // here.
    OpenChunk(channelMask, primitive);
    const bool needsIndices = ChunkNeedsIndices(primitive, maxIndices);
    // A request for 0 vertices reserves 8, and the release may then report up to 8.
    const uint32_t vertices = maxVertices ? maxVertices : 8;
    // Quads draw through a table of 16-bit indices, indexed chunks use 16-bit indices, and nothing is
    // reserved beyond what one draw of client memory can sensibly take.
    const bool tooLarge = vertices > kMaxChunkVertices || (needsIndices && maxIndices > kMaxChunkIndices) ||
                          (primitive == kDrawQuads && vertices > kMaxQuadVertices) ||
                          (needsIndices && vertices > kMaxIndexedVertices);
    if (tooLarge)
    {
        ErrorString(FormatString("Dynamic geometry chunk is too large (%u vertices, %u indices); the draw is skipped.",
                                 maxVertices, maxIndices));
        RefuseChunk();
        return false;
    }
    try
    {
        // The product is formed in size_t, and the device may enlarge it through VertexAreaBytes.
        const size_t vertexBytes = VertexAreaBytes(size_t(vertices) * m_Stride);
        if (m_VertexArea.size() < vertexBytes)
            m_VertexArea.resize(vertexBytes);
        if (needsIndices && m_IndexArea.size() < maxIndices)
            m_IndexArea.resize(maxIndices);
    }
    catch (const std::bad_alloc&)
    {
        ErrorString("Dynamic geometry chunk could not be allocated; the draw is skipped.");
        RefuseChunk();
        return false;
    }
    // Set only after both areas have been grown, as ReleaseChunk trusts these numbers as the upper
    // bound of what was written.
    m_ReservedVertices = vertices;
    m_ReservedIndices = needsIndices ? maxIndices : 0;
    *outVertices = m_VertexArea.data();
    if (outIndices)
        *outIndices = needsIndices ? m_IndexArea.data() : nullptr;
    return true;
}

void DynamicVBOGL::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_ChunkOpen = false;
    m_VertexCount = std::min(actualVertices, m_ReservedVertices);
    m_IndexCount = std::min(actualIndices, m_ReservedIndices);
    // Quads and plain strips need only vertices; an indexed chunk also needs at least one index.
    if (m_VertexCount == 0 || (IsIndexedChunk() && m_IndexCount == 0))
    {
        m_ChannelMask = 0;
        return;
    }
    LayoutChunkChannels();
}

bool DynamicVBOGL::IsIndexedChunk() const
{
    return m_Primitive == kDrawIndexedTriangles || m_Primitive == kDrawIndexedTriangleStrip;
}

void DynamicVBOGL::LayoutChunkChannels()
{
    // Channels are packed in ascending order. If channels 0 and 2 were present and channel 0 took
    // 12 bytes, they would start at 0 and 12. An absent channel keeps offset 0 but still gets the
    // common stride.
    uint32_t offset = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        m_ChannelOffsets[channel] = 0;
        m_ChannelStrides[channel] = uint16_t(m_Stride);
        if (m_ChannelMask & (1u << channel))
        {
            m_ChannelOffsets[channel] = offset;
            offset += GetChannelByteSize(channel);
        }
    }
}

void DynamicVBOGL::DrawChunkPrimitive(GLFunctions& gl)
{
    // These are client-memory pointers, so no element array buffer may be bound during the draw;
    // GL would otherwise read the pointer as an offset into that buffer.
    const uint16_t* indices = m_IndexArea.data();
    switch (m_Primitive)
    {
        case kDrawIndexedTriangles:
            gl.DrawElements(GL_TRIANGLES, GLsizei(m_IndexCount), GL_UNSIGNED_SHORT, indices);
            break;
        case kDrawTriangleStrip:
            gl.DrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_VertexCount));
            break;
        case kDrawQuads:
        {
            if (m_QuadIndices.empty())
            {
                // Each quad of 4 vertices becomes two triangles, hence 6 indices. The table
                // depends on no chunk data, so it is filled once and reused.
                m_QuadIndices.resize(kMaxQuadVertices / 4 * 6);
                FillQuadIndexTable(m_QuadIndices.data(), kMaxQuadVertices / 4);
            }
            // Whole quads only: a partial quad would index past the vertices written.
            const uint32_t quads = std::min<uint32_t>(m_VertexCount, kMaxQuadVertices) / 4;
            // With 10 vertices there are 2 whole quads, so 12 indices are drawn and the last 2
            // vertices are left out.
            gl.DrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, m_QuadIndices.data());
            break;
        }
        case kDrawIndexedTriangleStrip:
            gl.DrawElements(GL_TRIANGLE_STRIP, GLsizei(m_IndexCount), GL_UNSIGNED_SHORT, indices);
            break;
        default:
            break;
    }
}
