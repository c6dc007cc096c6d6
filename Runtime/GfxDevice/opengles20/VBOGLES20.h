#pragma once
// Vertex buffers of the OpenGL ES 2.0 device: GL buffer objects (three for dynamic use) fed to the fixed
// vertex attribute locations, the device's scratch buffer for chunks of dynamic geometry, and the attribute
// binding shared by every draw.

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GLFunctions.h"
#include "Runtime/GfxDevice/GLDynamicVBO.h"
#include "Runtime/GfxDevice/GLVertexArrayObjects.h"
#include "Runtime/GfxDevice/VBO.h"

class GfxDeviceGLES20;

// Target bits of ChannelAssigns map to attributes: 1 position -> 0, 2 colour -> 1, 3 normal -> 2,
// 5..12 texture units 0-7 -> 3..10 (a tangent assigned to a unit's target uses that unit's attribute).
int GetVertexAttributeForTarget(int target);

// Enables exactly the attributes of the target mask, touching only those that change.
void SetEnabledVertexAttributes(GfxDeviceGLES20& device, uint32_t targetMask);
uint32_t GetEnabledVertexAttributes();
// Forgets which attributes are enabled without GL calls (a fresh vertex-array object has none).
void SetEnabledVertexAttributesUnknownAsNone();

// Points the attributes the pass needs at the stream's channels (channelData: pointers or buffer offsets);
// texgen units take positions or normals when the device asks for them.
void BindVertexAttributes(GfxDeviceGLES20& device, const ChannelAssigns& channels, void* const channelData[],
                          const uint16_t strides[], uint32_t missingChannels);
// Unbinds any vertex-array object and disables every attribute.
void UnbindVertexAttributes(GfxDeviceGLES20& device);

class GLES2VBO : public VBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device);
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const VertexBufferData& buffer) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, bool isStrip,
                 uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels) override;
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
    int GetVertexDataSize() const override;

    // Tests: the GL names and whether vertex-array objects are still used for this buffer.
    GLuint GetCurrentVertexBuffer() const { return m_VertexBuffers[m_CurrentBuffer]; }
    int GetVertexBufferCount() const;
    bool UsesVertexArrayObjects() const { return m_UseVertexArrayObjects; }
    int GetVertexArrayObjectCount() const { return m_VertexArrayObjects.GetCount(); }

private:
    void Draw(const ChannelAssigns& channels, const void* indices, bool ownIndices, uint32_t indexCount,
              bool isStrip, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels);
    void UploadVertexBuffers(bool forceRespecify);
    void UploadIndexBuffer();
    void ForgetVertexArrayObjects();
    void DescribeKeptCopy(VertexBufferData& outData) const;

    GfxDeviceGLES20& m_Device;
    GLuint m_VertexBuffers[3];
    int m_CurrentBuffer;
    GLuint m_IndexBuffer;
    GLenum m_Hint;
    int m_VertexDataSize;
    int m_UploadedSize;               // size the GL buffers were specified with
    std::vector<uint8_t> m_KeptCopy;  // interleaved vertices, kept for context re-creation and mapping
    VertexBufferData m_Stream;        // the interleaved stream: channel offsets from 0, common stride
    uint32_t m_ChannelMask;           // channels present in the stream
    int m_Stride;
    std::vector<uint8_t> m_Indices;   // a copy of the caller's indices (the GL index buffer's content)
    int m_BytesPerIndex;
    int m_IndexCount;
    // Vertex-array objects by the pass's source-channel mask (draws with the buffer's own indices only).
    VertexArrayObjectsGL m_VertexArrayObjects;
    bool m_UseVertexArrayObjects;
    bool m_MappedForReading;
};

class DynamicGLES2VBO : public DynamicVBOGL
{
public:
    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    void DrawChunk(const ChannelAssigns& channels, uint32_t triangleCount) override;

private:
    // A vertex byte count that is not a multiple of 64 is enlarged by 32 bytes.
    size_t VertexAreaBytes(size_t chunkBytes) const override;

    GfxDeviceGLES20& m_Device;
};
