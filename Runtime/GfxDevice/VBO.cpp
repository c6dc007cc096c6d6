/*
 * Works out how vertex data lies in memory: it sizes channels, interleaves separate channel arrays
 * into one stream and describes such a stream again as pointers and strides. One table of channel
 * sizes drives these steps, so the copying and the describing agree on offsets as long as both are
 * given the same set of channels. VBO objects also link themselves into a global list from
 * construction to destruction, and RecreateAllVBOs walks that list to rebuild their GPU buffers.
 * The remaining helpers check an index range before a draw and fill the index table that turns
 * quads into triangles.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>
#include <utility>

#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kChannelSizes[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
const int kChannelComponents[kVertexChannelCount] = {3, 3, 4, 2, 2, 4};
enum { kColorChannel = 2 };

VBO* s_FirstVBO = nullptr;
}  // namespace

int GetChannelByteSize(int channel)
{
    return kChannelSizes[channel];
}

int GetChannelMaskStride(std::uint32_t channelMask)
{
    int stride = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
        if (channelMask & (1u << channel))
            stride += kChannelSizes[channel];
    return stride;
}

int GetChannelComponentCount(int channel)
{
    return kChannelComponents[channel];
}

VertexBufferData::VertexBufferData() : indices(nullptr), bytesPerIndex(2), vertexCount(0), indexCount(0)
{
    for (int i = 0; i < kVertexChannelCount; ++i)
    {
        channelData[i] = nullptr;
        channelStrides[i] = 0;
    }
}

// Links the new object in at the head. The list has no lock, so buffers must not be created and
// destroyed on several threads at once.
VBO::VBO() : m_IsStreamMapped(false), m_Reserved(false), m_Usage(kStatic), m_Prev(nullptr), m_Next(s_FirstVBO)
{
    if (s_FirstVBO)
        s_FirstVBO->m_Prev = this;
    s_FirstVBO = this;
}

// A null m_Prev marks the head, in which case the list's start moves on instead of a neighbour's
// link.
VBO::~VBO()
{
    if (m_Prev)
        m_Prev->m_Next = m_Next;
    else
        s_FirstVBO = m_Next;
    if (m_Next)
        m_Next->m_Prev = m_Prev;
}

VBO* VBO::GetFirstInList()
{
    return s_FirstVBO;
}

int GetVertexStreamsSize(const VertexBufferData& buffer)
{
    int size = 0;
    for (int i = 0; i < kVertexChannelCount; ++i)
        if (buffer.channelData[i])
            size += buffer.vertexCount * kChannelSizes[i];
    return size;
}

void DescribeInterleavedStream(uint32_t channelMask, int stride, uint8_t* base, VertexBufferData& outData)
{
    uintptr_t offset = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        outData.channelStrides[channel] = uint16_t(stride);
        if (!(channelMask & (1u << channel)))
        {
            outData.channelData[channel] = nullptr;
            continue;
        }
        outData.channelData[channel] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) + offset);
        offset += uintptr_t(kChannelSizes[channel]);
    }
}

int CopyVertexStreams(const VertexBufferData& buffer, void* dest)
{
    // Any combination of channels interleaves the same way: channels in channel order, each vertex's
    // channels back to back. Colours are copied as bytes (reordered only where the device asks for it).
    int stride = 0;
    for (int i = 0; i < kVertexChannelCount; ++i)
        if (buffer.channelData[i])
            stride += kChannelSizes[i];
    if (stride == 0)
        return 0;

    uint8_t* destBytes = static_cast<uint8_t*>(dest);
    int offset = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        if (!buffer.channelData[channel])
            continue;
        const int size = kChannelSizes[channel];
        const int srcStride = buffer.channelStrides[channel] ? buffer.channelStrides[channel] : size;
        const uint8_t* src = static_cast<const uint8_t*>(buffer.channelData[channel]);
        const bool swapColor = channel == kColorChannel && gGraphicsCaps.needsColorSwap;
        for (int v = 0; v < buffer.vertexCount; ++v)
        {
            // With position, colour and one texture set the stride is 12 + 4 + 8 = 24, so the
            // colour of vertex 2 lands at byte 2 x 24 + 12 = 60.
            uint8_t* out = destBytes + size_t(v) * stride + offset;
            std::memcpy(out, src + size_t(v) * srcStride, size);
            if (swapColor)
                std::swap(out[0], out[2]);
        }
        offset += size;
    }
    return stride;
}

void RecreateAllVBOs()
{
    // The next link is read after the call returns, so RecreateGpuBuffers must not destroy its own
    // object.
    for (VBO* vbo = VBO::GetFirstInList(); vbo; vbo = vbo->GetNextInList())
        vbo->RecreateGpuBuffers();
}

bool IsIndexRangeInside(uint32_t firstIndexByte, uint32_t indexCount, int bytesPerIndex, size_t indexBytes)
{
    // Widened before multiplying: in 32 bits, 0x80000000 indices of 2 bytes would wrap to 0 and
    // pass the check.
    const uint64_t end = uint64_t(firstIndexByte) + uint64_t(indexCount) * uint64_t(bytesPerIndex);
    if (end <= indexBytes)
        return true;
    ErrorString("Draw call refused: the index range lies outside the buffer's indices");
    return false;
}

void FillQuadIndexTable(uint16_t* indices, int quadCount)
{
    for (int q = 0; q < quadCount; ++q)
    {
        // Indices are 16 bits wide, so quadCount may be at most 16384. Quad 1 starts at vertex 4
        // and gets 5, 6, 4, 6, 7, 4.
        const uint16_t v = uint16_t(q * 4);
        uint16_t* out = indices + q * 6;
        out[0] = uint16_t(v + 1);
        out[1] = uint16_t(v + 2);
        out[2] = v;
        out[3] = uint16_t(v + 2);
        out[4] = uint16_t(v + 3);
        out[5] = v;
    }
}
