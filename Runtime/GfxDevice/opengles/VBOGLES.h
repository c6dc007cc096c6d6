#pragma once
// Vertex buffers of the OpenGL ES 1.1 device: GLESVBO keeps an interleaved client copy and a GL buffer per
// mesh; DynamicGLESVBO is the scratch buffer drawn from client memory.

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GLDynamicVBO.h"
#include "Runtime/GfxDevice/GLVertexArrayObjects.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

// Where each source channel's data lies for a draw: pointer (or offset into the bound buffer) and stride.
struct VertexChannelPointers
{
    const uint8_t* data[kVertexChannelCount];
    int stride[kVertexChannelCount];
};

// Enables the client arrays the pass needs (and only those) and points them at the channels; texgen units
// that take positions or normals get them as three-component texture coordinates.
void SetupVertexArraysGLES(GfxDeviceGLES& device, const ChannelAssigns& channels, uint32_t missingChannels,
                           const VertexChannelPointers& pointers);

class GLESVBO : public VBO
{
public:
    explicit GLESVBO(GfxDeviceGLES& device);
    ~GLESVBO() override;

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const VertexBufferData& buffer) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, bool isStrip,
                 uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
                 uint32_t missingChannels) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, bool isStrip,
                           uint32_t triangleCount, uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount,
                           uint32_t missingChannels) override;
    void ReleaseGpuBuffers() override;
    void RecreateGpuBuffers() override;
    bool MapVertexStream(VertexBufferData& outData) override;
    void UnmapVertexStream() override;
    bool IsVertexBufferLost() const override;
    bool MapVertexStreamForReading(VertexBufferData& outData) override;
    bool GetVertexBufferData(VertexBufferData& outData) const override;
    void ReservedSlot14() override {}
    int GetVertexDataSize() const override { return m_CopySize; }

    GLuint GetGLBuffer() const { return m_Buffer; }
    int GetStride() const { return m_Stride; }

private:
    void DrawIndexed(const ChannelAssigns& channels, const void* indices, GLenum indexType, uint32_t indexCount,
                     bool isStrip, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels);
    void DescribeCopy(VertexBufferData& outData) const;
    void ForgetVertexArrayObjects();

    GfxDeviceGLES& m_Device;
    VertexBufferData m_Data;  // describes the interleaved stream
    GLuint m_Buffer;
    uint8_t* m_Copy;
    int m_CopySize;
    int m_Stride;
    uint32_t m_ChannelMask;  // channels present in the stream
    VertexArrayObjectsGL m_VertexArrays;  // by source-channel mask
    bool m_MappedForReading;
    std::vector<uint8_t> m_Indices;  // a copy of the caller's indices: the caller may free or move them
    int m_BytesPerIndex;
    int m_IndexCount;
};

class DynamicGLESVBO : public DynamicVBOGL
{
public:
    explicit DynamicGLESVBO(GfxDeviceGLES& device);
    ~DynamicGLESVBO() override;

    void DrawChunk(const ChannelAssigns& channels, uint32_t triangleCount) override;

private:
    GfxDeviceGLES& m_Device;
};
