/*
 * Draws indexed meshes with the fixed-function vertex arrays of OpenGL ES 1.1. GLESVBO keeps an
 * interleaved copy of the vertices in memory and, unless it is dynamic, mirrors it in a GL buffer;
 * its indices stay in client memory. DynamicGLESVBO draws chunks straight from client memory. Both
 * set their arrays through SetupVertexArraysGLES, which switches them on or off by comparing with
 * enabledClientArrays in the device state, so that mask has to match what GL has enabled.
 * Vertex-array objects cache this setup and are dropped when the buffer or its layout is replaced.
 */
#include "Runtime/GfxDevice/opengles/VBOGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
enum
{
    kTargetVertex = kVertexCompVertex,
    kTargetColor = kVertexCompColor,
    kTargetNormal = kVertexCompNormal,
    kTargetTexCoord0 = kVertexCompTexCoord0
};

const GLenum kChannelTypes[kVertexChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};

const uint8_t* ChannelPointer(const VertexChannelPointers& pointers, int channel)
{
    return pointers.data[channel];
}

int ChannelStride(const VertexChannelPointers& pointers, int channel)
{
    return pointers.stride[channel] ? pointers.stride[channel] : GetChannelByteSize(channel);
}

void SetTexCoordArray(GLFunctions& gl, int unit, bool enable, bool wasEnabled, int components, GLenum type,
                      int stride, const void* pointer)
{
    // Pointer and enable calls for texture coordinates act on the selected client unit, so this
    // must come first. The pointer is set every time, the enable state only when it changes.
    gl.ClientActiveTexture(GL_TEXTURE0 + unit);
    if (enable)
    {
        gl.TexCoordPointer(components, type, stride, pointer);
        if (!wasEnabled)
            gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    else if (wasEnabled)
        gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}
}  // namespace

// Feeds each GL array from the channel wired to it. missingChannels is a mask of source channels,
// while the wiring is held as a mask of targets, so the first loop translates one into the other
// before anything is set.
void SetupVertexArraysGLES(GfxDeviceGLES& device, const ChannelAssigns& channels, uint32_t missingChannels,
                           const VertexChannelPointers& pointers)
{
    GLFunctions& gl = device.GetGL();
    DeviceStateGLES& state = device.GetState();

    // Targets whose source channel is missing (or has no data) are not fed.
    uint32_t targets = channels.GetTargetMap();
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        if (!(targets & (1u << target)))
            continue;
        const int source = channels.GetSourceForTarget(VertexComponent(target));
        if (source < 0 || source >= kVertexChannelCount || (missingChannels & (1u << source)))
            targets &= ~(1u << target);
    }

    // Only differences from this mask switch arrays in GL. Were it out of step, a needed array
    // could stay off, or an unwanted one stay on with an old pointer.
    const uint32_t previous = state.enabledClientArrays;
    uint32_t enabled = 0;

    struct FixedArray
    {
        int target;
        GLenum array;
    };
    const FixedArray kFixedArrays[] = {{kTargetVertex, GL_VERTEX_ARRAY}, {kTargetColor, GL_COLOR_ARRAY},
                                       {kTargetNormal, GL_NORMAL_ARRAY}};
    for (const FixedArray& fixed : kFixedArrays)
    {
        const uint32_t bit = 1u << fixed.target;
        if (targets & bit)
        {
            const int source = channels.GetSourceForTarget(VertexComponent(fixed.target));
            const uint8_t* data = ChannelPointer(pointers, source);
            const int stride = ChannelStride(pointers, source);
            if (fixed.target == kTargetVertex)
                gl.VertexPointer(GetChannelComponentCount(source), kChannelTypes[source], stride, data);
            else if (fixed.target == kTargetColor)
                gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, data);
            else
                gl.NormalPointer(kChannelTypes[source], stride, data);
            if (!(previous & bit))
                gl.EnableClientState(fixed.array);
            enabled |= bit;
        }
        else if (previous & bit)
            gl.DisableClientState(fixed.array);
    }

    const int unitCount = gGraphicsCaps.maxTexUnits < 8 ? gGraphicsCaps.maxTexUnits : 8;
    const bool positionsAllowed = channels.GetTexGenSourceFlags() & kTexGenSourcePositions;
    const bool normalsAllowed = channels.GetTexGenSourceFlags() & kTexGenSourceNormals;
    const bool havePositions = !(missingChannels & (1u << kShaderChannelVertex));
    const bool haveNormals = !(missingChannels & (1u << kShaderChannelNormal));
    for (int unit = 0; unit < unitCount; ++unit)
    {
        const uint32_t bit = 1u << (kTargetTexCoord0 + unit);
        const bool wasEnabled = previous & bit;
        int source = -1;
        int components = 2;
        // Texture generation wins over the mesh's own coordinates: the unit is fed raw positions,
        // or normals, as three components. With bit 1 set in positionTexGen and positions allowed
        // and present, unit 1 reads positions even if a coordinate channel is wired to it.
        if (positionsAllowed && havePositions && (state.positionTexGen & (1u << unit)))
        {
            source = kShaderChannelVertex;
            components = 3;
        }
        else if (normalsAllowed && haveNormals && (state.normalTexGen & (1u << unit)))
        {
            source = kShaderChannelNormal;
            components = 3;
        }
        else if (targets & bit)
        {
            source = channels.GetSourceForTarget(VertexComponent(kTargetTexCoord0 + unit));
            components = GetChannelComponentCount(source);
        }
        if (source >= 0)
        {
            SetTexCoordArray(gl, unit, true, wasEnabled, components, kChannelTypes[source],
                             ChannelStride(pointers, source), ChannelPointer(pointers, source));
            enabled |= bit;
        }
        else if (wasEnabled)
            SetTexCoordArray(gl, unit, false, true, 0, 0, 0, nullptr);
    }
    // Arrays of units beyond the device's range are never enabled, but switch off any left over.
    for (int unit = unitCount; unit < 8; ++unit)
        if (previous & (1u << (kTargetTexCoord0 + unit)))
            SetTexCoordArray(gl, unit, false, true, 0, 0, 0, nullptr);

    state.enabledClientArrays = enabled;
}

GLESVBO::GLESVBO(GfxDeviceGLES& device)
    : m_Device(device), m_Buffer(0), m_Copy(nullptr), m_CopySize(0), m_Stride(0), m_ChannelMask(0),
      m_MappedForReading(false),
      m_BytesPerIndex(2), m_IndexCount(0)
{
}

GLESVBO::~GLESVBO()
{
    ForgetVertexArrayObjects();
    if (m_Buffer)
        m_Device.GetGL().DeleteBuffers(1, &m_Buffer);
    std::free(m_Copy);
}

void GLESVBO::ForgetVertexArrayObjects()
{
    m_VertexArrays.Delete(m_Device.GetGL());
}

void GLESVBO::DescribeCopy(VertexBufferData& outData) const
{
    outData = m_Data;
    DescribeInterleavedStream(m_ChannelMask, m_Stride, m_Copy, outData);
}

void GLESVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    const int size = GetVertexStreamsSize(buffer);
    // Memory is reused when the size is unchanged. If allocation fails, size, stride and channel
    // mask all end up 0, so later draws treat every channel as absent.
    if (size != m_CopySize)
    {
        std::free(m_Copy);
        m_Copy = size ? static_cast<uint8_t*>(std::malloc(size)) : nullptr;
        m_CopySize = m_Copy ? size : 0;
    }

    m_Data = buffer;
    m_Stride = m_Copy ? CopyVertexStreams(buffer, m_Copy) : 0;
    m_ChannelMask = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if (buffer.channelData[channel] && m_Copy)
            m_ChannelMask |= 1u << channel;

    // From now on the description covers the interleaved stream: client addresses in dynamic mode,
    // offsets into the GL buffer otherwise.
    DescribeInterleavedStream(m_ChannelMask, m_Stride, m_Usage == kDynamic ? m_Copy : nullptr, m_Data);

    if (m_Usage == kDynamic)
    {
        ForgetVertexArrayObjects();
        return;
    }
    GLFunctions& gl = m_Device.GetGL();
    if (!m_Buffer)
    {
        gl.GenBuffers(1, &m_Buffer);
        if (!m_Buffer)
            return;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    gl.BufferData(GL_ARRAY_BUFFER, m_CopySize, m_Copy, GL_STATIC_DRAW);
    // Left bound, this buffer would make later client pointers count as offsets into it.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_Device.GetFrameStats().AddChange(kStatBufferUploads);
    m_Device.GetFrameStats().AddChange(kStatBufferUploadBytes, m_CopySize);
    // The cached objects hold the old offsets and stride, so they must be rebuilt on the next
    // draw.
    ForgetVertexArrayObjects();
}

void GLESVBO::UpdateIndexData(const VertexBufferData& buffer)
{
    m_BytesPerIndex = buffer.bytesPerIndex == 4 ? 4 : 2;
    m_IndexCount = buffer.indices ? std::max(buffer.indexCount, 0) : 0;
    const uint8_t* indices = static_cast<const uint8_t*>(buffer.indices);
    m_Indices.assign(indices, indices + size_t(m_IndexCount) * size_t(m_BytesPerIndex));
}

void GLESVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, bool isStrip,
                      uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels)
{
    // firstIndexByte is an offset in bytes, so with 16-bit indices the index number 30 starts at
    // byte 60. A range that leaves the stored data draws nothing.
    if (m_Indices.empty() || !IsIndexRangeInside(firstIndexByte, indexCount, m_BytesPerIndex, m_Indices.size()))
        return;
    const GLenum type = m_BytesPerIndex == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    DrawIndexed(channels, m_Indices.data() + firstIndexByte, type, indexCount, isStrip,
                triangleCount, vertexCount, missingChannels);
}

void GLESVBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                bool isStrip, uint32_t triangleCount, uint32_t firstVertex, uint32_t endVertex,
                                uint32_t vertexCount, uint32_t missingChannels)
{
    // The caller's indices are read as 16-bit whatever m_BytesPerIndex says, and with no range
    // check, so they must cover indexCount entries.
    DrawIndexed(channels, indices, GL_UNSIGNED_SHORT, indexCount, isStrip, triangleCount, vertexCount,
                missingChannels);
}

void GLESVBO::DrawIndexed(const ChannelAssigns& channels, const void* indices, GLenum indexType,
                          uint32_t indexCount, bool isStrip, uint32_t triangleCount, uint32_t vertexCount,
                          uint32_t missingChannels)
{
    GLFunctions& gl = m_Device.GetGL();
    DeviceStateGLES& state = m_Device.GetState();

    // A cached setup is reusable only if it depends on nothing but the channel mask it is looked
    // up by. Client pointers, rewired channels and texture generation fall outside that mask, so
    // such draws set their arrays up each time.
    const bool useVertexArrayObject = gGraphicsCaps.hasVertexArrayObject && m_Buffer != 0 &&
                                      channels.IsDirectlyWired() && !m_Device.IsPositionRequiredForTexGen() &&
                                      !m_Device.IsNormalRequiredForTexGen();
    // Array enables belong to the bound vertex-array object, so the mask for the default state is
    // saved here and put back after the draw.
    const uint32_t arraysBefore = state.enabledClientArrays;
    bool arraysNeedSetup = true;
    if (useVertexArrayObject)
    {
        // The key is the wired channels that are present: in binary, sources 1011 with 0010
        // missing give 1001. A hit already holds pointers and enables.
        if (m_VertexArrays.Bind(gl, channels.GetSourceMap() & ~missingChannels))
            arraysNeedSetup = false;
        else
            state.enabledClientArrays = 0;  // a new vertex-array object starts with every array disabled
    }

    if (arraysNeedSetup)
    {
        // GL stores the current buffer binding with each pointer, so the bind must come before the
        // pointers are set. When m_Buffer is 0, the same fields are taken as client addresses.
        gl.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        VertexChannelPointers pointers;
        for (int channel = 0; channel < kVertexChannelCount; ++channel)
        {
            pointers.data[channel] = static_cast<const uint8_t*>(m_Data.channelData[channel]);
            pointers.stride[channel] = m_Stride;
        }
        // Offsets into the GL buffer start at 0, so presence comes from the channel mask, not the pointers.
        const uint32_t absent = ~m_ChannelMask & ((1u << kVertexChannelCount) - 1);
        // With six channels and a channel mask of binary 001011, absent is 110100, and those
        // sources are cut along with the ones the caller reports missing.
        SetupVertexArraysGLES(m_Device, channels, missingChannels | absent, pointers);
    }

    m_Device.BeforeDrawCall(false);
    const int64_t start = GetGfxTicks();
    gl.DrawElements(isStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, GLsizei(indexCount), indexType, indices);
    const int64_t elapsed = GetGfxTicks() - start;
    // A strip of 12 indices makes 10 primitives, a list of 12 makes 4.
    const int primitives = isStrip ? int(indexCount) - 2 : int(indexCount) / 3;
    m_Device.GetFrameStats().AddDrawCall(int(triangleCount), int(vertexCount), elapsed, primitives);

    if (useVertexArrayObject)
    {
        // Later pointer calls would otherwise change the cached object.
        gl.BindVertexArrayOES(0);
        state.enabledClientArrays = arraysBefore;
    }
}

// Frees the memory copy as well, so the vertices must be supplied again through UpdateVertexData;
// the zero size makes it allocate anew. The indices are kept.
void GLESVBO::ReleaseGpuBuffers()
{
    ForgetVertexArrayObjects();
    if (m_Buffer)
        m_Device.GetGL().DeleteBuffers(1, &m_Buffer);
    m_Buffer = 0;
    std::free(m_Copy);
    m_Copy = nullptr;
    m_CopySize = 0;
}

void GLESVBO::RecreateGpuBuffers()
{
    ForgetVertexArrayObjects();
    if (m_Usage == kDynamic)
        return;
    GLFunctions& gl = m_Device.GetGL();
    // The old name is dropped without being deleted, so this suits a buffer GL has already lost;
    // the contents come back from m_Copy.
    m_Buffer = 0;
    gl.GenBuffers(1, &m_Buffer);
    if (!m_Buffer)
        return;
    gl.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    gl.BufferData(GL_ARRAY_BUFFER, m_CopySize, m_Copy, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_Device.GetFrameStats().AddChange(kStatBufferUploads);
    m_Device.GetFrameStats().AddChange(kStatBufferUploadBytes, m_CopySize);
}

bool GLESVBO::MapVertexStream(VertexBufferData& outData)
{
    // Hands out the memory copy, not the GL buffer, so writes reach GL only when UnmapVertexStream
    // uploads the copy.
    DescribeCopy(outData);
    m_IsStreamMapped = true;
    return true;
}

void GLESVBO::UnmapVertexStream()
{
    m_IsStreamMapped = false;
    // A mapping for reading has nothing to send back, so the upload is skipped and the flag reset
    // for the next mapping.
    if (m_MappedForReading)
    {
        m_MappedForReading = false;
        return;
    }
    if (!m_Buffer)
        return;
    GLFunctions& gl = m_Device.GetGL();
    gl.BindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    gl.BufferData(GL_ARRAY_BUFFER, m_CopySize, m_Copy, GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

bool GLESVBO::IsVertexBufferLost() const
{
    return m_Buffer == 0 && m_Usage != kDynamic;
}

bool GLESVBO::MapVertexStreamForReading(VertexBufferData& outData)
{
    DescribeCopy(outData);
    m_IsStreamMapped = true;
    m_MappedForReading = true;
    return true;
}

bool GLESVBO::GetVertexBufferData(VertexBufferData& outData) const
{
    // Unlike the mapping calls, this returns the drawing description, whose channel pointers are
    // buffer offsets unless the usage is dynamic.
    outData = m_Data;
    return true;
}

DynamicGLESVBO::DynamicGLESVBO(GfxDeviceGLES& device) : m_Device(device)
{
}

DynamicGLESVBO::~DynamicGLESVBO()
{
}

void DynamicGLESVBO::DrawChunk(const ChannelAssigns& channels, uint32_t triangleCount)
{
    if (m_ChannelMask == 0)
        return;
    GLFunctions& gl = m_Device.GetGL();
    // Chunks live in client memory; with a buffer bound, these addresses would be taken as
    // offsets.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);

    VertexChannelPointers pointers;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        pointers.data[channel] = VertexArea() + m_ChannelOffsets[channel];
        pointers.stride[channel] = m_ChannelStrides[channel];
    }
    const uint32_t missing = channels.GetSourceMap() & ~m_ChannelMask;
    const uint32_t absent = ~m_ChannelMask & ((1u << kVertexChannelCount) - 1);
    SetupVertexArraysGLES(m_Device, channels, missing | absent, pointers);

    m_Device.BeforeDrawCall(false);
    const int64_t start = GetGfxTicks();
    DrawChunkPrimitive(gl);
    m_Device.GetFrameStats().AddDrawCall(int(triangleCount), int(m_VertexCount), GetGfxTicks() - start, 0);
}
