/*
 * Turns the wanted channels of an interleaved vertex stream into input pointers, null for a
 * channel left out, and leaves the transforming and packing to TransformVerticesStrided.
 */
#include "Runtime/Filters/Mesh/BatchedVertices.h"

#include "Runtime/Math/TransformVertices.h"

std::uint8_t* WriteBatchedVertices(std::uint8_t* out, const VertexBufferData& stream, unsigned firstVertex,
                                   unsigned vertexCount, const Matrix4x4f& matrix, std::uint32_t mask)
{
    const int stride = stream.channelStrides[0];
    // The stride of channel 0 serves the whole stream, so one offset fits each channel: vertex 10
    // at stride 32 starts 320 bytes in.
    const std::size_t start = std::size_t(firstVertex) * std::size_t(stride);
    int outStride = 0;
    const void* inputs[kVertexChannelCount];
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        const bool wanted = (mask & (1u << channel)) != 0 && stream.channelData[channel] != nullptr;
        inputs[channel] = wanted ? static_cast<const std::uint8_t*>(stream.channelData[channel]) + start : nullptr;
        if (wanted)
            outStride += GetChannelByteSize(channel);
    }
    TransformVerticesStrided(inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5], out, matrix,
                             int(vertexCount), stride);
    return out + std::size_t(vertexCount) * std::size_t(outStride);
}
