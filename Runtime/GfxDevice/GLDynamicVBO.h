#pragma once
// What the OpenGL ES devices' dynamic vertex buffers share: the chunk's client-memory areas with the limits
// and reservation every chunk goes through, the interleaved layout of a chunk's channels, and the draw of a
// released chunk by primitive kind. Array binding stays per device.

#include <cstddef>
#include <vector>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/VBO.h"

class DynamicVBOGL : public DynamicVBO
{
public:
    // Refuses a chunk beyond the limits of its kind (with the "too large" error) or one whose areas cannot
    // be allocated; a refused chunk leaves nothing to draw.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, Primitive primitive,
                  void** outVertices, void** outIndices) final;
    // Counts above what GetChunk reserved are cut to it: a draw never reads past the chunk.
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) final;

protected:
    DynamicVBOGL();

    // The vertex area's size for a chunk of that many bytes (a device may pad it).
    virtual size_t VertexAreaBytes(size_t chunkBytes) const { return chunkBytes; }
    // Whether the open or released chunk is drawn from its own indices.
    bool IsIndexedChunk() const;
    // glDrawArrays or glDrawElements for the released chunk (quads through the shared quad table, whole
    // quads only, never past the table).
    void DrawChunkPrimitive(GLFunctions& gl);

    uint8_t* VertexArea() { return m_VertexArea.data(); }

    uint32_t m_ChannelOffsets[kVertexChannelCount];
    uint16_t m_ChannelStrides[kVertexChannelCount];

private:
    static bool ChunkNeedsIndices(Primitive primitive, uint32_t maxIndices);
    // Starts a chunk: its primitive, its channels and their interleaved stride.
    void OpenChunk(uint32_t channelMask, Primitive primitive);
    void RefuseChunk();
    // Channel offsets inside one interleaved vertex and the common stride of every channel.
    void LayoutChunkChannels();

    std::vector<uint8_t> m_VertexArea;
    std::vector<uint16_t> m_IndexArea;
    uint32_t m_ReservedVertices;
    uint32_t m_ReservedIndices;
    std::vector<uint16_t> m_QuadIndices;  // made on the first quad draw
};
