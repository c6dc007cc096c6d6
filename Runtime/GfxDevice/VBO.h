#pragma once
// Vertex data handed to the device: VBO, a buffer owned by one mesh that keeps its vertices between frames,
// and DynamicVBO, the device's one scratch buffer filled with a chunk of geometry and drawn at once.

#include <cstddef>
#include <cstdint>

#include "External/shaderform/Library/ChannelAssigns.h"

// Channel order and bit numbers of channel masks: position, normal, colour, two texture sets, tangent.
enum { kVertexChannelCount = 6 };
int GetChannelByteSize(int channel);
// Bytes of one vertex holding the channels of the mask, tightly packed.
int GetChannelMaskStride(std::uint32_t channelMask);
int GetChannelComponentCount(int channel);

struct VertexBufferData
{
    void* channelData[kVertexChannelCount];       // null for an absent channel
    uint16_t channelStrides[kVertexChannelCount];  // 0 means the channel's size
    void* indices;
    int bytesPerIndex;  // 2 or 4
    int vertexCount;
    int indexCount;

    VertexBufferData();
};

class VBO
{
public:
    enum Usage { kStatic = 0, kDynamic = 1 };

    VBO();
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexBufferData& buffer) = 0;
    // Takes a copy of the indices: the caller may change or free its own afterwards.
    virtual void UpdateIndexData(const VertexBufferData& buffer) = 0;
    virtual void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, bool isStrip,
                         uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
                         uint32_t missingChannels) = 0;
    virtual void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                   bool isStrip, uint32_t triangleCount, uint32_t firstVertex, uint32_t endVertex,
                                   uint32_t vertexCount, uint32_t missingChannels) = 0;
    virtual void ReleaseGpuBuffers() = 0;
    virtual void RecreateGpuBuffers() = 0;
    virtual bool MapVertexStream(VertexBufferData& outData) = 0;
    virtual void UnmapVertexStream() = 0;
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsVertexStreamMapped() const { return m_IsStreamMapped; }
    virtual bool MapVertexStreamForReading(VertexBufferData& outData) = 0;
    virtual bool GetVertexBufferData(VertexBufferData& outData) const = 0;
    virtual void ReservedSlot14() = 0;
    virtual int GetVertexDataSize() const = 0;

    void SetUsage(Usage usage) { m_Usage = usage; }
    Usage GetUsage() const { return Usage(m_Usage); }

    // Every live VBO, for RecreateAllVBOs.
    VBO* GetNextInList() const { return m_Next; }
    static VBO* GetFirstInList();

protected:
    bool m_IsStreamMapped;
    bool m_Reserved;
    int m_Usage;

private:
    VBO* m_Prev;
    VBO* m_Next;
};

class DynamicVBO
{
public:
    enum Primitive
    {
        kDrawIndexedTriangles = 0,
        kDrawTriangleStrip = 1,
        kDrawQuads = 2,
        kDrawIndexedTriangleStrip = 3
    };
    // Limits a chunk may ask for: quads draw through a table of 16-bit indices, indexed chunks use 16-bit
    // indices, and no chunk reserves more client memory than a million vertices or indices.
    enum
    {
        kMaxQuadVertices = 65520,
        kMaxIndexedVertices = 65536,
        kMaxChunkVertices = 1 << 20,
        kMaxChunkIndices = 1 << 20
    };

    DynamicVBO() : m_ChannelMask(0), m_Stride(0), m_VertexCount(0), m_IndexCount(0), m_Primitive(0), m_ChunkOpen(false) {}
    virtual ~DynamicVBO() {}

    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, Primitive primitive,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels, uint32_t triangleCount) = 0;

protected:
    uint32_t m_ChannelMask;
    uint32_t m_Stride;
    uint32_t m_VertexCount;
    uint32_t m_IndexCount;
    int m_Primitive;
    bool m_ChunkOpen;
};

// Sum over present channels of vertex count x channel size.
int GetVertexStreamsSize(const VertexBufferData& buffer);
// Interleaves the present channels into dest in channel order and returns the stride (0 without channels).
int CopyVertexStreams(const VertexBufferData& buffer, void* dest);
// Describes an interleaved stream as CopyVertexStreams writes it: every stride is the common stride, and
// each channel of channelMask points at base plus its offset in the vertex (base may be null: offsets into a
// GL buffer); absent channels are null.
void DescribeInterleavedStream(uint32_t channelMask, int stride, uint8_t* base, VertexBufferData& outData);
// Re-creates the GPU buffers of every live VBO from the copies they keep.
void RecreateAllVBOs();
// Whether a draw of indexCount indices from firstIndexByte stays inside the indexBytes stored for a buffer;
// logs the refusal when it does not (the driver would read past the indices).
bool IsIndexRangeInside(uint32_t firstIndexByte, uint32_t indexCount, int bytesPerIndex, size_t indexBytes);
// Quad index table: for the quad starting at vertex v the indices v+1, v+2, v, v+2, v+3, v.
void FillQuadIndexTable(uint16_t* indices, int quadCount);
