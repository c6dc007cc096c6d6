#include "Runtime/GfxDevice/GLDynamicVBO.h"

#include <algorithm>

DynamicVBOGL::DynamicVBOGL() : m_ChannelOffsets{0, 0, 0, 0, 0, 0}, m_ChannelStrides{0, 0, 0, 0, 0, 0}
{
}

bool DynamicVBOGL::ChunkNeedsIndices(Primitive primitive, uint32_t maxIndices)
{
    return !(primitive == kDrawTriangleStrip || primitive == kDrawQuads || maxIndices == 0);
}

void DynamicVBOGL::OpenChunk(uint32_t channelMask, Primitive primitive)
{
    m_ChunkOpen = true;
    m_Primitive = primitive;
    m_ChannelMask = channelMask;
    m_Stride = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if (channelMask & (1u << channel))
            m_Stride += GetChannelByteSize(channel);
}

bool DynamicVBOGL::IsIndexedChunk() const
{
    return m_Primitive == kDrawIndexedTriangles || m_Primitive == kDrawIndexedTriangleStrip;
}

void DynamicVBOGL::LayoutChunkChannels()
{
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

void DynamicVBOGL::DrawChunkPrimitive(GLFunctions& gl, const uint16_t* indices)
{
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
                m_QuadIndices.resize(kMaxQuadVertices / 4 * 6);
                FillQuadIndexTable(m_QuadIndices.data(), kMaxQuadVertices / 4);
            }
            // Whole quads only: a partial quad would index past the vertices written.
            const uint32_t quads = std::min<uint32_t>(m_VertexCount, kMaxQuadVertices) / 4;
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
