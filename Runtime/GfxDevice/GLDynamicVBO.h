#pragma once
// What the OpenGL ES devices' dynamic vertex buffers share: the interleaved layout of a chunk's channels
// and the draw of a released chunk by primitive kind. Memory growth and array binding stay per device.

#include <vector>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/VBO.h"

class DynamicVBOGL : public DynamicVBO
{
protected:
    DynamicVBOGL();

    // Whether a chunk of this kind writes indices.
    static bool ChunkNeedsIndices(Primitive primitive, uint32_t maxIndices);
    // Starts a chunk: its primitive, its channels and their interleaved stride.
    void OpenChunk(uint32_t channelMask, Primitive primitive);
    // Whether the open or released chunk is drawn from its own indices.
    bool IsIndexedChunk() const;
    // Channel offsets inside one interleaved vertex and the common stride of every channel.
    void LayoutChunkChannels();
    // glDrawArrays or glDrawElements for the released chunk (quads through the shared quad table, whole
    // quads only, never past the table).
    void DrawChunkPrimitive(GLFunctions& gl, const uint16_t* indices);

    uint32_t m_ChannelOffsets[kVertexChannelCount];
    uint16_t m_ChannelStrides[kVertexChannelCount];

private:
    std::vector<uint16_t> m_QuadIndices;  // made on the first quad draw
};
